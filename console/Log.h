#pragma once
// The console log: one time-stamped, levelled line per message on standard
// error, written and flushed when the message is complete.

#include <cstdio>
#include <sstream>
#include <string>

/// Log levels: 0 ERROR, 1 WARNING, 2 INFO, 3 DEBUG, 4 to 7 DEBUG1 to DEBUG4.
using LogLevel = int;

enum : LogLevel
{
    logError = 0,
    logWarning = 1,
    logInfo = 2,
    logDebug = 3,
    logDebug1 = 4,
    logDebug2 = 5,
    logDebug3 = 6,
    logDebug4 = 7,
};

/// Name of a level ("ERROR" ... "DEBUG4"); levels outside 0 to 7 give "DEBUG4" or "ERROR".
const char* levelName(LogLevel level);

/// Local time "HH:MM:SS" and ".mmm" (milliseconds since the first stamp, modulo 1000), or "Error in NowTime()".
/// The milliseconds run from the first stamp, not with the clock's seconds.
std::string NowTime();

/// printf-style formatting into a string of any length.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// One log line: begin() writes the head, the caller the message, the destructor the line break and the output.
template <typename OutputPolicy>
class Log
{
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    virtual ~Log()
    {
        line << '\n';
        if (OutputPolicy::stream())
            OutputPolicy::write(line.str());
    }

    /// Writes "[Kelvane Log] ", the time stamp, the level name and ": "; returns the stream for the message.
    std::ostringstream& begin(LogLevel level)
    {
        line << "[Kelvane Log] " << NowTime() << ' ' << levelName(level) << ": ";
        return line;
    }

    /// Process-wide reporting level: a message is written when its level is at most this. Main thread only.
    static inline LogLevel reportingLevel = logDebug4;

private:
    std::ostringstream line;
};

/// Output policy of the console log: standard error, flushed after every line.
class Output2FILE
{
public:
    /// The process-wide output stream; standard error from the first call on.
    static FILE*& stream();
    /// Prints one finished line and flushes; failures are ignored.
    static void write(const std::string& text);
};

/// The console's log line type.
class FILELog : public Log<Output2FILE>
{
};

/// Log statement, KELVANE_LOG(logInfo) << "text"; a message above the reporting level is not even built.
#define KELVANE_LOG(level)                                                            \
    if ((level) > FILELog::reportingLevel || !Output2FILE::stream())                  \
    {                                                                                 \
    }                                                                                 \
    else                                                                              \
        FILELog().begin(level)
