#pragma once
// Stand-in Softimage SDK: the running host application.

#include <sicppsdk.h>
#include <xsi_decl.h>
#include <xsi_factory.h>
#include <xsi_status.h>
#include <xsi_string.h>

namespace XSI
{
/// Access to the host; any number of these may exist, all act on the one host.
class SICPPSDKDECL Application
{
public:
    Application() = default;

    Factory GetFactory() const;
    /// Writes one message to the host's log; safe from any thread.
    CStatus LogMessage(const CString& in_message, siSeverityType in_eSeverity = siInfoMsg) const;
};
} // namespace XSI
