#include "HostLog.h"

#include <mutex>

namespace XSI
{
namespace detail
{
namespace
{
// A plug-in may log from any thread, as with the real host.
struct GuardedLog
{
    std::mutex mutex;
    std::vector<StandIn::LogRecord> entries;
};

GuardedLog& theLog()
{
    static GuardedLog log;
    return log;
}
} // namespace

void appendToLog(const StandIn::LogRecord& entry)
{
    GuardedLog& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.entries.push_back(entry);
}

std::vector<StandIn::LogRecord> copyOfLog()
{
    GuardedLog& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.entries;
}

void emptyLog()
{
    GuardedLog& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.entries.clear();
}
} // namespace detail
} // namespace XSI
