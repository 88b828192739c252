#pragma once
// A small Softimage-like host for tests: loads the plug-in module with dlopen,
// registers it, finds its shader callbacks by the names built from the
// registration, and calls them on contexts of the stand-in host.

#include <string>

#include <StandInHost.h>
#include <xsi_pluginregistrar.h>
#include <xsi_ref.h>
#include <xsi_status.h>

class PluginHost
{
public:
    /// Opens the module at once; check opened() and error().
    explicit PluginHost(const std::string& modulePath);
    /// Closes the module; unload the plug-in first, as the real host does.
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    bool opened() const { return module != nullptr; }
    /// What went wrong with the module or its entry points; empty when nothing did.
    const std::string& error() const { return lastError; }

    /// Calls XSILoadPlugin on a fresh registrar, then looks up the first
    /// registered shader's Define and DefineInfo callbacks.
    XSI::CStatus loadPlugin();
    /// Calls XSIUnloadPlugin with the registrar given to loadPlugin.
    XSI::CStatus unloadPlugin();
    /// True once loadPlugin has found both shader callbacks.
    bool hasCallbacks() const { return defineFunction != nullptr && defineInfoFunction != nullptr; }

    const XSI::CRef& registrar() const { return registrarRef; }
    XSI::StandIn::RegistrarRecord registration() const { return XSI::StandIn::registrarRecord(registrarRef); }
    /// "<plug-in>_<shader>_<major>_<minor>_<kind>" for the first registered shader; empty without one.
    std::string callbackName(const std::string& kind) const;
    /// The module's symbol of that name, or null.
    void* symbol(const std::string& name) const;

    /// Fail when the callbacks were not found.
    XSI::CStatus defineInfo(XSI::CRef& context);
    XSI::CStatus define(XSI::CRef& context);

private:
    using LoadFunction = XSI::CStatus (*)(XSI::PluginRegistrar&);
    using UnloadFunction = XSI::CStatus (*)(const XSI::PluginRegistrar&);
    using CallbackFunction = XSI::CStatus (*)(XSI::CRef&);

    void* module = nullptr;
    std::string lastError;
    XSI::CRef registrarRef;
    LoadFunction loadFunction = nullptr;
    UnloadFunction unloadFunction = nullptr;
    CallbackFunction defineFunction = nullptr;
    CallbackFunction defineInfoFunction = nullptr;
};
