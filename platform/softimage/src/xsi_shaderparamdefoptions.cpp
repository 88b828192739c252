/*
 * Fills in the options a shader parameter is later added with. The setters share one path:
 * setOption finds the OptionsObject behind m_ref and runs a small lambda on it, or returns Fail
 * when there is none. Copies of a wrapper refer to one object, so a change made through one shows
 * in the others.
 */
#include <xsi_shaderparamdefoptions.h>

#include "HostObjects.h"

namespace XSI
{
using detail::OptionsObject;
using detail::RefAccess;

namespace
{
// Applies one setter to the options behind `ref`; refused when there are none.
template <class Setter> CStatus setOption(const CRef& ref, Setter setter)
{
    auto options = RefAccess::get<OptionsObject>(ref);
    if (options == nullptr)
        return CStatus::Fail;
    // Runs before setOption returns, which is why the lambdas can capture the caller's arguments
    // by reference.
    setter(options->options);
    return CStatus::OK;
}
} // namespace

ShaderParamDefOptions::ShaderParamDefOptions(const CRef& ref) : CBase(RefAccess::ifKind<OptionsObject>(ref)) {}

CStatus ShaderParamDefOptions::SetLongName(const CString& longName)
{
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.longName = longName; });
}

CStatus ShaderParamDefOptions::SetDefaultValue(const CValue& value)
{
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.defaultValue = value; });
}

CStatus ShaderParamDefOptions::SetHardLimit(const CValue& minimum, const CValue& maximum)
{
    // Both ends are stored as given, kind included, without being compared with each other or with
    // the default.
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.hardLimit = StandIn::Limits{minimum, maximum}; });
}

CStatus ShaderParamDefOptions::SetSoftLimit(const CValue& minimum, const CValue& maximum)
{
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.softLimit = StandIn::Limits{minimum, maximum}; });
}

CStatus ShaderParamDefOptions::SetTexturable(bool texturable)
{
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.texturable = texturable; });
}

CStatus ShaderParamDefOptions::SetInspectable(bool inspectable)
{
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.inspectable = inspectable; });
}

CStatus ShaderParamDefOptions::SetAnimatable(bool animatable)
{
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.animatable = animatable; });
}

CStatus ShaderParamDefOptions::SetAttribute(const CString& name, const CValue& value)
{
    // Appends where the other setters overwrite, so setting one name twice keeps two entries.
    return setOption(m_ref, [&](StandIn::ParamOptions& o) { o.attributes.push_back({name, value}); });
}
} // namespace XSI
