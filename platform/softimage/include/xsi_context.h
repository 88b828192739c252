#pragma once
// Stand-in Softimage SDK: the context that the host passes to a plug-in callback.

#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>
#include <xsi_value.h>

namespace XSI
{
/// Named attributes exchanged between the host and one callback.
class Context : public CBase
{
public:
    Context() = default;
    explicit Context(const CRef& ref);

    CStatus PutAttribute(const CString& name, const CValue& value);
    /// An empty value when the context has no attribute of that name.
    CValue GetAttribute(const CString& name) const;
};
} // namespace XSI
