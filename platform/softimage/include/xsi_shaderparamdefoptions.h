#pragma once
// Stand-in Softimage SDK: the options of one shader parameter, set before the
// parameter is added.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>
#include <xsi_status.h>
#include <xsi_string.h>
#include <xsi_value.h>

namespace XSI
{
/// Acts on options made by Factory::CreateShaderParamDefOptions; two of these
/// made from one CRef act on the same options.
class SICPPSDKDECL ShaderParamDefOptions : public CBase
{
public:
    ShaderParamDefOptions() = default;
    ShaderParamDefOptions(const CRef& in_ref);

    CStatus SetLongName(const CString& in_strName);
    CStatus SetDefaultValue(const CValue& in_defVal);
    CStatus SetHardLimit(const CValue& in_min, const CValue& in_max);
    CStatus SetSoftLimit(const CValue& in_min, const CValue& in_max);
    CStatus SetTexturable(bool in_bVal);
    CStatus SetInspectable(bool in_bVal);
    CStatus SetAnimatable(bool in_bVal);
    CStatus SetAttribute(const CString& in_strName, const CValue& in_val);
};
} // namespace XSI
