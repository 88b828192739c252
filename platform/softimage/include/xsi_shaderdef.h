#pragma once
// Stand-in Softimage SDK: the definition of a shader that a Define callback fills.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_metashaderrendererdef.h>
#include <xsi_ppglayout.h>
#include <xsi_ref.h>
#include <xsi_shaderparamdefcontainer.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Made from the context attribute "Definition" of a Define callback.
class SICPPSDKDECL ShaderDef : public CBase
{
public:
    ShaderDef() = default;
    ShaderDef(const CRef& in_ref);

    CStatus AddShaderFamily(const CString& in_strFamily, bool in_bPrimary);
    ShaderParamDefContainer GetInputParamDefs() const;
    ShaderParamDefContainer GetOutputParamDefs() const;
    PPGLayout GetPPGLayout() const;
    MetaShaderRendererDef AddRendererDef(const CString& in_strRendererName);
};
} // namespace XSI
