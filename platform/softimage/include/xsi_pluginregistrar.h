#pragma once
// Stand-in Softimage SDK: the registrar that the host hands to XSILoadPlugin
// and XSIUnloadPlugin.

#include <xsi_pluginitem.h>
#include <xsi_siobject.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// The plug-in's registration: name (SIObject::PutName), author, version and items.
class PluginRegistrar : public SIObject
{
public:
    PluginRegistrar() = default;
    explicit PluginRegistrar(const CRef& ref);

    CStatus PutAuthor(const CString& author);
    CStatus PutVersion(long major, long minor);
    /// Registers a shader; its callbacks are found as <plug-in>_<shader>_<major>_<minor>_<kind>.
    PluginItem RegisterShader(const CString& name, unsigned int major, unsigned int minor);
};
} // namespace XSI
