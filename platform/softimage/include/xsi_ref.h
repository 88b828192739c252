#pragma once
// Stand-in Softimage SDK: a reference to an object that lives in the host.

#include <memory>

namespace XSI
{
namespace detail
{
class HostObject;
struct RefAccess;
} // namespace detail

/// Shared handle to a host object; a default reference designates nothing.
class CRef
{
public:
    CRef() = default;

    bool IsValid() const { return m_object != nullptr; }

    /// Two references are equal when they designate the same host object.
    friend bool operator==(const CRef& a, const CRef& b) { return a.m_object == b.m_object; }
    friend bool operator!=(const CRef& a, const CRef& b) { return a.m_object != b.m_object; }

private:
    friend struct detail::RefAccess;
    std::shared_ptr<detail::HostObject> m_object;
};

/// Common part of the wrappers that act on a host object through a CRef.
class CBase
{
public:
    /// False when the wrapper was made from a reference to nothing or to another kind of object.
    bool IsValid() const { return m_ref.IsValid(); }
    const CRef& GetRef() const { return m_ref; }
    operator CRef() const { return m_ref; }

protected:
    CBase() = default;
    explicit CBase(const CRef& ref) : m_ref(ref) {}

    CRef m_ref;
};
} // namespace XSI
