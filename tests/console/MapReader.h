/*
 * Loads an EXR file into four float planes and judges its header against the fixed map format.
 * readMap keeps a copy of the header beside the pixels, so hasMapHeader can check it after the
 * file is closed. Its failures name the first group of properties that differs.
 */
#pragma once
// Reads a map back with OpenEXR's own reader, for the tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>

struct MapImage
{
    int width = 0;
    int height = 0;
    Imf::Header header;
    std::vector<float> r, g, b, a; ///< pixel (x, y) is element y * width + x

    /// Channel c of pixel (column x, row y).
    float at(const std::vector<float>& plane, int x, int y) const { return plane[size_t(y) * size_t(width) + size_t(x)]; }
};

inline MapImage readMap(const std::string& path)
{
    MapImage image;
    // The constructor throws when the file is missing or is not valid OpenEXR, so no half-filled
    // image is returned.
    Imf::InputFile file(path.c_str());
    image.header = file.header();
    const Imath::Box2i window = file.header().dataWindow();
    // Window bounds are inclusive: 0 to 63 gives a width of 64.
    image.width = window.max.x - window.min.x + 1;
    image.height = window.max.y - window.min.y + 1;
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<float>* planes[] = {&image.r, &image.g, &image.b, &image.a};
    const char* names[] = {"R", "G", "B", "A"};
    Imf::FrameBuffer frameBuffer;
    for (int c = 0; c < 4; ++c)
    {
        // Two marker values tell failures apart: -12345 remains where the reader wrote nothing,
        // while -999 is what OpenEXR fills in for a channel absent from the file.
        planes[c]->assign(count, -12345.0f);
        // OpenEXR finds a pixel at base + x * xStride + y * yStride in data window coordinates, so
        // passing the plane's start presumes a window with origin (0, 0). For width 64 a row is
        // 256 bytes.
        frameBuffer.insert(names[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(planes[c]->data()), sizeof(float),
                                                sizeof(float) * size_t(image.width), 1, 1, -999.0));
    }
    file.setFrameBuffer(frameBuffer);
    file.readPixels(window.min.y, window.max.y);
    return image;
}

/// The header as the map format fixes it: size, windows, aspect, line order,
/// ZIP, channels A B G R as FLOAT, and no other attribute.
inline ::testing::AssertionResult hasMapHeader(const MapImage& image, int width, int height)
{
    const Imf::Header& h = image.header;
    const Imath::Box2i expected(Imath::V2i(0, 0), Imath::V2i(width - 1, height - 1));
    if (h.dataWindow() != expected || h.displayWindow() != expected)
        return ::testing::AssertionFailure() << "windows";
    if (h.pixelAspectRatio() != 1.0f || h.screenWindowCenter() != Imath::V2f(0, 0) || h.screenWindowWidth() != 1.0f)
        return ::testing::AssertionFailure() << "aspect or screen window";
    if (h.lineOrder() != Imf::INCREASING_Y || h.compression() != Imf::ZIP_COMPRESSION)
        return ::testing::AssertionFailure() << "line order or compression";
    // A channel list iterates in name order, so R, G, B and A come out as ABGR whatever order they
    // were inserted in.
    std::string names;
    for (Imf::ChannelList::ConstIterator c = h.channels().begin(); c != h.channels().end(); ++c)
    {
        names += c.name();
        const Imf::Channel& channel = c.channel();
        if (channel.type != Imf::FLOAT || channel.xSampling != 1 || channel.ySampling != 1 || channel.pLinear)
            return ::testing::AssertionFailure() << "channel " << c.name();
    }
    if (names != "ABGR")
        return ::testing::AssertionFailure() << "channels " << names;
    int attributes = 0;
    for (Imf::Header::ConstIterator i = h.begin(); i != h.end(); ++i)
        ++attributes;
    // The eight are the channel list, compression, line order, both windows, pixel aspect ratio,
    // and screen window centre and width. A ninth attribute fails the check.
    if (attributes != 8)
        return ::testing::AssertionFailure() << attributes << " attributes";
    return ::testing::AssertionSuccess();
}
