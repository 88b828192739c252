#pragma once
// The parameter block of the "KelvaneDataShader" texture shader and its
// binding to mental ray.

#include <xsi_factory.h>
#include <xsi_shaderdef.h>
#include <xsi_shaderparamdefcontainer.h>

/// Adds the output "out" and then the 30 inputs, each with options of its own
/// made by `factory`. Results of the host calls are not examined.
void defineShaderParameters(XSI::Factory& factory, XSI::ShaderParamDefContainer& inputs,
                            XSI::ShaderParamDefContainer& outputs);

/// Adds the "Mental Ray" renderer definition with symbol name and code path
/// "KelvaneDataShader"; call after the parameters and the property page.
void bindRenderer(XSI::ShaderDef& definition);
