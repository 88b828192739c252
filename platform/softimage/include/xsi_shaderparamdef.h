#pragma once
// Stand-in Softimage SDK: one parameter of a shader definition.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>

namespace XSI
{
/// Handle to a parameter added by ShaderParamDefContainer::AddParamDef.
class SICPPSDKDECL ShaderParamDef : public CBase
{
public:
    ShaderParamDef() = default;
    ShaderParamDef(const CRef& in_ref);
};
} // namespace XSI
