/*
 * Builds the parts of a log line and prints it when complete. The head is made from NowTime and
 * levelName, and the finished text goes through Output2FILE::write to whatever handle stream()
 * holds at that moment.
 */
#include "Log.h"

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <vector>

const char* levelName(LogLevel level)
{
    static const char* const names[8] = {"ERROR",  "WARNING", "INFO",   "DEBUG",
                                         "DEBUG1", "DEBUG2",  "DEBUG3", "DEBUG4"};
    if (level < 0)
        return names[0];
    if (level > 7)
        return names[7];
    return names[level];
}

namespace
{
// Milliseconds of a monotonic clock, cut to 32 bits like a tick counter.
uint32_t tickCount()
{
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count()));
}
} // namespace

std::string NowTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char clock[200];
    if (now == std::time_t(-1) || !localtime_r(&now, &local) ||
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local) == 0)
        return "Error in NowTime()";

    // Set on the first call only and before the second reading, so the first stamp ends in about
    // ".000"; one taken 2345 ms later ends in ".345".
    static const uint32_t origin = tickCount();
    // Wrapping difference seen as signed, as a 32-bit tick counter would give.
    int32_t elapsed = int32_t(tickCount() - origin);
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%03ld", long(elapsed % 1000));
    return std::string(clock) + fraction;
}

std::string formatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up its argument list, so the printing pass needs this copy.
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (length > 0)
    {
        // One byte more than the measured length, for the terminating zero that vsnprintf writes;
        // assign leaves it out.
        std::vector<char> buffer(size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), size_t(length));
    }
    va_end(again);
    return text;
}

// Returns a reference, so assigning to the result redirects the log, and assigning null silences
// it.
FILE*& Output2FILE::stream()
{
    static FILE* handle = stderr;
    return handle;
}

void Output2FILE::write(const std::string& text)
{
    FILE* out = stream();
    if (!out)
        return;
    std::fprintf(out, "%s", text.c_str());
    std::fflush(out);
}
