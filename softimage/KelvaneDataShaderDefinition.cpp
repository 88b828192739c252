#include "KelvaneDataShaderDefinition.h"

#include <optional>

#include <sicppsdk.h>
#include <xsi_decl.h>
#include <xsi_factory.h>
#include <xsi_matrix4f.h>
#include <xsi_metashaderrendererdef.h>
#include <xsi_ref.h>
#include <xsi_shaderdef.h>
#include <xsi_shaderparamdef.h>
#include <xsi_shaderparamdefcontainer.h>
#include <xsi_shaderparamdefoptions.h>
#include <xsi_status.h>
#include <xsi_string.h>
#include <xsi_value.h>

using namespace XSI;

namespace
{
struct Limits
{
    CValue minimum;
    CValue maximum;
};

// One input and the options it is added with. Every input carries a long name,
// a default and both flags; what is absent from a row is not set at all. The
// kind of each CValue (LONG, float, double) is what the host receives, so the
// values in the table are typed on purpose, and each is made explicitly.
struct InputRow
{
    const wchar_t* name;
    siShaderParameterDataType type;
    const wchar_t* longName;
    CValue defaultValue;
    bool texturable;
    bool inspectable;
    std::optional<Limits> hardLimit = std::nullopt;
    std::optional<Limits> softLimit = std::nullopt;
    bool animatable = false;          // set only where true
    const char* initialDir = nullptr; // the folder picker's start (siUIInitialDir)
};

constexpr std::nullopt_t none = std::nullopt;
} // namespace

