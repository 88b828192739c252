#pragma once
// Stand-in Softimage SDK: an object of the host that has a name.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Named host object.
class SICPPSDKDECL SIObject : public CBase
{
public:
    SIObject() = default;
    SIObject(const CRef& in_ref);

    /// The empty string when the object has no name.
    CString GetName() const;
    CStatus PutName(const CString& in_name);
};
} // namespace XSI
