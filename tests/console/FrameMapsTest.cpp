/*
 * Checks the way from a computed ocean to an OpenEXR map on disk: the file's name, the filling of
 * the four planes, the check for finite values and the writing itself. R, G, B and A carry X
 * displacement, height, Z displacement and foam. The tests write into a temporary folder, read the
 * map back and compare floats exactly. Many also list the folder, so that a leftover temporary
 * file fails the test as surely as a missing map.
 */
#include "FrameMaps.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleOcean.h"
#include "ConsoleSettings.h"
#include "MapReader.h"
#include "OceanCore.h"
#include "TempFolder.h"

namespace
{
class FrameMaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        folder = temp.path();
    }

    std::vector<std::string> filesLeft() const { return kelvanetest::filesBelow(folder); }

    const kelvanetest::TempFolder temp{"kelvane-maps"};
    std::string folder;
};

// The console's default ocean at a small resolution; chop decides whether there is displacement.
void updateSmallOcean(OceanCore& ocean, float chop, int32_t resolution = 16)
{
    // Starting from the defaults leaves resolution and chop as the only settings that differ
    // between callers.
    ConsoleSettings settings;
    setDefaultSettings(settings);
    settings.resolution = resolution;
    settings.wavechop = chop;
    updateOcean(ocean, settings, 0.25f);
}
} // namespace

TEST(FrameMapsPath, NamesFromFolderPostfixAndFrame)
{
    struct Case
    {
        const char* folder;
        const char* postfix;
        int32_t frame;
        const char* path;
    };
    // The frame is padded with zeros to four digits and never cut: 7 gives 0007, 1024 stays,
    // INT_MAX keeps all ten digits. A negative frame gets three zeros before its sign whatever its
    // length, so -10 gives 000-10. An empty folder adds no slash, while a folder that already ends
    // in one gets a second.
    const Case cases[] = {
        {"/tmp", "", 0, "/tmp/KelvaneData.0000.exr"},
        {"/tmp", "", 7, "/tmp/KelvaneData.0007.exr"},
        {"/tmp", "", 9, "/tmp/KelvaneData.0009.exr"},
        {"/tmp", "", 10, "/tmp/KelvaneData.0010.exr"},
        {"/tmp", "", 42, "/tmp/KelvaneData.0042.exr"},
        {"/tmp", "", 99, "/tmp/KelvaneData.0099.exr"},
        {"/tmp", "", 100, "/tmp/KelvaneData.0100.exr"},
        {"/tmp", "", 999, "/tmp/KelvaneData.0999.exr"},
        {"/tmp", "", 1000, "/tmp/KelvaneData.1000.exr"},
        {"/tmp", "", 1024, "/tmp/KelvaneData.1024.exr"},
        {"/tmp", "", -1, "/tmp/KelvaneData.000-1.exr"},
        {"/tmp", "", -5, "/tmp/KelvaneData.000-5.exr"},
        {"/tmp", "", -10, "/tmp/KelvaneData.000-10.exr"},
        {"/tmp", "", -1000, "/tmp/KelvaneData.000-1000.exr"},
        {"/tmp", "", INT_MIN, "/tmp/KelvaneData.000-2147483648.exr"},
        {"/tmp", "", INT_MAX, "/tmp/KelvaneData.2147483647.exr"},
        {"out", "calm", 12, "out/KelvaneData_calm.0012.exr"},
        {"out/", "", 1, "out//KelvaneData.0001.exr"},
        {"", "", 1, "KelvaneData.0001.exr"},
    };
    for (const Case& c : cases)
    {
        // Old text in the output string must be replaced, not appended to.
        std::string path = "stale";
        buildOutputPath(path, c.folder, c.postfix, c.frame);
        EXPECT_EQ(path, c.path) << c.frame;
    }
    std::string path;
    // The result is 3000 + 13 + 600 + 9 = 3622 characters long, so a fixed buffer of ordinary size
    // would cut it.
    buildOutputPath(path, std::string(3000, 'f'), std::string(600, 'p'), 3);
    EXPECT_EQ(path, std::string(3000, 'f') + "/KelvaneData_" + std::string(600, 'p') + ".0003.exr");
}

