/*
 * Opens a plug-in module with dlopen and drives it through function pointers found with dlsym. The
 * constructor finds the load and unload entry points; loadPlugin calls the first, then derives the
 * callback names from what the plug-in registered and looks those up. Until that has succeeded,
 * define and defineInfo return Fail. Failures of the module or its symbols are kept as text in
 * lastError instead of being thrown.
 */
#include "PluginHost.h"

#include <dlfcn.h>

using namespace XSI;

PluginHost::PluginHost(const std::string& modulePath)
{
    // RTLD_LOCAL: the host reaches the plug-in only through dlsym, as Softimage does.
    module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        // dlerror can return null, and a std::string cannot be built from a null pointer, hence
        // the fallback text.
        const char* message = dlerror();
        lastError = modulePath + ": " + (message != nullptr ? message : "cannot be loaded");
        return;
    }
    loadFunction = reinterpret_cast<LoadFunction>(symbol("XSILoadPlugin"));
    unloadFunction = reinterpret_cast<UnloadFunction>(symbol("XSIUnloadPlugin"));
    if (loadFunction == nullptr || unloadFunction == nullptr)
        lastError = modulePath + ": XSILoadPlugin or XSIUnloadPlugin is not exported";
}

PluginHost::~PluginHost()
{
    if (module != nullptr)
        dlclose(module);
}

void* PluginHost::symbol(const std::string& name) const
{
    return module != nullptr ? dlsym(module, name.c_str()) : nullptr;
}

CStatus PluginHost::loadPlugin()
{
    if (loadFunction == nullptr)
        return CStatus::Fail;
    registrarRef = StandIn::newPluginRegistrar();
    PluginRegistrar registrar(registrarRef);
    const CStatus status = loadFunction(registrar);

    // The names can only be built now, because loadFunction has just filled the registrar they are
    // read from.
    const std::string defineName = callbackName("Define");
    const std::string defineInfoName = callbackName("DefineInfo");
    defineFunction = reinterpret_cast<CallbackFunction>(symbol(defineName));
    defineInfoFunction = reinterpret_cast<CallbackFunction>(symbol(defineInfoName));
    if (!hasCallbacks())
        lastError = "shader callbacks not exported: \"" + defineName + "\", \"" + defineInfoName + "\"";
    // This is the plug-in's own status; missing callbacks show only in hasCallbacks and lastError.
    return status;
}

CStatus PluginHost::unloadPlugin()
{
    if (unloadFunction == nullptr)
        return CStatus::Fail;
    const PluginRegistrar registrar(registrarRef);
    return unloadFunction(registrar);
}

std::string PluginHost::callbackName(const std::string& kind) const
{
    const StandIn::RegistrarRecord record = registration();
    if (record.shaders.empty())
        return std::string();
    const StandIn::ShaderRegistration& shader = record.shaders.front();
    // Plug-in and shader both named KelvaneDataShader, version 1.0 and kind "Define" give
    // "KelvaneDataShader_KelvaneDataShader_1_0_Define".
    return std::string(record.name.GetAsciiString()) + "_" + shader.name.GetAsciiString() + "_" +
           std::to_string(shader.major) + "_" + std::to_string(shader.minor) + "_" + kind;
}

CStatus PluginHost::defineInfo(CRef& context)
{
    return defineInfoFunction != nullptr ? defineInfoFunction(context) : CStatus::Fail;
}

CStatus PluginHost::define(CRef& context)
{
    return defineFunction != nullptr ? defineFunction(context) : CStatus::Fail;
}
