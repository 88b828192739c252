#pragma once
// Stand-in Softimage SDK: the common part of the wrappers of host objects.

#include <sicppsdk.h>
#include <xsi_ref.h>

namespace XSI
{
/// Acts on a host object through a CRef.
class SICPPSDKDECL CBase
{
public:
    /// False when the wrapper was made from a reference to nothing or to another kind of object.
    bool IsValid() const { return m_ref.IsValid(); }
    const CRef& GetRef() const { return m_ref; }
    operator CRef() const { return m_ref; }

protected:
    CBase() = default;
    CBase(const CRef& in_ref) : m_ref(in_ref) {}

    CRef m_ref;
};
} // namespace XSI
