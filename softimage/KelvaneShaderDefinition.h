#pragma once
// Entry points of the Softimage plug-in that defines the texture shader
// "KelvaneDataShader" 1.0 for mental ray. The host finds them by name.

#include <sicppsdk.h>
#include <xsi_pluginregistrar.h>
#include <xsi_ref.h>
#include <xsi_status.h>

// SICALLBACK, the entry points' form in the SDK's own plug-ins, names the
// status class unqualified.
using XSI::CStatus;

/// Registers the plug-in "KelvaneDataShader" 1.0 and its one shader; always code 0.
SICALLBACK XSILoadPlugin(XSI::PluginRegistrar& registrar);

/// Logs "<plug-in name> has been unloaded." as a verbose message; always code 0.
SICALLBACK XSIUnloadPlugin(const XSI::PluginRegistrar& registrar);

/// Puts the shader's "Category" and "DisplayName" into the callback context; always code 0.
SICALLBACK KelvaneDataShader_KelvaneDataShader_1_0_DefineInfo(XSI::CRef& context);

/// Fills the context's "Definition": family, parameters, property page and
/// renderer binding, in that order; always code 0, whatever the host refuses.
SICALLBACK KelvaneDataShader_KelvaneDataShader_1_0_Define(XSI::CRef& context);
