#pragma once
// Stand-in Softimage SDK: a reference to an object that lives in the host.

#include <memory>

#include <sicppsdk.h>

namespace XSI
{
namespace detail
{
class HostObject;
struct RefAccess;
} // namespace detail

/// Shared handle to a host object; a default reference designates nothing.
class SICPPSDKDECL CRef
{
public:
    CRef() = default;

    bool IsValid() const { return m_object != nullptr; }

    /// Two references are equal when they designate the same host object.
    bool operator==(const CRef& in_ref) const { return m_object == in_ref.m_object; }
    bool operator!=(const CRef& in_ref) const { return m_object != in_ref.m_object; }

private:
    friend struct detail::RefAccess;
    std::shared_ptr<detail::HostObject> m_object;
};
} // namespace XSI
