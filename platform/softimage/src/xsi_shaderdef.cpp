/*
 * Builds a shader definition's record from the plug-in's calls: families, parameters, layout and
 * renderers. ShaderDef is the way in; the containers, layouts and renderer definitions it hands
 * out share ownership of the same ShaderDefObject, so they write straight into its record and stay
 * usable after the ShaderDef wrapper is gone. Successful calls are also logged by name, in order.
 * With an invalid reference a method returns Fail or an empty wrapper and leaves the record as it
 * was.
 */
#include <xsi_metashaderrendererdef.h>
#include <xsi_shaderdef.h>
#include <xsi_shaderparamdef.h>
#include <xsi_shaderparamdefcontainer.h>

#include <memory>

#include "HostObjects.h"

namespace XSI
{
using detail::ContainerObject;
using detail::RefAccess;
using detail::RendererDefObject;
using detail::ShaderDefObject;

ShaderDef::ShaderDef(const CRef& ref) : CBase(RefAccess::ifKind<ShaderDefObject>(ref)) {}

CStatus ShaderDef::AddShaderFamily(const CString& family, bool primary)
{
    auto definition = RefAccess::get<ShaderDefObject>(m_ref);
    if (definition == nullptr)
        return CStatus::Fail;
    definition->record.calls.push_back("AddShaderFamily");
    definition->record.families.push_back({family, primary});
    return CStatus::OK;
}

namespace
{
// Shared by the two getters. Each call makes a new container but no new list: two input containers
// from one definition append to the same inputs.
ShaderParamDefContainer containerOf(const CRef& ref, bool output)
{
    auto definition = RefAccess::get<ShaderDefObject>(ref);
    if (definition == nullptr)
        return ShaderParamDefContainer();
    // Fetching a container counts as a call, so asking twice leaves two entries in the call list.
    definition->record.calls.push_back(output ? "GetOutputParamDefs" : "GetInputParamDefs");
    auto container = std::make_shared<ContainerObject>();
    container->owner = definition;
    container->output = output;
    return ShaderParamDefContainer(RefAccess::make(container));
}
} // namespace

ShaderParamDefContainer ShaderDef::GetInputParamDefs() const
{
    return containerOf(m_ref, false);
}

ShaderParamDefContainer ShaderDef::GetOutputParamDefs() const
{
    return containerOf(m_ref, true);
}

PPGLayout ShaderDef::GetPPGLayout() const
{
    auto definition = RefAccess::get<ShaderDefObject>(m_ref);
    if (definition == nullptr)
        return PPGLayout();
    definition->record.calls.push_back("GetPPGLayout");
    auto layout = std::make_shared<detail::LayoutObject>();
    layout->owner = definition;
    return PPGLayout(RefAccess::make(layout));
}

MetaShaderRendererDef ShaderDef::AddRendererDef(const CString& renderer)
{
    auto definition = RefAccess::get<ShaderDefObject>(m_ref);
    if (definition == nullptr)
        return MetaShaderRendererDef();
    definition->record.calls.push_back("AddRendererDef");
    // The symbol name and code path start at their defaults and are filled in later through the
    // returned wrapper.
    definition->record.renderers.push_back({renderer, {}, {}});
    auto rendererDef = std::make_shared<RendererDefObject>();
    rendererDef->owner = definition;
    // An index rather than a pointer, since appending further renderers may move the entries.
    rendererDef->index = definition->record.renderers.size() - 1;
    return MetaShaderRendererDef(RefAccess::make(rendererDef));
}

ShaderParamDefContainer::ShaderParamDefContainer(const CRef& ref)
    : CBase(RefAccess::ifKind<ContainerObject>(ref))
{
}

ShaderParamDef ShaderParamDefContainer::AddParamDef(const CString& name, siShaderParameterDataType type,
                                                    const ShaderParamDefOptions& options)
{
    auto container = RefAccess::get<ContainerObject>(m_ref);
    auto optionsObject = RefAccess::get<detail::OptionsObject>(options.GetRef());
    // Both references are checked before anything is written, so invalid options leave no call
    // entry and no parameter behind.
    if (container == nullptr || optionsObject == nullptr)
        return ShaderParamDef();
    StandIn::ShaderDefRecord& record = container->owner->record;
    record.calls.push_back("AddParamDef");
    std::vector<StandIn::ParamRecord>& list = container->output ? record.outputs : record.inputs;
    // A copy: later changes to the options do not reach a parameter already added.
    list.push_back({name, type, optionsObject->options});
    auto param = std::make_shared<detail::ParamDefObject>();
    param->owner = container->owner;
    param->output = container->output;
    // The position counts within the chosen list, so the first input and the first output both get
    // 0; the output flag tells them apart.
    param->index = list.size() - 1;
    return ShaderParamDef(RefAccess::make(param));
}

ShaderParamDef::ShaderParamDef(const CRef& ref) : CBase(RefAccess::ifKind<detail::ParamDefObject>(ref)) {}

MetaShaderRendererDef::MetaShaderRendererDef(const CRef& ref) : CBase(RefAccess::ifKind<RendererDefObject>(ref))
{
}

CStatus MetaShaderRendererDef::PutSymbolName(const CString& symbolName)
{
    auto rendererDef = RefAccess::get<RendererDefObject>(m_ref);
    if (rendererDef == nullptr)
        return CStatus::Fail;
    rendererDef->owner->record.calls.push_back("PutSymbolName");
    // A second PutSymbolName replaces the first name, while the call list keeps both calls.
    rendererDef->owner->record.renderers[rendererDef->index].symbolName = symbolName;
    return CStatus::OK;
}

CStatus MetaShaderRendererDef::PutCodePath(const CString& codePath)
{
    auto rendererDef = RefAccess::get<RendererDefObject>(m_ref);
    if (rendererDef == nullptr)
        return CStatus::Fail;
    rendererDef->owner->record.calls.push_back("PutCodePath");
    rendererDef->owner->record.renderers[rendererDef->index].codePath = codePath;
    return CStatus::OK;
}
} // namespace XSI
