#include "FrameMaps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfThreading.h>

#include "Log.h"
#include "OceanCore.h"

FrameMapPlanes::FrameMapPlanes(int32_t size) : size(size), r(size, size), g(size, size), b(size, size), a(size, size)
{
}

void fillFramePlanes(const OceanCore& ocean, FrameMapPlanes& planes)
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
    // Each thread takes a contiguous run of grid rows i and writes only image
    // columns i of each plane, so no two iterations touch the same pixel. The
    // rows go in bands of 16: a band's pixels in one image row fill one cache
    // line, instead of every write of a column landing on a line of its own.
    constexpr int32_t band = 16;
    const int32_t bands = (n + band - 1) / band;
#pragma omp parallel for schedule(static)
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
                g[row + size_t(i)] = height[k];
                r[row + size_t(i)] = displaced ? displacementX[k] : 0.0f;
                b[row + size_t(i)] = displaced ? displacementZ[k] : 0.0f;
                a[row + size_t(i)] = displaced ? foam[k] : 0.0f;
            }
        }
    }
}

void buildOutputPath(std::string& path, const std::string& folder, const std::string& postfix, int32_t frame)
{
    const char* zeros = frame < 10 ? "000" : frame < 100 ? "00" : frame < 1000 ? "0" : "";
    char number[32];
    std::snprintf(number, sizeof number, "%s%d", zeros, int(frame));
    path = folder;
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

// Creates a uniquely named empty file in the map's folder. The name is short, so
// that a map name at the file system's length limit still fits, and unique, so
// that neither another run nor a user's file is overwritten.
bool createPartialFile(const std::string& path, std::string& partial)
{
    const std::string::size_type separator = path.find_last_of(pathSeparator);
    partial = (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)) + ".kelvane-XXXXXX";
    const int descriptor = mkstemp(&partial[0]);
    if (descriptor < 0)
        return false;
    // mkstemp makes the file private; the map gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    const bool permitted = fchmod(descriptor, 0666 & ~mask) == 0;
    const int code = errno;
    close(descriptor);
    if (!permitted)
    {
        std::remove(partial.c_str());
        errno = code;
        return false;
    }
    return true;
}
} // namespace

bool writeExrImage(const std::string& path, const float* r, const float* g, const float* b, const float* a,
                   int width, int height, std::string& error)
{
    // Written beside the final name and renamed over it only when complete, so
    // a failure leaves neither a truncated map nor a damaged earlier one.
    std::string partial;
    if (!createPartialFile(path, partial))
    {
        error = writeError(path, std::strerror(errno));
        return false;
    }
    std::ofstream stream(partial, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream)
    {
        error = writeError(path, std::strerror(errno));
        std::remove(partial.c_str());
        return false;
    }

    try
    {
        Imf::Header header(width, height, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y,
                           Imf::ZIP_COMPRESSION);
        header.channels().insert("R", Imf::Channel(Imf::FLOAT, 1, 1, false));
        header.channels().insert("G", Imf::Channel(Imf::FLOAT, 1, 1, false));
        header.channels().insert("B", Imf::Channel(Imf::FLOAT, 1, 1, false));
        header.channels().insert("A", Imf::Channel(Imf::FLOAT, 1, 1, false));

        Imf::StdOFStream exrStream(stream, partial.c_str());
        {
            Imf::OutputFile file(exrStream, header, Imf::globalThreadCount());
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
    }
    catch (const std::exception& exception)
    {
        stream.close();
        std::remove(partial.c_str());
        error = writeError(path, exception.what());
        return false;
    }

    // Errors while the library completed the file show only in the stream state.
    errno = 0;
    stream.flush();
    stream.close();
    if (stream.fail())
    {
        int code = errno;
        std::remove(partial.c_str());
        error = writeError(path, code ? std::strerror(code) : "the file could not be completed");
        return false;
    }

    std::error_code renameError;
    std::filesystem::rename(partial, path, renameError);
    if (renameError)
    {
        std::remove(partial.c_str());
        error = writeError(path, renameError.message());
        return false;
    }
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
        fillFramePlanes(ocean, planes);
        return writeExrImage(path, planes.r[0], planes.g[0], planes.b[0], planes.a[0], n, n, error);
    }
    catch (const std::bad_alloc&)
    {
        error = formatText("%s: not enough memory for the %dx%d map", path.c_str(), int(n), int(n));
        return false;
    }
}
