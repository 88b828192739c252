// The console program Kelvane: command line to settings, one engine for the
// run, one OpenEXR displacement map per frame of an inclusive frame range.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include <unistd.h>

#include <OpenEXR/ImfThreading.h>

#include "ConsoleSettings.h"
#include "FrameMaps.h"
#include "Log.h"
#include "OceanCore.h"

namespace
{
// Only the time changes between frames; the engine's repeat time is fixed so
// that no loop shows within any practical frame range.
constexpr float repeatTime = 100000.0f;

// Engine, copy buffers and map planes together, per grid point.
constexpr double bytesPerGridPoint = 140.0;

int32_t exponentOf(int32_t powerOfTwo)
{
    int32_t exponent = 0;
    while ((uint32_t(powerOfTwo) >> exponent) > 1u)
        ++exponent;
    return exponent;
}

// The engine's grid: N = 2^(|exponent - 4| + 4), so settings below 16 give 256 / setting.
double gridSizeFor(int32_t resolutionExponent)
{
    int32_t input = resolutionExponent - 4;
    return std::ldexp(1.0, (input < 0 ? -input : input) + 4);
}

double physicalMemoryBytes()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0.0; // unknown: no limit is applied
    return double(pages) * double(pageSize);
}

int run(int argc, char** argv)
{
    ConsoleSettings settings;
    setDefaultSettings(settings);
    if (!parseCommandLine(argc, argv, settings))
        return 1;

    // fps 0 (or so close to 0 that its reciprocal is infinite) would make every
    // time NaN or infinite and every map garbage.
    if (!std::isfinite(settings.fps) || !std::isfinite(1.0f / settings.fps))
    {
        KELVANE_LOG(logError) << formatText("invalid fps %g: frames per second must be finite and not 0",
                                            double(settings.fps));
        return 1;
    }

    KELVANE_LOG(logInfo) << "Starting ocean evaluation for " << settings.resolution << "x" << settings.resolution;

    const int32_t resolutionExponent = exponentOf(settings.resolution);
    const double gridSize = gridSizeFor(resolutionExponent);
    const double bytesNeeded = bytesPerGridPoint * gridSize * gridSize;
    const double bytesAvailable = physicalMemoryBytes();
    if (bytesAvailable > 0.0 && bytesNeeded > bytesAvailable)
    {
        KELVANE_LOG(logError) << formatText(
            "a %.0fx%.0f ocean grid needs about %.0f bytes of memory, more than the %.0f bytes of this machine",
            gridSize, gridSize, bytesNeeded, bytesAvailable);
        return 1;
    }

    std::unique_ptr<OceanCore> ocean(new OceanCore);
    const float reciprocalFps = 1.0f / settings.fps;
    std::string path;
    std::string error;

    // A 64-bit counter, so a range ending at the largest int does not wrap.
    for (int64_t frameCount = settings.startframe; frameCount <= settings.endframe; ++frameCount)
    {
        const int32_t frame = int32_t(frameCount);
        const auto start = std::chrono::steady_clock::now();
        const float time = float(frameCount - settings.startframe) * reciprocalFps;
        KELVANE_LOG(logInfo) << formatText("Evaluating for time %0.3f seconds and frame %d", double(time),
                                           int(frame));
        ocean->update(resolutionExponent - 4, settings.seed, settings.oceanscale, settings.oceandepth,
                      settings.surfacetension, settings.velocity, settings.smooth, settings.winddir,
                      settings.windalign, settings.reflectedwaves, settings.speed, settings.waveheight,
                      settings.wavechop, time, repeatTime, true, false);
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

        if (!writeFrameMaps(*ocean, settings.outputfolder, settings.postfix, frame, path, error))
        {
            KELVANE_LOG(logError) << error;
            return 1;
        }
        KELVANE_LOG(logDebug) << "Written OpenEXR object-space vector-displacement map";
        KELVANE_LOG(logInfo) << "OpenEXR image location: " << path;
        KELVANE_LOG(logDebug) << "OpenEXR RGB contains position, Alpha contains raw foam/spray emission data";
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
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
