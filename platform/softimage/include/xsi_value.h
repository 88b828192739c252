#pragma once
// Stand-in Softimage SDK: a variant value that keeps the kind it was made from.

#include <string>
#include <variant>

#include <sicppsdk.h>
#include <xsi_matrix4f.h>
#include <xsi_ref.h>
#include <xsi_string.h>

namespace XSI
{
namespace detail
{
struct ValueAccess;
} // namespace detail

/// Value of one of a few kinds; the kind is part of what the host receives.
class SICPPSDKDECL CValue
{
public:
    CValue() = default;
    CValue(LONG in_val) : m_value(in_val) {}
    CValue(float in_val) : m_value(in_val) {}
    CValue(double in_val) : m_value(in_val) {}
    CValue(bool in_val) : m_value(in_val) {}
    CValue(const CString& in_val) : m_value(std::wstring(in_val.GetWideString())) {}
    /// A null pointer gives the empty string.
    CValue(const wchar_t* in_val) : m_value(std::wstring(in_val != nullptr ? in_val : L"")) {}
    /// Narrow text, kept apart from wide text; a null pointer gives the empty string.
    CValue(const char* in_val) : m_value(std::string(in_val != nullptr ? in_val : "")) {}
    CValue(const CRef& in_val) : m_value(in_val) {}
    CValue(const MATH::CMatrix4f& in_val) : m_value(in_val) {}

    /// Equal when of the same kind and the same value.
    bool operator==(const CValue& in_val) const { return m_value == in_val.m_value; }
    bool operator!=(const CValue& in_val) const { return !(*this == in_val); }

    // The held value of that kind; zero, false, empty or a zero matrix for any other kind.
    operator LONG() const { return held<LONG>(); }
    operator float() const { return held<float>(); }
    operator double() const { return held<double>(); }
    operator bool() const { return held<bool>(); }
    /// Narrow or wide text.
    operator CString() const;
    /// The held reference; a reference to nothing for any other kind.
    operator CRef() const { return held<CRef>(); }
    operator MATH::CMatrix4f() const { return held<MATH::CMatrix4f>(); }

private:
    friend struct detail::ValueAccess;

    template <class T> T held() const
    {
        const T* value = std::get_if<T>(&m_value);
        return value != nullptr ? *value : T{};
    }

    std::variant<std::monostate, LONG, float, double, bool, std::string, std::wstring, CRef, MATH::CMatrix4f> m_value;
};
} // namespace XSI
