#pragma once
// Stand-in Softimage SDK: the context that the host passes to a plug-in callback.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>
#include <xsi_value.h>

namespace XSI
{
/// Named attributes exchanged between the host and one callback.
class SICPPSDKDECL Context : public CBase
{
public:
    Context() = default;
    Context(const CRef& in_ref);

    CStatus PutAttribute(const CString& in_name, const CValue& in_val);
    /// An empty value when the context has no attribute of that name.
    CValue GetAttribute(const CString& in_name);
};
} // namespace XSI
