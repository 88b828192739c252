#pragma once
// Stand-in Softimage SDK: how one renderer finds the code of a shader.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Renderer binding made by ShaderDef::AddRendererDef.
class SICPPSDKDECL MetaShaderRendererDef : public CBase
{
public:
    MetaShaderRendererDef() = default;
    MetaShaderRendererDef(const CRef& in_ref);

    CStatus PutSymbolName(const CString& in_strName);
    CStatus PutCodePath(const CString& in_strPath);
};
} // namespace XSI
