#include "FrameMaps.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfThreading.h>

#include "DescriptorStream.h"
#include "Interruption.h"
#include "Log.h"
#include "OceanCore.h"

FrameMapPlanes::FrameMapPlanes(int32_t size) : size(size), r(size, size), g(size, size), b(size, size), a(size, size)
{
}

namespace
{
// 1 for NaN and the infinities, 0 for every finite value; a plain comparison,
// so the check adds no branch to the filling loop.
inline uint32_t notFinite(float value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max() ? 0u : 1u;
}
} // namespace

uint32_t fillFramePlanes(const OceanCore& ocean, FrameMapPlanes& planes)
{
    const int32_t n = planes.size;
    const size_t count = size_t(n) * size_t(n);
    const bool displaced = ocean.hasDisplacement();

    // The engine's own row-major order first; the transposition happens once, below.
    std::unique_ptr<float[]> height(new float[count]);
    std::unique_ptr<float[]> displacementX, displacementZ, foam;
    ocean.copyChannel(height.get(), OceanChannel::height);
    if (displaced)
    {
        displacementX.reset(new float[count]);
        displacementZ.reset(new float[count]);
        foam.reset(new float[count]);
        ocean.copyChannel(displacementX.get(), OceanChannel::displacementX);
        ocean.copyChannel(displacementZ.get(), OceanChannel::displacementZ);
        ocean.copyChannel(foam.get(), OceanChannel::foam);
    }

    float* r = planes.r[0];
    float* g = planes.g[0];
    float* b = planes.b[0];
    float* a = planes.a[0];
    uint32_t nonFinite = 0;
    // Each thread takes a contiguous run of grid rows i and writes only image
    // columns i of each plane, so no two iterations touch the same pixel. The
    // rows go in bands of 16: a band's pixels in one image row fill one cache
    // line, instead of every write of a column landing on a line of its own.
    // Every value is screened as it passes, so no second pass reads the planes.
    constexpr int32_t band = 16;
    const int32_t bands = (n + band - 1) / band;
#pragma omp parallel for schedule(static) reduction(| : nonFinite)
    for (int32_t bandIndex = 0; bandIndex < bands; ++bandIndex)
    {
        const int32_t first = bandIndex * band;
        const int32_t last = first + band < n ? first + band : n;
        for (int32_t j = 0; j < n; ++j)
        {
            const size_t row = size_t(j) * size_t(n);
            for (int32_t i = first; i < last; ++i)
            {
                const size_t k = size_t(i) * size_t(n) + size_t(j);
                const float x = displaced ? displacementX[k] : 0.0f;
                const float y = height[k];
                const float z = displaced ? displacementZ[k] : 0.0f;
                const float w = displaced ? foam[k] : 0.0f;
                r[row + size_t(i)] = x;
                g[row + size_t(i)] = y;
                b[row + size_t(i)] = z;
                a[row + size_t(i)] = w;
                nonFinite |= notFinite(x) | notFinite(y) << 1 | notFinite(z) << 2 | notFinite(w) << 3;
            }
        }
    }
    return nonFinite;
}

void buildOutputPath(std::string& path, const std::string& folder, const std::string& postfix, int32_t frame)
{
    const char* zeros = frame < 10 ? "000" : frame < 100 ? "00" : frame < 1000 ? "0" : "";
    char number[32];
    std::snprintf(number, sizeof number, "%s%d", zeros, int(frame));
    // An empty folder is the current one: the name alone, never a file in the root folder.
    path = folder;
    if (!folder.empty())
        path += pathSeparator;
    path += postfix.empty() ? std::string("KelvaneData") : "KelvaneData_" + postfix;
    path += '.';
    path += number;
    path += ".exr";
}