TEST_F(FrameMaps, ImageRoundTripsWithTheMapHeader)
{
    // Width and height differ so that swapping them cannot go unnoticed. Each sample is unique:
    // channel 2, row 1, column 3 holds 2013.25, which a 16-bit half could not store exactly, so
    // the comparisons below also show that full floats are kept.
    const int width = 5, height = 3;
    std::vector<float> planes[4];
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                planes[c].push_back(float(c * 1000 + y * 10 + x) + 0.25f);
    const std::string path = folder + "/image.exr";
    std::string error;
    ASSERT_TRUE(writeExrImage(path, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), width,
                              height, error))
        << error;
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"image.exr"});

    MapImage image = readMap(path);
    EXPECT_TRUE(hasMapHeader(image, width, height));
    EXPECT_EQ(image.r, planes[0]);
    EXPECT_EQ(image.g, planes[1]);
    EXPECT_EQ(image.b, planes[2]);
    EXPECT_EQ(image.a, planes[3]);
}

TEST_F(FrameMaps, FailureNamesThePathAndLeavesNothing)
{
    std::vector<float> plane(4, 1.0f);
    // The first path lacks its parent folder; the second has a plain file where the folder should
    // be. Neither can be opened for writing, even by root.
    const std::string cases[] = {folder + "/missing/map.exr", folder + "/plain-file/map.exr"};
    { std::FILE* f = std::fopen((folder + "/plain-file").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    for (const std::string& path : cases)
    {
        std::string error;
        EXPECT_FALSE(writeExrImage(path, plane.data(), plane.data(), plane.data(), plane.data(), 2, 2, error));
        // Position 0 means that the message begins with the path.
        EXPECT_EQ(error.find(path + ": error writing OpenEXR map: "), 0u) << error;
        // The fixed text after the path is 29 characters long, so a size above 30 requires at
        // least two more from the system's message.
        EXPECT_GT(error.size(), path.size() + 30) << "the system's message follows";
    }
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"plain-file"});
}

TEST_F(FrameMaps, ExistingMapIsReplacedWhole)
{
    // The sizes and values differ, so a header or samples surviving from the first map would fail
    // the checks after the second write.
    std::vector<float> one(64 * 64, 1.0f), two(32 * 32, 2.0f);
    const std::string path = folder + "/map.exr";
    std::string error;
    ASSERT_TRUE(writeExrImage(path, one.data(), one.data(), one.data(), one.data(), 64, 64, error)) << error;
    ASSERT_TRUE(writeExrImage(path, two.data(), two.data(), two.data(), two.data(), 32, 32, error)) << error;
    MapImage image = readMap(path);
    EXPECT_TRUE(hasMapHeader(image, 32, 32));
    EXPECT_EQ(image.a, two);
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"map.exr"});
}

