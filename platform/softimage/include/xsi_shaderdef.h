#pragma once
// Stand-in Softimage SDK: the definition of a shader that a Define callback fills.

#include <xsi_metashaderrendererdef.h>
#include <xsi_ppglayout.h>
#include <xsi_ref.h>
#include <xsi_shaderparamdefcontainer.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Made from the context attribute "Definition" of a Define callback.
class ShaderDef : public CBase
{
public:
    ShaderDef() = default;
    explicit ShaderDef(const CRef& ref);

    CStatus AddShaderFamily(const CString& family, bool primary);
    ShaderParamDefContainer GetInputParamDefs() const;
    ShaderParamDefContainer GetOutputParamDefs() const;
    PPGLayout GetPPGLayout() const;
    MetaShaderRendererDef AddRendererDef(const CString& renderer);
};
} // namespace XSI
