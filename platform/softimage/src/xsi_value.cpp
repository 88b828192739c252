/*
 * Reads a CValue's kind and text out of its private variant through ValueAccess, the struct that
 * CValue befriends.
 */
#include <xsi_value.h>

#include <StandInHost.h>

namespace XSI
{
namespace detail
{
struct ValueAccess
{
    static StandIn::ValueKind kind(const CValue& value)
    {
        // Alternatives in the order of the variant.
        static constexpr StandIn::ValueKind kinds[] = {
            StandIn::ValueKind::empty,        StandIn::ValueKind::int4,       StandIn::ValueKind::float4,
            StandIn::ValueKind::double8,      StandIn::ValueKind::boolean,    StandIn::ValueKind::narrowString,
            StandIn::ValueKind::wideString,   StandIn::ValueKind::reference,  StandIn::ValueKind::matrix4f,
        };
        // Checks the count alone; a kind added to the variant must take the same position in the
        // table, where index 5, std::string, gives narrowString.
        static_assert(sizeof kinds / sizeof kinds[0] == std::variant_size_v<decltype(value.m_value)>);
        return kinds[value.m_value.index()];
    }

    // CString widens narrow text byte by byte; a number, matrix or reference is not formatted and
    // gives the empty string.
    static CString text(const CValue& value)
    {
        if (const std::string* narrow = std::get_if<std::string>(&value.m_value))
            return CString(narrow->c_str());
        if (const std::wstring* wide = std::get_if<std::wstring>(&value.m_value))
            return CString(wide->c_str());
        return CString();
    }
};
} // namespace detail

CValue::operator CString() const
{
    return detail::ValueAccess::text(*this);
}

namespace StandIn
{
ValueKind valueKind(const CValue& value)
{
    return detail::ValueAccess::kind(value);
}
} // namespace StandIn
} // namespace XSI
