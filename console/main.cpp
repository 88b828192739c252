// The console program Kelvane: command line to settings, one engine for the
// run, one OpenEXR displacement map per frame of an inclusive frame range.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <omp.h>

#include <OpenEXR/ImfThreading.h>

#include "ConsoleOcean.h"
#include "ConsoleSettings.h"
#include "FrameMaps.h"
#include "Interruption.h"
#include "Log.h"
#include "MemoryLimit.h"
#include "OceanCore.h"

namespace
{
// The writer has removed its partial file by the time this runs, or says
// which one it could not remove.
int interrupted(int signal)
{
    std::string partial;
    int code = 0;
    if (partialFileLeft(partial, code))
        KELVANE_LOG(logError) << formatText("run interrupted by %s (signal %d); the partial map %s could not be "
                                            "removed: %s",
                                            interruptionName(signal), signal, partial.c_str(), std::strerror(code));
    else
        KELVANE_LOG(logError) << formatText("run interrupted by %s (signal %d); no partial map is left",
                                            interruptionName(signal), signal);
    return 128 + signal;
}

// Started with a standard descriptor closed (2>&-), the next file opened would
// take its number: a map on descriptor 2 would receive the log lines. /dev/null
// holds each closed one. False when that cannot be done.
bool holdStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open, so open() gives this very number.
        const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor)
        {
            if (opened >= 0)
                close(opened);
            return false;
        }
    }
    return true;
}

