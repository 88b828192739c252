/*
 * Turns a plug-in's layout calls into a flat, ordered list on the shader definition. Each Add or
 * End method fills a LayoutCall with its arguments and hands it to record, which stores it and
 * returns an item for the new entry. Nesting is not built here: a group is marked by its addGroup
 * and endGroup entries.
 */
#include <xsi_ppgitem.h>
#include <xsi_ppglayout.h>

#include <memory>
#include <utility>

#include "HostObjects.h"

namespace XSI
{
using detail::LayoutObject;
using detail::RefAccess;
using Op = StandIn::LayoutCall::Op;

PPGLayout::PPGLayout(const CRef& ref) : CBase(RefAccess::ifKind<LayoutObject>(ref)) {}

namespace
{
PPGItem record(const CRef& ref, StandIn::LayoutCall call, const char* name)
{
    // On an invalid layout nothing is recorded and the item returned is empty.
    auto layout = RefAccess::get<LayoutObject>(ref);
    if (layout == nullptr)
        return PPGItem();
    StandIn::ShaderDefRecord& definition = layout->owner->record;
    definition.calls.push_back(name);
    definition.layout.push_back(std::move(call));
    auto item = std::make_shared<detail::LayoutItemObject>();
    item->owner = layout->owner;
    // Taken after the push, so the first layout call gives index 0.
    item->index = definition.layout.size() - 1;
    return PPGItem(RefAccess::make(item));
}
} // namespace

PPGItem PPGLayout::AddTab(const CString& label)
{
    StandIn::LayoutCall call;
    call.op = Op::addTab;
    call.text = label;
    return record(m_ref, call, "AddTab");
}

PPGItem PPGLayout::AddGroup(const CString& label, bool border, LONG width)
{
    StandIn::LayoutCall call;
    call.op = Op::addGroup;
    call.text = label;
    call.border = border;
    call.width = width;
    return record(m_ref, call, "AddGroup");
}

PPGItem PPGLayout::AddItem(const CString& parameterName, const CString& label, const CString& controlType)
{
    StandIn::LayoutCall call;
    call.op = Op::addItem;
    // Here text carries the parameter's name, while for tabs and groups it carries the label.
    call.text = parameterName;
    call.label = label;
    call.controlType = controlType;
    return record(m_ref, call, "AddItem");
}

PPGItem PPGLayout::EndGroup()
{
    StandIn::LayoutCall call;
    call.op = Op::endGroup;
    return record(m_ref, call, "EndGroup");
}

PPGItem::PPGItem(const CRef& ref) : CBase(RefAccess::ifKind<detail::LayoutItemObject>(ref)) {}
} // namespace XSI
