#pragma once
// Stand-in Softimage SDK: the input or the output parameters of a shader definition.

#include <xsi_decl.h>
#include <xsi_ref.h>
#include <xsi_shaderparamdef.h>
#include <xsi_shaderparamdefoptions.h>
#include <xsi_string.h>

namespace XSI
{
/// One of the two parameter lists of a ShaderDef.
class ShaderParamDefContainer : public CBase
{
public:
    ShaderParamDefContainer() = default;
    explicit ShaderParamDefContainer(const CRef& ref);

    /// Appends a parameter with a copy of the options as they are now.
    ShaderParamDef AddParamDef(const CString& name, siShaderParameterDataType type,
                               const ShaderParamDefOptions& options);
};
} // namespace XSI
