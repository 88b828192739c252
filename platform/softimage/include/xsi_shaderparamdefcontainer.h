#pragma once
// Stand-in Softimage SDK: the input or the output parameters of a shader definition.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_decl.h>
#include <xsi_ref.h>
#include <xsi_shaderparamdef.h>
#include <xsi_shaderparamdefoptions.h>
#include <xsi_string.h>

namespace XSI
{
/// One of the two parameter lists of a ShaderDef.
class SICPPSDKDECL ShaderParamDefContainer : public CBase
{
public:
    ShaderParamDefContainer() = default;
    ShaderParamDefContainer(const CRef& in_ref);

    /// Appends a parameter with a copy of the options as they are now.
    ShaderParamDef AddParamDef(const CString& in_strName, siShaderParameterDataType in_type,
                               const ShaderParamDefOptions& in_options);
};
} // namespace XSI
