/*
 * Serves a plug-in's attribute reads and writes on a context, keeping the writes in a list apart
 * from the host's own values.
 */
#include <xsi_context.h>

#include "HostObjects.h"

namespace XSI
{
using detail::ContextObject;
using detail::RefAccess;

Context::Context(const CRef& ref) : CBase(RefAccess::ifKind<ContextObject>(ref)) {}

CStatus Context::PutAttribute(const CString& name, const CValue& value)
{
    auto context = RefAccess::get<ContextObject>(m_ref);
    if (context == nullptr)
        return CStatus::Fail;
    // Appended, not replaced: putting 1 and then 2 under one name keeps both, and GetAttribute,
    // searching from the end, returns 2.
    context->record.puts.push_back({name, value});
    return CStatus::OK;
}

CValue Context::GetAttribute(const CString& name)
{
    auto context = RefAccess::get<ContextObject>(m_ref);
    if (context == nullptr)
        return CValue();
    // The latest value put by the plug-in wins over the host's own.
    for (auto put = context->record.puts.rbegin(); put != context->record.puts.rend(); ++put)
        if (put->name == name)
            return put->value;
    for (const StandIn::AttributeRecord& attribute : context->hostAttributes)
        if (attribute.name == name)
            return attribute.value;
    return CValue();
}
} // namespace XSI
