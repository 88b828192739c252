#pragma once
// The host's objects behind the stand-in's CRef handles, and the one way from
// a handle to its object.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <StandInHost.h>
#include <xsi_ref.h>

namespace XSI
{
namespace detail
{
class HostObject
{
public:
    virtual ~HostObject() = default;
};

struct RegistrarObject : HostObject
{
    StandIn::RegistrarRecord record;
};

struct PluginItemObject : HostObject
{
    std::shared_ptr<RegistrarObject> owner;
    std::size_t index = 0;
};

struct FactoryObject : HostObject
{
};

struct ContextObject : HostObject
{
    std::vector<StandIn::AttributeRecord> hostAttributes;
    StandIn::ContextRecord record;
};

struct OptionsObject : HostObject
{
    StandIn::ParamOptions options;
};

struct ShaderDefObject : HostObject
{
    StandIn::ShaderDefRecord record;
};

// The wrappers below are views onto their definition's record; they hold the
// definition alive but the definition never holds them, so no cycle forms.
struct ContainerObject : HostObject
{
    std::shared_ptr<ShaderDefObject> owner;
    bool output = false;
};

struct ParamDefObject : HostObject
{
    std::shared_ptr<ShaderDefObject> owner;
    bool output = false;
    std::size_t index = 0;
};

struct LayoutObject : HostObject
{
    std::shared_ptr<ShaderDefObject> owner;
};

struct LayoutItemObject : HostObject
{
    std::shared_ptr<ShaderDefObject> owner;
    std::size_t index = 0;
};

struct RendererDefObject : HostObject
{
    std::shared_ptr<ShaderDefObject> owner;
    std::size_t index = 0;
};

struct RefAccess
{
    static CRef make(std::shared_ptr<HostObject> object)
    {
        CRef ref;
        ref.m_object = std::move(object);
        return ref;
    }

    /// Null when `ref` designates nothing or an object of another kind.
    template <class T> static std::shared_ptr<T> get(const CRef& ref)
    {
        return std::dynamic_pointer_cast<T>(ref.m_object);
    }

    /// `ref` itself when it designates a T, else a reference to nothing.
    template <class T> static CRef ifKind(const CRef& ref)
    {
        return get<T>(ref) != nullptr ? ref : CRef();
    }
};

} // namespace detail
} // namespace XSI
