/*
 * Gives plug-ins the host's factory and passes their messages to the log that the process shares.
 */
#include <xsi_application.h>
#include <xsi_factory.h>

#include <memory>

#include "HostLog.h"
#include "HostObjects.h"

namespace XSI
{
Factory Application::GetFactory() const
{
    return Factory(detail::RefAccess::make(std::make_shared<detail::FactoryObject>()));
}

CStatus Application::LogMessage(const CString& message, siSeverityType severity) const
{
    detail::appendToLog({message, severity});
    return CStatus::OK;
}

Factory::Factory(const CRef& ref) : CBase(detail::RefAccess::ifKind<detail::FactoryObject>(ref)) {}

CRef Factory::CreateShaderParamDefOptions()
{
    // A factory with no FactoryObject behind it gives an empty reference, on which the option
    // setters return Fail.
    if (!IsValid())
        return CRef();
    return detail::RefAccess::make(std::make_shared<detail::OptionsObject>());
}
} // namespace XSI