void defineShaderParameters(Factory& factory, ShaderParamDefContainer& inputs, ShaderParamDefContainer& outputs)
{
    // The output keeps the host's defaults for every option.
    ShaderParamDefOptions outputOptions(factory.CreateShaderParamDefOptions());
    outputs.AddParamDef(L"out", siShaderDataTypeColor4, outputOptions);

    MATH::CMatrix4f identity;
    identity.SetIdentity();

    // Fifteen inputs declare the ocean engine's inputs under its names and units
    // (metres, m/s, degrees, seconds, hundredths); the others belong to the shader.
    // Nothing is converted or clamped here: the limits are for the user interface.
    const InputRow rows[] = {
        // name, type, long name, default, texturable, inspectable; then, where set, hard and soft
        // limits (minimum, maximum), animatable and the folder picker's initial folder
        {L"uv_coords", siShaderDataTypeVector3, L"UV Coords", CValue(LONG(0)), true, false},
        {L"use_uv_input", siShaderDataTypeBoolean, L"Use Input UVs", CValue(false), false, true},
        {L"fade", siShaderDataTypeScalar, L"Fade", CValue(LONG(0)), true, true,
         Limits{CValue(LONG(0)), CValue(LONG(1))}},
        {L"resolution", siShaderDataTypeInteger, L"Resolution", CValue(LONG(4)), true, true,
         Limits{CValue(LONG(3)), CValue(LONG(10))}, Limits{CValue(LONG(4)), CValue(LONG(8))}},
        // The default lies above the soft range on purpose.
        {L"oceanScale", siShaderDataTypeScalar, L"Ocean Size", CValue(LONG(100)), true, true,
         Limits{CValue(0.0), CValue(LONG(200000))}, Limits{CValue(0.0001), CValue(15.0)}},
        {L"oceanDepth", siShaderDataTypeScalar, L"Ocean Depth", CValue(10000.0f), true, true,
         Limits{CValue(0.000001f), CValue(200000.0f)}, Limits{CValue(LONG(100)), CValue(10000.0f)}},
        {L"surfaceTension", siShaderDataTypeScalar, L"Surface Tension", CValue(0.0f), true, true,
         Limits{CValue(0.0f), CValue(10.0f)}, Limits{CValue(0.0f), CValue(1.0f)}},
        {L"seed", siShaderDataTypeInteger, L"Seed", CValue(LONG(1)), true, true,
         Limits{CValue(LONG(1)), CValue(LONG(20))}},
        {L"waveHeight", siShaderDataTypeScalar, L"Wave Height", CValue(LONG(1)), true, true,
         Limits{CValue(0.0), CValue(LONG(10000))}, Limits{CValue(0.001), CValue(15.0)}},
        {L"velocity", siShaderDataTypeScalar, L"Wave Size", CValue(LONG(5)), true, true,
         Limits{CValue(0.0), CValue(LONG(30))}},
        {L"waveSpeed", siShaderDataTypeScalar, L"Wave Speed", CValue(LONG(1)), true, true,
         Limits{CValue(0.00001), CValue(LONG(1000))}, Limits{CValue(0.001), CValue(15.0)}},
        {L"chopAmount", siShaderDataTypeScalar, L"Chop Amount", CValue(LONG(1)), true, true,
         Limits{CValue(0.0), CValue(LONG(100000))}, Limits{CValue(0.001), CValue(15.0)}},
        {L"cutoff", siShaderDataTypeScalar, L"Smooth Amount", CValue(LONG(0)), true, true,
         Limits{CValue(0.0), CValue(LONG(1000))}, Limits{CValue(0.0), CValue(15.0)}},
        {L"windDir", siShaderDataTypeScalar, L"Wind Direction", CValue(LONG(45)), true, true,
         Limits{CValue(0.0), CValue(360.0)}},
        {L"damp", siShaderDataTypeScalar, L"Reflected Waves", CValue(0.985), true, true,
         Limits{CValue(0.0), CValue(1.0)}},
        {L"windAlign", siShaderDataTypeInteger, L"Wind Align", CValue(LONG(1)), true, true,
         Limits{CValue(LONG(0)), CValue(LONG(200))}, Limits{CValue(LONG(0)), CValue(LONG(10))}},
        {L"time", siShaderDataTypeScalar, L"Current Time", CValue(0.042), true, true},
        {L"repeatTime", siShaderDataTypeScalar, L"Repeat Time", CValue(1000.0f), true, true},
        {L"gamma", siShaderDataTypeScalar, L"Gamma", CValue(LONG(1)), true, true,
         Limits{CValue(LONG(0)), CValue(LONG(1000))}, Limits{CValue(LONG(0)), CValue(LONG(10))}},
        {L"brightness", siShaderDataTypeScalar, L"Brightness", CValue(LONG(1)), true, true,
         Limits{CValue(LONG(0)), CValue(LONG(1000))}, Limits{CValue(LONG(0)), CValue(LONG(10))}},
        {L"rawOutput", siShaderDataTypeBoolean, L"Raw Output", CValue(false), true, true},
        {L"invertFoam", siShaderDataTypeBoolean, L"Invert Foam", CValue(false), true, true},
        {L"fmin", siShaderDataTypeScalar, L"Min", CValue(0.0), true, true},
        {L"fmax", siShaderDataTypeScalar, L"Max", CValue(0.0f), true, true},
        {L"layerOcean", siShaderDataTypeScalar, L"Layer Ocean", CValue(LONG(0)), true, false},
        {L"transform", siShaderDataTypeMatrix44, L"transform", CValue(identity), true, true, none, none, true},
        {L"writeFile", siShaderDataTypeBoolean, L"Write shader data", CValue(false), false, true},
        {L"outputFolder", siShaderDataTypeString, L"Output Folder", CValue(""), false, true, none, none, false, "c:\\"},
        {L"postfix", siShaderDataTypeString, L"Postfix", CValue(""), false, true},
        {L"currentFrame", siShaderDataTypeInteger, L"Current Frame", CValue(LONG(1)), true, true},
    };

    // Each input gets options of its own, complete before it is added.
    for (const InputRow& row : rows)
    {
        ShaderParamDefOptions options(factory.CreateShaderParamDefOptions());
        options.SetLongName(row.longName);
        options.SetDefaultValue(row.defaultValue);
        options.SetTexturable(row.texturable);
        options.SetInspectable(row.inspectable);
        if (row.hardLimit)
            options.SetHardLimit(row.hardLimit->minimum, row.hardLimit->maximum);
        if (row.softLimit)
            options.SetSoftLimit(row.softLimit->minimum, row.softLimit->maximum);
        if (row.animatable)
            options.SetAnimatable(true);
        if (row.initialDir != nullptr)
            options.SetAttribute(siUIInitialDir, CValue(row.initialDir));
        inputs.AddParamDef(row.name, row.type, options);
    }
}

void bindRenderer(ShaderDef& definition)
{
    // A bare name: mental ray finds the shader library and its entry by it.
    MetaShaderRendererDef mentalRay = definition.AddRendererDef(L"Mental Ray");
    mentalRay.PutSymbolName(L"KelvaneDataShader");
    mentalRay.PutCodePath(L"KelvaneDataShader");
}
