#pragma once
// One OpenEXR object-space vector-displacement map per frame: R, G, B the x
// displacement, height and z displacement, A the raw foam (Jacobian determinant).

#include <cstdint>
#include <string>

#include <OpenEXR/ImfArray.h>

class OceanCore;

/// Separator between the output folder and the file name.
#ifdef _WIN32
constexpr char pathSeparator = '\\';
#else
constexpr char pathSeparator = '/';
#endif

/// The four image planes of one map, N by N floats each, stored row after row.
struct FrameMapPlanes
{
    /// Makes four planes of size by size pixels (contents undefined); throws std::bad_alloc.
    explicit FrameMapPlanes(int32_t size);

    int32_t size;
    Imf::Array2D<float> r; ///< x displacement
    Imf::Array2D<float> g; ///< height
    Imf::Array2D<float> b; ///< z displacement
    Imf::Array2D<float> a; ///< foam
};

/// Copies the grid transposed (point (i, j) to column i, row j); R, B and A stay 0 when the ocean has no
/// displacement. Returns the planes holding NaN or an infinity: bit 0 R, 1 G, 2 B, 3 A (0 when all are finite).
/// planes.size == ocean.resolution(); may throw std::bad_alloc.
uint32_t fillFramePlanes(const OceanCore& ocean, FrameMapPlanes& planes);

/// Folder, separator, "KelvaneData" or "KelvaneData_<postfix>", ".", the frame padded to four digits (0042, 000-5),
/// ".exr"; an empty folder gives the name alone (the current folder).
void buildOutputPath(std::string& path, const std::string& folder, const std::string& postfix, int32_t frame);

/// Writes a ZIP float R, G, B, A image (pixel (x, y) at y*width + x), whole or not at all; false with a message
/// naming the path, and the partial file too when it could not be removed. Written to a partial file
/// ".kelvane-XXXXXX" in the same folder, flushed to disk and renamed over the path when complete, so that a failure
/// or an interruption (SIGINT, SIGTERM, SIGHUP) leaves neither a truncated map nor a damaged earlier one. Main
/// thread only (the partial file is published for the interruption handler).
bool writeExrImage(const std::string& path, const float* r, const float* g, const float* b, const float* a,
                   int width, int height, std::string& error);

/// Writes the map of one frame of an updated engine into path; false with a message on a file or memory failure,
/// or when a plane holds a value that is not finite (then nothing is written).
bool writeFrameMaps(const OceanCore& ocean, const std::string& folder, const std::string& postfix,
                    int32_t frame, std::string& path, std::string& error);
