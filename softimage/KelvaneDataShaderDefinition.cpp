#include "KelvaneDataShaderDefinition.h"

#include <xsi_decl.h>
#include <xsi_matrix4f.h>
#include <xsi_metashaderrendererdef.h>
#include <xsi_shaderparamdefoptions.h>
#include <xsi_string.h>
#include <xsi_value.h>

using namespace XSI;

namespace
{
// Every input carries a long name, a default and both flags; limits and the
// rest are added per parameter. The kind of each CValue (int, float, double)
// is what the host receives, so the literals below are typed on purpose.
ShaderParamDefOptions inputOptions(Factory& factory, const CString& longName, const CValue& defaultValue,
                                   bool texturable, bool inspectable)
{
    ShaderParamDefOptions options(factory.CreateShaderParamDefOptions());
    options.SetLongName(longName);
    options.SetDefaultValue(defaultValue);
    options.SetTexturable(texturable);
    options.SetInspectable(inspectable);
    return options;
}
} // namespace

void defineShaderParameters(Factory& factory, ShaderParamDefContainer& inputs,
                            ShaderParamDefContainer& outputs)
{
    // Fifteen inputs declare the ocean engine's inputs under its names and units
    // (metres, m/s, degrees, seconds, hundredths); the others belong to the shader.
    // Nothing is converted or clamped here: the limits are for the user interface.

    // The output keeps the host's defaults for every option.
    outputs.AddParamDef(L"out", siShaderDataTypeColor4, ShaderParamDefOptions(factory.CreateShaderParamDefOptions()));

    inputs.AddParamDef(L"uv_coords", siShaderDataTypeVector3,
                       inputOptions(factory, L"UV Coords", CValue(LONG(0)), true, false));
    inputs.AddParamDef(L"use_uv_input", siShaderDataTypeBoolean,
                       inputOptions(factory, L"Use Input UVs", CValue(false), false, true));

    ShaderParamDefOptions fade = inputOptions(factory, L"Fade", CValue(LONG(0)), true, true);
    fade.SetHardLimit(CValue(LONG(0)), CValue(LONG(1)));
    inputs.AddParamDef(L"fade", siShaderDataTypeScalar, fade);

    ShaderParamDefOptions resolution = inputOptions(factory, L"Resolution", CValue(LONG(4)), true, true);
    resolution.SetHardLimit(CValue(LONG(3)), CValue(LONG(10)));
    resolution.SetSoftLimit(CValue(LONG(4)), CValue(LONG(8)));
    inputs.AddParamDef(L"resolution", siShaderDataTypeInteger, resolution);

    // The default lies above the soft range on purpose.
    ShaderParamDefOptions oceanScale = inputOptions(factory, L"Ocean Size", CValue(LONG(100)), true, true);
    oceanScale.SetHardLimit(CValue(0.0), CValue(LONG(200000)));
    oceanScale.SetSoftLimit(CValue(0.0001), CValue(15.0));
    inputs.AddParamDef(L"oceanScale", siShaderDataTypeScalar, oceanScale);

    ShaderParamDefOptions oceanDepth = inputOptions(factory, L"Ocean Depth", CValue(10000.0f), true, true);
    oceanDepth.SetHardLimit(CValue(0.000001f), CValue(200000.0f));
    oceanDepth.SetSoftLimit(CValue(LONG(100)), CValue(10000.0f));
    inputs.AddParamDef(L"oceanDepth", siShaderDataTypeScalar, oceanDepth);

    ShaderParamDefOptions surfaceTension = inputOptions(factory, L"Surface Tension", CValue(0.0f), true, true);
    surfaceTension.SetHardLimit(CValue(0.0f), CValue(10.0f));
    surfaceTension.SetSoftLimit(CValue(0.0f), CValue(1.0f));
    inputs.AddParamDef(L"surfaceTension", siShaderDataTypeScalar, surfaceTension);

    ShaderParamDefOptions seed = inputOptions(factory, L"Seed", CValue(LONG(1)), true, true);
    seed.SetHardLimit(CValue(LONG(1)), CValue(LONG(20)));
    inputs.AddParamDef(L"seed", siShaderDataTypeInteger, seed);

    ShaderParamDefOptions waveHeight = inputOptions(factory, L"Wave Height", CValue(LONG(1)), true, true);
    waveHeight.SetHardLimit(CValue(0.0), CValue(LONG(10000)));
    waveHeight.SetSoftLimit(CValue(0.001), CValue(15.0));
    inputs.AddParamDef(L"waveHeight", siShaderDataTypeScalar, waveHeight);

    ShaderParamDefOptions velocity = inputOptions(factory, L"Wave Size", CValue(LONG(5)), true, true);
    velocity.SetHardLimit(CValue(0.0), CValue(LONG(30)));
    inputs.AddParamDef(L"velocity", siShaderDataTypeScalar, velocity);

    ShaderParamDefOptions waveSpeed = inputOptions(factory, L"Wave Speed", CValue(LONG(1)), true, true);
    waveSpeed.SetHardLimit(CValue(0.00001), CValue(LONG(1000)));
    waveSpeed.SetSoftLimit(CValue(0.001), CValue(15.0));
    inputs.AddParamDef(L"waveSpeed", siShaderDataTypeScalar, waveSpeed);

    ShaderParamDefOptions chopAmount = inputOptions(factory, L"Chop Amount", CValue(LONG(1)), true, true);
    chopAmount.SetHardLimit(CValue(0.0), CValue(LONG(100000)));
    chopAmount.SetSoftLimit(CValue(0.001), CValue(15.0));
    inputs.AddParamDef(L"chopAmount", siShaderDataTypeScalar, chopAmount);

    ShaderParamDefOptions cutoff = inputOptions(factory, L"Smooth Amount", CValue(LONG(0)), true, true);
    cutoff.SetHardLimit(CValue(0.0), CValue(LONG(1000)));
    cutoff.SetSoftLimit(CValue(0.0), CValue(15.0));
    inputs.AddParamDef(L"cutoff", siShaderDataTypeScalar, cutoff);

    ShaderParamDefOptions windDir = inputOptions(factory, L"Wind Direction", CValue(LONG(45)), true, true);
    windDir.SetHardLimit(CValue(0.0), CValue(360.0));
    inputs.AddParamDef(L"windDir", siShaderDataTypeScalar, windDir);

    ShaderParamDefOptions damp = inputOptions(factory, L"Reflected Waves", CValue(0.985), true, true);
    damp.SetHardLimit(CValue(0.0), CValue(1.0));
    inputs.AddParamDef(L"damp", siShaderDataTypeScalar, damp);

    ShaderParamDefOptions windAlign = inputOptions(factory, L"Wind Align", CValue(LONG(1)), true, true);
    windAlign.SetHardLimit(CValue(LONG(0)), CValue(LONG(200)));
    windAlign.SetSoftLimit(CValue(LONG(0)), CValue(LONG(10)));
    inputs.AddParamDef(L"windAlign", siShaderDataTypeInteger, windAlign);

    inputs.AddParamDef(L"time", siShaderDataTypeScalar,
                       inputOptions(factory, L"Current Time", CValue(0.042), true, true));
    inputs.AddParamDef(L"repeatTime", siShaderDataTypeScalar,
                       inputOptions(factory, L"Repeat Time", CValue(1000.0f), true, true));

    ShaderParamDefOptions gamma = inputOptions(factory, L"Gamma", CValue(LONG(1)), true, true);
    gamma.SetHardLimit(CValue(LONG(0)), CValue(LONG(1000)));
    gamma.SetSoftLimit(CValue(LONG(0)), CValue(LONG(10)));
    inputs.AddParamDef(L"gamma", siShaderDataTypeScalar, gamma);

    ShaderParamDefOptions brightness = inputOptions(factory, L"Brightness", CValue(LONG(1)), true, true);
    brightness.SetHardLimit(CValue(LONG(0)), CValue(LONG(1000)));
    brightness.SetSoftLimit(CValue(LONG(0)), CValue(LONG(10)));
    inputs.AddParamDef(L"brightness", siShaderDataTypeScalar, brightness);

    inputs.AddParamDef(L"rawOutput", siShaderDataTypeBoolean,
                       inputOptions(factory, L"Raw Output", CValue(false), true, true));
    inputs.AddParamDef(L"invertFoam", siShaderDataTypeBoolean,
                       inputOptions(factory, L"Invert Foam", CValue(false), true, true));
    inputs.AddParamDef(L"fmin", siShaderDataTypeScalar, inputOptions(factory, L"Min", CValue(0.0), true, true));
    inputs.AddParamDef(L"fmax", siShaderDataTypeScalar, inputOptions(factory, L"Max", CValue(0.0f), true, true));
    inputs.AddParamDef(L"layerOcean", siShaderDataTypeScalar,
                       inputOptions(factory, L"Layer Ocean", CValue(LONG(0)), true, false));

    MATH::CMatrix4f identity;
    identity.SetIdentity();
    ShaderParamDefOptions transform = inputOptions(factory, L"transform", CValue(identity), true, true);
    transform.SetAnimatable(true);
    inputs.AddParamDef(L"transform", siShaderDataTypeMatrix44, transform);

    inputs.AddParamDef(L"writeFile", siShaderDataTypeBoolean,
                       inputOptions(factory, L"Write shader data", CValue(false), false, true));

    // The folder picker on the property page starts in this folder.
    ShaderParamDefOptions outputFolder = inputOptions(factory, L"Output Folder", CValue(""), false, true);
    outputFolder.SetAttribute(siUIInitialDir, CValue("c:\\"));
    inputs.AddParamDef(L"outputFolder", siShaderDataTypeString, outputFolder);

    inputs.AddParamDef(L"postfix", siShaderDataTypeString,
                       inputOptions(factory, L"Postfix", CValue(""), false, true));
    inputs.AddParamDef(L"currentFrame", siShaderDataTypeInteger,
                       inputOptions(factory, L"Current Frame", CValue(LONG(1)), true, true));
}

void bindRenderer(ShaderDef& definition)
{
    // A bare name: mental ray finds the shader library and its entry by it.
    MetaShaderRendererDef mentalRay = definition.AddRendererDef(L"Mental Ray");
    mentalRay.PutSymbolName(L"KelvaneDataShader");
    mentalRay.PutCodePath(L"KelvaneDataShader");
}
