#pragma once
// Stand-in Softimage SDK: how one renderer finds the code of a shader.

#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Renderer binding made by ShaderDef::AddRendererDef.
class MetaShaderRendererDef : public CBase
{
public:
    MetaShaderRendererDef() = default;
    explicit MetaShaderRendererDef(const CRef& ref);

    CStatus PutSymbolName(const CString& symbolName);
    CStatus PutCodePath(const CString& codePath);
};
} // namespace XSI
