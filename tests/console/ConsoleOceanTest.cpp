/*
 * Checks how a resolution setting becomes the engine's exponent and grid size, first as a table of
 * conversions, then against the size an updated ocean reports.
 */
#include "ConsoleOcean.h"

#include <gtest/gtest.h>

#include "ConsoleSettings.h"
#include "OceanCore.h"

TEST(ConsoleOcean, ResolutionSettingToEngineInputAndGrid)
{
    struct Case
    {
        int32_t resolution;
        int32_t exponent;
        int64_t gridSize;
    };
    // Below 16 the exponent turns negative and the grid grows again, to 2 to the power of 4 plus
    // its magnitude: 4 gives -2 and 64.
    const Case cases[] = {{1, -4, 256},   {2, -3, 128},     {4, -2, 64},           {8, -1, 32},
                          {16, 0, 16},    {32, 1, 32},      {64, 2, 64},           {1024, 6, 1024},
                          {8192, 9, 8192}, {1 << 30, 26, int64_t(1) << 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        EXPECT_EQ(resolutionExponentFor(c.resolution), c.exponent);
        EXPECT_EQ(gridSizeFor(c.resolution), c.gridSize);
    }
    // The engine agrees with the rule.
    for (const int32_t resolution : {4, 8, 32})
    {
        ConsoleSettings settings;
        setDefaultSettings(settings);
        settings.resolution = resolution;
        OceanCore ocean;
        updateOcean(ocean, settings, 0.0f);
        EXPECT_EQ(ocean.resolution(), gridSizeFor(resolution));
    }
}
