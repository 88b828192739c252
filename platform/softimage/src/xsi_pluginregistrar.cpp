/*
 * Records what a plug-in declares about itself: name, author, version and shaders. The methods
 * reach a shared RegistrarObject through m_ref, so copies of a registrar write to one record. A
 * successful call also adds its name to the record's call list, which keeps the order, while a
 * call on an invalid registrar returns before anything is recorded.
 */
#include <xsi_pluginitem.h>
#include <xsi_pluginregistrar.h>
#include <xsi_siobject.h>

#include <memory>

#include "HostObjects.h"

namespace XSI
{
using detail::RefAccess;
using detail::RegistrarObject;

// The registrar is the only named object this host hands out.
SIObject::SIObject(const CRef& ref) : CBase(RefAccess::ifKind<RegistrarObject>(ref)) {}

CString SIObject::GetName() const
{
    auto registrar = RefAccess::get<RegistrarObject>(m_ref);
    if (registrar == nullptr)
        return CString();
    // A read is recorded too, so GetName changes the record although it is const.
    registrar->record.calls.push_back("GetName");
    return registrar->record.name;
}

CStatus SIObject::PutName(const CString& name)
{
    auto registrar = RefAccess::get<RegistrarObject>(m_ref);
    if (registrar == nullptr)
        return CStatus::Fail;
    registrar->record.calls.push_back("PutName");
    registrar->record.name = name;
    return CStatus::OK;
}

// SIObject's constructor checks the kind, so a reference to anything but a RegistrarObject leaves
// this registrar invalid.
PluginRegistrar::PluginRegistrar(const CRef& ref) : SIObject(ref) {}

CStatus PluginRegistrar::PutAuthor(const CString& author)
{
    auto registrar = RefAccess::get<RegistrarObject>(m_ref);
    if (registrar == nullptr)
        return CStatus::Fail;
    registrar->record.calls.push_back("PutAuthor");
    registrar->record.author = author;
    return CStatus::OK;
}

CStatus PluginRegistrar::PutVersion(LONG major, LONG minor)
{
    auto registrar = RefAccess::get<RegistrarObject>(m_ref);
    if (registrar == nullptr)
        return CStatus::Fail;
    registrar->record.calls.push_back("PutVersion");
    registrar->record.major = major;
    registrar->record.minor = minor;
    return CStatus::OK;
}

PluginItem PluginRegistrar::RegisterShader(const CString& name, ULONG major, ULONG minor)
{
    auto registrar = RefAccess::get<RegistrarObject>(m_ref);
    if (registrar == nullptr)
        return PluginItem();
    registrar->record.calls.push_back("RegisterShader");
    registrar->record.shaders.push_back({name, major, minor});
    auto item = std::make_shared<detail::PluginItemObject>();
    // The item keeps the registrar alive and finds its entry by position: the third shader
    // registered gets index 2.
    item->owner = registrar;
    item->index = registrar->record.shaders.size() - 1;
    return PluginItem(RefAccess::make(item));
}

PluginItem::PluginItem(const CRef& ref) : CBase(RefAccess::ifKind<detail::PluginItemObject>(ref)) {}
} // namespace XSI
