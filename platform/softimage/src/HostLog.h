#pragma once
// The host's message log: one per process, shared by every Application.

#include <vector>

#include <StandInHost.h>

namespace XSI
{
namespace detail
{
void appendToLog(const StandIn::LogRecord& entry);
std::vector<StandIn::LogRecord> copyOfLog();
void emptyLog();
} // namespace detail
} // namespace XSI
