#pragma once
// Stand-in Softimage SDK: the registrar that the host hands to XSILoadPlugin
// and XSIUnloadPlugin.

#include <sicppsdk.h>
#include <xsi_pluginitem.h>
#include <xsi_siobject.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// The plug-in's registration: name (SIObject::PutName), author, version and items.
class SICPPSDKDECL PluginRegistrar : public SIObject
{
public:
    PluginRegistrar() = default;
    PluginRegistrar(const CRef& in_ref);

    CStatus PutAuthor(const CString& in_author);
    CStatus PutVersion(LONG in_major, LONG in_minor);
    /// Registers a shader; its callbacks are found as <plug-in>_<shader>_<major>_<minor>_<kind>.
    PluginItem RegisterShader(const CString& in_name, ULONG in_major, ULONG in_minor);
};
} // namespace XSI
