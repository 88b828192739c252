#pragma once
// Stand-in Softimage SDK: an object of the host that has a name.

#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Named host object.
class SIObject : public CBase
{
public:
    SIObject() = default;
    explicit SIObject(const CRef& ref);

    /// The empty string when the object has no name.
    CString GetName() const;
    CStatus PutName(const CString& name);
};
} // namespace XSI
