#include "KelvaneShaderDefinition.h"

#include <sicppsdk.h>
#include <xsi_application.h>
#include <xsi_context.h>
#include <xsi_decl.h>
#include <xsi_factory.h>
#include <xsi_pluginitem.h>
#include <xsi_pluginregistrar.h>
#include <xsi_ppglayout.h>
#include <xsi_ref.h>
#include <xsi_shaderdef.h>
#include <xsi_shaderparamdefcontainer.h>
#include <xsi_siobject.h>
#include <xsi_status.h>
#include <xsi_string.h>
#include <xsi_value.h>

#include "KelvaneDataShaderDefinition.h"
#include "KelvaneDataShaderPage.h"

using namespace XSI;

// The host builds the shader callbacks' export names from these:
// <plug-in>_<shader>_<major>_<minor>_Define. Change them together with the names below.
SICALLBACK XSILoadPlugin(PluginRegistrar& registrar)
{
    registrar.PutAuthor(L"Morvenith");
    registrar.PutName(L"KelvaneDataShader");
    registrar.PutVersion(1, 0);
    registrar.RegisterShader(L"KelvaneDataShader", 1u, 0u);
    return CStatus::OK;
}

SICALLBACK XSIUnloadPlugin(const PluginRegistrar& registrar)
{
    const CString name = registrar.GetName();
    Application().LogMessage(name + L" has been unloaded.", siVerboseMsg);
    return CStatus::OK;
}

SICALLBACK KelvaneDataShader_KelvaneDataShader_1_0_DefineInfo(CRef& context)
{
    Context info(context);
    info.PutAttribute(L"Category", CValue("KelvaneDataShader"));
    info.PutAttribute(L"DisplayName", CValue("KelvaneDataShader"));
    return CStatus::OK;
}

SICALLBACK KelvaneDataShader_KelvaneDataShader_1_0_Define(CRef& context)
{
    Application application;
    Context define(context);
    // Made by its constructor: converting by assignment would be ambiguous if the
    // reference can also be constructed from a value.
    const CRef definitionRef(define.GetAttribute(L"Definition"));
    ShaderDef definition(definitionRef);

    definition.AddShaderFamily(siShaderFamilyTexture, true);

    Factory factory = application.GetFactory();
    ShaderParamDefContainer inputs = definition.GetInputParamDefs();
    ShaderParamDefContainer outputs = definition.GetOutputParamDefs();
    defineShaderParameters(factory, inputs, outputs);

    // The page names parameters, so it comes after them; the renderer binding comes last.
    PPGLayout layout = definition.GetPPGLayout();
    layoutPropertyPage(layout);
    bindRenderer(definition);
    return CStatus::OK;
}