int run(int argc, char** argv)
{
    ConsoleSettings settings;
    setDefaultSettings(settings);
    if (!parseCommandLine(argc, argv, settings))
        return 1;

    // fps 0, or so close to 0 that its reciprocal is infinite, would make every
    // time NaN or infinite and every map garbage; the parser refused fps that
    // are not finite.
    if (settings.fps == 0.0f)
    {
        KELVANE_LOG(logError) << formatText("invalid fps %g: frames per second must be finite and not 0",
                                            double(settings.fps));
        return 1;
    }
    if (!std::isfinite(1.0f / settings.fps))
    {
        KELVANE_LOG(logError) << formatText(
            "invalid fps %g: so close to 0 that the time step 1 / fps is not a finite number", double(settings.fps));
        return 1;
    }

    KELVANE_LOG(logInfo) << "Starting ocean evaluation for " << settings.resolution << "x" << settings.resolution;

    const double gridSize = double(gridSizeFor(settings.resolution));
    const double bytesNeeded = double(bytesPerGridPoint) * gridSize * gridSize;
    // Beyond 2^64 bytes (grids past 2^28) the count saturates; such a grid fits under no limit.
    const RunMemory memory =
        runMemory(bytesNeeded < 18446744073709551616.0 ? uint64_t(bytesNeeded) : UINT64_MAX);
    const MemoryLimit& limit = memory.grid;
    const ProcessLimit& process = memory.process;
    auto refuseProcessLimit = [&] {
        KELVANE_LOG(logError) << formatText(
            "a %.0fx%.0f ocean grid needs about %.0f bytes of memory, more than %s of %.0f bytes leaves beside the "
            "%.0f bytes that the program takes on one thread (%s, the FFT plans and the map writer)",
            gridSize, gridSize, bytesNeeded, processLimitName(process.kind), double(process.bytes),
            double(memory.programBytes),
            process.kind == MemoryLimitKind::dataSegment ? "its data" : "its code, libraries and stack");
        return 1;
    };
    if (limit.kind != MemoryLimitKind::none && bytesNeeded > double(limit.bytes))
    {
        if (limit.kind == process.kind)
            return refuseProcessLimit();
        KELVANE_LOG(logError) << formatText(
            "a %.0fx%.0f ocean grid needs about %.0f bytes of memory, more than the %.0f bytes %s", gridSize,
            gridSize, bytesNeeded, double(limit.bytes), memoryLimitName(limit.kind));
        return 1;
    }
    if (memory.threads < 1)
        return refuseProcessLimit();
    if (memory.threads < memory.team)
    {
        // The maps are the same whatever the team; a thread the runtime could
        // not start would end the process instead.
        KELVANE_LOG(logWarning) << formatText(
            "%s of %.0f bytes leaves room beside the %.0fx%.0f ocean grid for %lld of the %lld OpenMP threads; "
            "running with %lld thread%s",
            processLimitName(process.kind), double(process.bytes), gridSize, gridSize, (long long)memory.threads,
            (long long)memory.team, (long long)memory.threads, memory.threads == 1 ? "" : "s");
    }
    if (process.kind != MemoryLimitKind::none)
    {
        // The team asked for is the one counted, also where the thread limit
        // made it smaller: the runtime then starts that team without a word.
        if (memory.threads != omp_get_max_threads())
            omp_set_num_threads(int(memory.threads));
        // The budget counts one team: nested regions (the transforms nest
        // theirs) would each start threads of their own under
        // OMP_MAX_ACTIVE_LEVELS or OMP_NESTED; the maps are the same with one
        // level.
        omp_set_max_active_levels(1);
        // Room the grid and the stacks leave buys arenas of their own for
        // threads, which then do not wait on one another's allocations. glibc
        // reads the cap when a thread first needs an arena: no thread has run yet.
        capAllocatorArenas(memory.arenas);
    }

    std::unique_ptr<OceanCore> ocean(new OceanCore);
    const float reciprocalFps = 1.0f / settings.fps;
    std::string path;
    std::string error;

    // A 64-bit counter, so a range ending at the largest int does not wrap.
    for (int64_t frameCount = settings.startframe; frameCount <= settings.endframe; ++frameCount)
    {
        if (const int signal = interruption())
            return interrupted(signal);
        const int32_t frame = int32_t(frameCount);
        const auto start = std::chrono::steady_clock::now();
        const float time = float(frameCount - settings.startframe) * reciprocalFps;
        KELVANE_LOG(logInfo) << formatText("Evaluating for time %0.3f seconds and frame %d", double(time),
                                           int(frame));
        updateOcean(*ocean, settings, time);
        const auto end = std::chrono::steady_clock::now();
        KELVANE_LOG(logDebug) << "Logging Ocean Core messages\n" << ocean->statusText();
        if (ocean->resolution() == 0)
        {
            KELVANE_LOG(logError) << formatText(
                "could not allocate the %.0fx%.0f ocean grid: about %.0f bytes of memory are needed", gridSize,
                gridSize, bytesNeeded);
            return 1;
        }
        KELVANE_LOG(logInfo) << formatText("Time to create ocean grid: %0.2f seconds",
                                           std::chrono::duration<double>(end - start).count());
        if (const int signal = interruption())
            return interrupted(signal);

        if (!writeFrameMaps(*ocean, settings.outputfolder, settings.postfix, frame, path, error))
        {
            if (const int signal = interruption())
                return interrupted(signal);
            KELVANE_LOG(logError) << error;
            return 1;
        }
        KELVANE_LOG(logDebug) << "Written OpenEXR object-space vector-displacement map";
        KELVANE_LOG(logInfo) << "OpenEXR image location: " << path;
        KELVANE_LOG(logDebug) << "OpenEXR RGB contains position, Alpha contains raw foam/spray emission data";
    }
    // A signal after the last map still means the run did not end on its own.
    if (const int signal = interruption())
        return interrupted(signal);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // A log reader that went away (| head) makes a write fail with EPIPE, which
    // the log ignores like any failed print, instead of SIGPIPE ending the run.
    std::signal(SIGPIPE, SIG_IGN);
    if (!holdStandardDescriptors())
    {
        KELVANE_LOG(logError) << "a standard descriptor is closed and /dev/null cannot be opened in its place";
        return 1;
    }
    recordInterruptions();
    // Under a process limit the threads share one arena until the memory
    // check knows how many more fit.
    if (addressSpaceLimit() != 0 || dataSegmentLimit() != 0)
        capAllocatorArenas(1);
    // Beyond the file-size limit ("ulimit -f") a write then fails with EFBIG,
    // which the writer reports and cleans up after, instead of SIGXFSZ ending
    // the process with its partial map left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Compression and writing stay on the calling thread.
    Imf::setGlobalThreadCount(0);
    try
    {
        return run(argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        KELVANE_LOG(logError) << "not enough memory";
    }
    catch (const std::exception& exception)
    {
        KELVANE_LOG(logError) << exception.what();
    }
    return 1;
}
