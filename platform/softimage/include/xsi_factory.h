#pragma once
// Stand-in Softimage SDK: the host's maker of new, free-standing objects.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>

namespace XSI
{
/// Obtained from Application::GetFactory.
class SICPPSDKDECL Factory : public CBase
{
public:
    Factory() = default;
    Factory(const CRef& in_ref);

    /// A new, empty set of shader parameter options.
    CRef CreateShaderParamDefOptions();
};
} // namespace XSI
