#pragma once
// Stand-in Softimage SDK: one parameter of a shader definition.

#include <xsi_ref.h>

namespace XSI
{
/// Handle to a parameter added by ShaderParamDefContainer::AddParamDef.
class ShaderParamDef : public CBase
{
public:
    ShaderParamDef() = default;
    explicit ShaderParamDef(const CRef& ref);
};
} // namespace XSI
