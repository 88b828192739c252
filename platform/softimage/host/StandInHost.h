#pragma once
// Host side of the stand-in Softimage SDK: makes the objects a host hands to a
// plug-in and reads back, as plain records, everything the plug-in gave them.

#include <optional>
#include <string>
#include <vector>

#include <sicppsdk.h>
#include <xsi_decl.h>
#include <xsi_ref.h>
#include <xsi_string.h>
#include <xsi_value.h>

namespace XSI
{
namespace StandIn
{
struct ShaderRegistration
{
    CString name;
    ULONG major = 0;
    ULONG minor = 0;
};

/// What a PluginRegistrar received; `calls` names every call in order.
struct RegistrarRecord
{
    CString author;
    CString name;
    LONG major = 0;
    LONG minor = 0;
    std::vector<ShaderRegistration> shaders;
    std::vector<std::string> calls;
};

struct AttributeRecord
{
    CString name;
    CValue value;
};

/// What a plug-in put into a Context (every PutAttribute, in order).
struct ContextRecord
{
    std::vector<AttributeRecord> puts;
};

struct Limits
{
    CValue minimum;
    CValue maximum;
};

/// Options of one parameter; an option never set stays empty.
struct ParamOptions
{
    std::optional<CString> longName;
    std::optional<CValue> defaultValue;
    std::optional<Limits> hardLimit;
    std::optional<Limits> softLimit;
    std::optional<bool> texturable;
    std::optional<bool> inspectable;
    std::optional<bool> animatable;
    std::vector<AttributeRecord> attributes; ///< every SetAttribute, in order
};

/// One parameter with its options as they stood when it was added.
struct ParamRecord
{
    CString name;
    siShaderParameterDataType type = siShaderDataTypeBoolean;
    ParamOptions options;
};

/// One PPGLayout call. `text` is the tab or group label or the item's parameter name.
struct LayoutCall
{
    enum class Op
    {
        addTab,
        addGroup,
        addItem,
        endGroup,
    };
    Op op = Op::addTab;
    CString text;
    CString label;       ///< items only
    CString controlType; ///< items only
    bool border = false; ///< groups only
    LONG width = 0;      ///< groups only
};

struct RendererRecord
{
    CString renderer;
    std::optional<CString> symbolName;
    std::optional<CString> codePath;
};

struct ShaderFamilyRecord
{
    CString family;
    bool primary = false;
};

/// What a ShaderDef received, including through its containers, layout and
/// renderer definitions; `calls` names every such call in order.
struct ShaderDefRecord
{
    std::vector<ShaderFamilyRecord> families;
    std::vector<ParamRecord> outputs;
    std::vector<ParamRecord> inputs;
    std::vector<LayoutCall> layout;
    std::vector<RendererRecord> renderers;
    std::vector<std::string> calls;
};

struct LogRecord
{
    CString message;
    siSeverityType severity = siVerboseMsg;
};

/// The kind a CValue was made from; narrow and wide text are told apart.
enum class ValueKind
{
    empty,
    int4,
    float4,
    double8,
    boolean,
    narrowString,
    wideString,
    reference,
    matrix4f,
};
ValueKind valueKind(const CValue& value);

bool operator==(const Limits& a, const Limits& b);
bool operator==(const AttributeRecord& a, const AttributeRecord& b);
bool operator==(const ParamOptions& a, const ParamOptions& b);
bool operator==(const ParamRecord& a, const ParamRecord& b);
bool operator==(const LayoutCall& a, const LayoutCall& b);
bool operator==(const RendererRecord& a, const RendererRecord& b);
bool operator==(const ShaderFamilyRecord& a, const ShaderFamilyRecord& b);
bool operator==(const ShaderDefRecord& a, const ShaderDefRecord& b);

/// A new registrar to hand to XSILoadPlugin and XSIUnloadPlugin.
CRef newPluginRegistrar();
/// Empty record when `registrar` is not a registrar.
RegistrarRecord registrarRecord(const CRef& registrar);

/// A new callback context holding the host's own attributes (readable with
/// Context::GetAttribute, not part of the record).
CRef newContext(const std::vector<AttributeRecord>& hostAttributes = {});
/// Empty record when `context` is not a context.
ContextRecord contextRecord(const CRef& context);

/// A new, empty shader definition, to place in a context as "Definition".
CRef newShaderDef();
/// Empty record when `definition` is not a shader definition.
ShaderDefRecord shaderDefRecord(const CRef& definition);

/// Every message logged through Application::LogMessage since the last clearLog.
std::vector<LogRecord> loggedMessages();
void clearLog();
} // namespace StandIn
} // namespace XSI
