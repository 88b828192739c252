/*
 * Makes the host objects that plug-in code works on and reads back what that code did to them.
 * Each "new" function wraps a fresh object in a CRef, the API wrappers write to that object, and
 * the matching record function copies the result out. The equality operators let such records be
 * compared whole. The message log belongs to the process, so clearLog is what separates one run's
 * messages from the next.
 */
#include <StandInHost.h>

#include <memory>
#include <tuple>

#include "HostLog.h"
#include "HostObjects.h"

namespace XSI
{
namespace StandIn
{
using detail::RefAccess;

// Limits compare through CValue, so the kind counts: a minimum of LONG(0) is not equal to one of
// 0.0.
bool operator==(const Limits& a, const Limits& b)
{
    return a.minimum == b.minimum && a.maximum == b.maximum;
}

bool operator==(const AttributeRecord& a, const AttributeRecord& b)
{
    return a.name == b.name && a.value == b.value;
}

bool operator==(const ParamOptions& a, const ParamOptions& b)
{
    return std::tie(a.longName, a.defaultValue, a.hardLimit, a.softLimit, a.texturable, a.inspectable,
                    a.animatable, a.attributes) ==
           std::tie(b.longName, b.defaultValue, b.hardLimit, b.softLimit, b.texturable, b.inspectable,
                    b.animatable, b.attributes);
}

bool operator==(const ParamRecord& a, const ParamRecord& b)
{
    return a.name == b.name && a.type == b.type && a.options == b.options;
}

bool operator==(const LayoutCall& a, const LayoutCall& b)
{
    return std::tie(a.op, a.text, a.label, a.controlType, a.border, a.width) ==
           std::tie(b.op, b.text, b.label, b.controlType, b.border, b.width);
}

bool operator==(const RendererRecord& a, const RendererRecord& b)
{
    return a.renderer == b.renderer && a.symbolName == b.symbolName && a.codePath == b.codePath;
}

bool operator==(const ShaderFamilyRecord& a, const ShaderFamilyRecord& b)
{
    return a.family == b.family && a.primary == b.primary;
}

// The call list takes part, so two definitions with equal contents still differ when their calls
// came in another order.
bool operator==(const ShaderDefRecord& a, const ShaderDefRecord& b)
{
    return std::tie(a.families, a.outputs, a.inputs, a.layout, a.renderers, a.calls) ==
           std::tie(b.families, b.outputs, b.inputs, b.layout, b.renderers, b.calls);
}

CRef newPluginRegistrar()
{
    return RefAccess::make(std::make_shared<detail::RegistrarObject>());
}

RegistrarRecord registrarRecord(const CRef& registrar)
{
    // A reference to nothing or to another kind yields a default record, just as a registrar not
    // yet used does.
    auto object = RefAccess::get<detail::RegistrarObject>(registrar);
    return object != nullptr ? object->record : RegistrarRecord();
}

CRef newContext(const std::vector<AttributeRecord>& hostAttributes)
{
    auto context = std::make_shared<detail::ContextObject>();
    context->hostAttributes = hostAttributes;
    return RefAccess::make(context);
}

// Returns what the plug-in put, not the hostAttributes given to newContext.
ContextRecord contextRecord(const CRef& context)
{
    auto object = RefAccess::get<detail::ContextObject>(context);
    return object != nullptr ? object->record : ContextRecord();
}

CRef newShaderDef()
{
    return RefAccess::make(std::make_shared<detail::ShaderDefObject>());
}

ShaderDefRecord shaderDefRecord(const CRef& definition)
{
    auto object = RefAccess::get<detail::ShaderDefObject>(definition);
    return object != nullptr ? object->record : ShaderDefRecord();
}

std::vector<LogRecord> loggedMessages()
{
    return detail::copyOfLog();
}

void clearLog()
{
    detail::emptyLog();
}
} // namespace StandIn
} // namespace XSI