TEST_F(FrameMaps, GridPointIJIsColumnIRowJ)
{
    // 16 is one band of rows for the plane filling, 64 several.
    for (const int32_t resolution : {16, 64})
    {
        OceanCore ocean;
        updateSmallOcean(ocean, 1.0f, resolution);
        const int n = ocean.resolution();
        // The buffers and loops below are sized by n, so the test stops if the ocean took another
        // resolution than the one asked for.
        ASSERT_EQ(n, resolution);
        ASSERT_TRUE(ocean.hasDisplacement());
        std::string path, error;
        ASSERT_TRUE(writeFrameMaps(ocean, folder, "t", 5, path, error)) << error;
        EXPECT_EQ(path, folder + "/KelvaneData_t.0005.exr");

        std::vector<float> grid[4];
        // Listed in the order R, G, B, A, to match the planes read from the image.
        const int32_t channels[4] = {OceanChannel::displacementX, OceanChannel::height,
                                     OceanChannel::displacementZ, OceanChannel::foam};
        for (int c = 0; c < 4; ++c)
        {
            grid[c].resize(size_t(n) * n);
            ocean.copyChannel(grid[c].data(), channels[c]);
        }
        MapImage image = readMap(path);
        ASSERT_TRUE(hasMapHeader(image, n, n));
        const std::vector<float>* planes[4] = {&image.r, &image.g, &image.b, &image.a};
        bool asymmetric = false;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                {
                    // The engine stores grid point (i, j) at i * n + j, while the map has it in
                    // column i of row j. With n = 16, point (3, 5) is engine element 53 but sample
                    // 5 * 16 + 3 = 83 of a plane stored row by row.
                    ASSERT_EQ(image.at(*planes[c], i, j), grid[c][size_t(i * n + j)])
                        << "n " << n << " channel " << c << " i " << i << " j " << j;
                    // One unequal mirrored pair in any channel is enough, because a fully
                    // symmetric grid would look the same with rows and columns swapped.
                    asymmetric = asymmetric || grid[c][size_t(i * n + j)] != grid[c][size_t(j * n + i)];
                }
        EXPECT_TRUE(asymmetric) << "the grid must not be symmetric, or the transposition goes unseen";
    }
}

TEST_F(FrameMaps, LongestFileNameIsWrittenAndNoPartialFileStays)
{
    // A file name of 255 bytes, the usual limit: the partial file must not need a longer one.
    const std::string name = std::string(251, 'm') + ".exr";
    // 251 letters and the four of ".exr" make 255, so a temporary name built by adding a suffix to
    // this one would be refused by the file system.
    const std::string path = folder + "/" + name;
    std::vector<float> plane(4, 0.5f);
    std::string error;
    ASSERT_TRUE(writeExrImage(path, plane.data(), plane.data(), plane.data(), plane.data(), 2, 2, error)) << error;
    EXPECT_EQ(filesLeft(), std::vector<std::string>{name});
    EXPECT_EQ(readMap(path).g, plane);
    // A file beside a map that merely looks like a partial one is left alone.
    std::filesystem::remove(path);
    { std::ofstream(folder + "/map.exr.tmp") << "keep"; }
    ASSERT_TRUE(writeExrImage(folder + "/map.exr", plane.data(), plane.data(), plane.data(), plane.data(), 2, 2, error))
        << error;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"map.exr", "map.exr.tmp"}));
}

TEST_F(FrameMaps, WithoutDisplacementOnlyTheHeightIsWritten)
{
    OceanCore ocean;
    updateSmallOcean(ocean, 0.0f);
    ASSERT_EQ(ocean.resolution(), 16);
    // Zero chop must switch displacement off; otherwise the zero checks on the other channels
    // would test nothing.
    ASSERT_FALSE(ocean.hasDisplacement());
    std::string path, error;
    ASSERT_TRUE(writeFrameMaps(ocean, folder, "", 0, path, error)) << error;
    std::vector<float> height(256);
    ocean.copyChannel(height.data(), OceanChannel::height);
    MapImage image = readMap(path);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
        {
            EXPECT_EQ(image.at(image.g, i, j), height[size_t(i * 16 + j)]);
            // Channels without data must hold exact zeros, not whatever the plane's memory
            // contained.
            EXPECT_EQ(image.at(image.r, i, j), 0.0f);
            EXPECT_EQ(image.at(image.b, i, j), 0.0f);
            EXPECT_EQ(image.at(image.a, i, j), 0.0f);
        }
}

