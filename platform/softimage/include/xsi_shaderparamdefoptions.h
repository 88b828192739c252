#pragma once
// Stand-in Softimage SDK: the options of one shader parameter, set before the
// parameter is added.

#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>
#include <xsi_value.h>

namespace XSI
{
/// Acts on options made by Factory::CreateShaderParamDefOptions; two of these
/// made from one CRef act on the same options.
class ShaderParamDefOptions : public CBase
{
public:
    ShaderParamDefOptions() = default;
    ShaderParamDefOptions(const CRef& ref);

    CStatus SetLongName(const CString& longName);
    CStatus SetDefaultValue(const CValue& value);
    CStatus SetHardLimit(const CValue& minimum, const CValue& maximum);
    CStatus SetSoftLimit(const CValue& minimum, const CValue& maximum);
    CStatus SetTexturable(bool texturable);
    CStatus SetInspectable(bool inspectable);
    CStatus SetAnimatable(bool animatable);
    CStatus SetAttribute(const CString& name, const CValue& value);
};
} // namespace XSI