namespace
{
std::string writeError(const std::string& path, const std::string& message)
{
    return path + ": error writing OpenEXR map: " + message;
}

// The folder part of a path with its separator ("out/" of "out/a.exr"); empty
// for a name alone, which lies in the current folder.
std::string folderPrefixOf(const std::string& path)
{
    const std::string::size_type separator = path.find_last_of(pathSeparator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Makes the rename itself durable. Best effort: some file systems cannot sync
// a folder, and the map is complete in any case.
void syncFolderOf(const std::string& path)
{
    const std::string prefix = folderPrefixOf(path);
    const int descriptor = open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0)
    {
        fsync(descriptor);
        close(descriptor);
    }
}
} // namespace

bool writeExrImage(const std::string& path, const float* r, const float* g, const float* b, const float* a,
                   int width, int height, std::string& error)
{
    // Written to a partial file beside the final name (".kelvane-XXXXXX") and
    // renamed over it only when complete and on disk, so a failure, an
    // interruption or a power loss leaves neither a truncated map nor a damaged
    // earlier one. The name is short, so that a map name at the file system's
    // length limit still fits, and unique, so that neither another run nor a
    // user's file is overwritten.
    std::string partial = folderPrefixOf(path) + ".kelvane-XXXXXX";
    const int descriptor = createPartialFile(partial);
    if (descriptor < 0)
    {
        error = writeError(path, std::strerror(errno));
        return false;
    }
    bool descriptorOpen = true;
    auto fail = [&](const std::string& message) {
        if (descriptorOpen)
            close(descriptor);
        error = writeError(path, message);
        if (const int code = removePartialFile())
            error += formatText("; the partial map %s could not be removed: %s", partial.c_str(), std::strerror(code));
        return false;
    };

    // The bytes go through the descriptor that is synced below: POSIX promises
    // the flush only for data written through that file.
    DescriptorStream stream(descriptor, partial.c_str());
    try
    {
        Imf::Header header(width, height, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y,
                           Imf::ZIP_COMPRESSION);
        header.channels().insert("R", Imf::Channel(Imf::FLOAT, 1, 1, false));
        header.channels().insert("G", Imf::Channel(Imf::FLOAT, 1, 1, false));
        header.channels().insert("B", Imf::Channel(Imf::FLOAT, 1, 1, false));
        header.channels().insert("A", Imf::Channel(Imf::FLOAT, 1, 1, false));

        {
            Imf::OutputFile file(stream, header, Imf::globalThreadCount());
            const size_t xStride = sizeof(float);
            const size_t yStride = sizeof(float) * size_t(width);
            Imf::FrameBuffer frameBuffer;
            frameBuffer.insert("R", Imf::Slice(Imf::FLOAT, (char*)r, xStride, yStride, 1, 1, 0.0));
            frameBuffer.insert("G", Imf::Slice(Imf::FLOAT, (char*)g, xStride, yStride, 1, 1, 0.0));
            frameBuffer.insert("B", Imf::Slice(Imf::FLOAT, (char*)b, xStride, yStride, 1, 1, 0.0));
            frameBuffer.insert("A", Imf::Slice(Imf::FLOAT, (char*)a, xStride, yStride, 1, 1, 0.0));
            file.setFrameBuffer(frameBuffer);
            file.writePixels(height);
        } // the file's end writes the line offsets; the library swallows errors there
        if (!stream.failure().empty())
            return fail(stream.failure());
    }
    catch (const std::exception& exception)
    {
        // The library wraps the stream's message in words of its own; the
        // stream's names the file and the cause.
        if (interruption() != 0)
            return fail("the run was interrupted");
        return fail(stream.failure().empty() ? std::string(exception.what()) : stream.failure());
    }

    // An interruption while the library completed the file, or after it did.
    if (interruption() != 0)
        return fail("the run was interrupted");
    if (fsync(descriptor) != 0)
        return fail(std::strerror(errno));
    descriptorOpen = false;
    if (close(descriptor) != 0)
        return fail(std::strerror(errno));
    if (const int code = renamePartialFile(path))
        return fail(std::strerror(code));
    syncFolderOf(path);
    return true;
}

bool writeFrameMaps(const OceanCore& ocean, const std::string& folder, const std::string& postfix,
                    int32_t frame, std::string& path, std::string& error)
{
    const int32_t n = ocean.resolution();
    buildOutputPath(path, folder, postfix, frame);
    try
    {
        FrameMapPlanes planes(n);
        if (const uint32_t nonFinite = fillFramePlanes(ocean, planes))
        {
            // Extreme settings can overflow the ocean; such a map is garbage, and an
            // earlier map of the same name is better kept than replaced by it.
            std::string channels;
            for (uint32_t c = 0; c < 4; ++c)
                if (nonFinite & (1u << c))
                    channels += std::string(channels.empty() ? "" : ", ") + "RGBA"[c];
            error = formatText("frame %d: values that are not finite (NaN or infinity) in channel%s %s; %s is not "
                               "written",
                               int(frame), channels.size() > 1 ? "s" : "", channels.c_str(), path.c_str());
            return false;
        }
        return writeExrImage(path, planes.r[0], planes.g[0], planes.b[0], planes.a[0], n, n, error);
    }
    catch (const std::bad_alloc&)
    {
        error = formatText("%s: not enough memory for the %dx%d map", path.c_str(), int(n), int(n));
        return false;
    }
}
