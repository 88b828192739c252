#include "ConsoleOcean.h"

#include "ConsoleSettings.h"
#include "OceanCore.h"

namespace
{
// Only the time changes between frames; the engine's repeat time is fixed so
// that no loop shows within any practical frame range.
constexpr float repeatTime = 100000.0f;
} // namespace

int32_t resolutionExponentFor(int32_t resolution)
{
    int32_t log2Resolution = 0;
    while ((uint32_t(resolution) >> log2Resolution) > 1u)
        ++log2Resolution;
    return log2Resolution - 4;
}

int64_t gridSizeFor(int32_t resolution)
{
    const int32_t exponent = resolutionExponentFor(resolution);
    return int64_t(1) << ((exponent < 0 ? -exponent : exponent) + 4);
}

void updateOcean(OceanCore& ocean, const ConsoleSettings& settings, float time)
{
    ocean.update(resolutionExponentFor(settings.resolution), settings.seed, settings.oceanscale, settings.oceandepth,
                 settings.surfacetension, settings.velocity, settings.smooth, settings.winddir, settings.windalign,
                 settings.reflectedwaves, settings.speed, settings.waveheight, settings.wavechop, time, repeatTime,
                 true, false);
}