TEST_F(FrameMaps, PlanesThatAreNotFiniteAreNamedAndNotWritten)
{
    struct Case
    {
        // A pointer to member lets one table vary different settings; every other setting keeps
        // its default.
        float ConsoleSettings::*setting;
        float value;
        uint32_t nonFinite; // bit 0 R, 1 G, 2 B, 3 A
        const char* message;
    };
    // A huge chop overflows only the foam (a product of displacement slopes),
    // 7e19 to infinities alone, 1e30 to NaN as well; a huge patch overflows everything.
    const Case cases[] = {
        {&ConsoleSettings::wavechop, 1.0f, 0u, ""},
        {&ConsoleSettings::wavechop, 7e19f, 8u, "frame 3: values that are not finite (NaN or infinity) in channel A; "},
        {&ConsoleSettings::wavechop, 1e30f, 8u, "frame 3: values that are not finite (NaN or infinity) in channel A; "},
        {&ConsoleSettings::oceanscale, FLT_MAX, 15u,
         "frame 3: values that are not finite (NaN or infinity) in channels R, G, B, A; "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ConsoleSettings settings;
        setDefaultSettings(settings);
        settings.resolution = 16;
        settings.*c.setting = c.value;
        OceanCore ocean;
        updateOcean(ocean, settings, 0.5f);
        FrameMapPlanes planes(ocean.resolution());
        // The result is a mask of the spoilt planes: 8 is A alone, and 15 = 1 + 2 + 4 + 8 is all
        // four.
        EXPECT_EQ(fillFramePlanes(ocean, planes), c.nonFinite);
        // The finite case stops here. Writing its map would leave a file in the folder, and the
        // emptiness check of the later cases would fail.
        if (c.nonFinite == 0)
            continue;
        std::string path, error;
        EXPECT_FALSE(writeFrameMaps(ocean, folder, "", 3, path, error));
        // The path stored by the refused call is part of the message, so path must be read after
        // the call.
        EXPECT_EQ(error, c.message + path + " is not written");
        EXPECT_TRUE(filesLeft().empty());
    }
}

TEST_F(FrameMaps, EachChannelThatIsNotFiniteIsNamedAlone)
{
    struct Case
    {
        int32_t channel; // the engine's
        uint32_t plane;  // bit 0 R, 1 G, 2 B, 3 A
        const char* name;
    };
    const Case cases[] = {{OceanChannel::displacementX, 1u, "R"},
                          {OceanChannel::height, 2u, "G"},
                          {OceanChannel::displacementZ, 4u, "B"},
                          {OceanChannel::foam, 8u, "A"}};
    // NaN and negative infinity both slip past a test such as x > FLT_MAX, so a check that looks
    // only for large values would fail here.
    for (const Case& c : cases)
        for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad));
            // A new ocean for each case keeps a value spoilt earlier from adding its bit to the
            // mask.
            OceanCore ocean;
            updateSmallOcean(ocean, 1.0f);
            ASSERT_TRUE(ocean.hasDisplacement());
            // One value of one channel spoilt in the engine's own array, at grid point (3, 5).
            const float* array = nullptr;
            // Selects which half of a pair belongs to the channel, since the engine's array
            // interleaves two values per grid point.
            int32_t part = 0;
            ocean.channelArray(c.channel, &array, &part);
            ASSERT_NE(array, nullptr);
            // Point (3, 5) is element 53, so the write goes to index 106 + part. It has to come
            // after the update and before the planes are filled. The neighbour in the pair stays
            // intact, which is why exactly one bit is expected.
            const_cast<float*>(array)[2 * (3 * 16 + 5) + part] = bad;

            FrameMapPlanes planes(ocean.resolution());
            EXPECT_EQ(fillFramePlanes(ocean, planes), c.plane);
            std::string path, error;
            EXPECT_FALSE(writeFrameMaps(ocean, folder, "", 3, path, error));
            EXPECT_EQ(error, std::string("frame 3: values that are not finite (NaN or infinity) in channel ") + c.name +
                                 "; " + path + " is not written");
            EXPECT_TRUE(filesLeft().empty());
        }
}
