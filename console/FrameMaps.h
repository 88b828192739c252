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

/// Copies the engine's grid into the planes, transposed: grid point (i, j) goes
/// to column i, row j; R, B and A are 0 when the ocean has no displacement.
/// planes.size must equal ocean.resolution(); throws std::bad_alloc.
void fillFramePlanes(const OceanCore& ocean, FrameMapPlanes& planes);

/// Folder, the platform separator, "KelvaneData" or "KelvaneData_<postfix>",
/// ".", the frame padded with zeros to four digits (0042, 000-5), ".exr".
void buildOutputPath(std::string& path, const std::string& folder, const std::string& postfix, int32_t frame);

/// Writes a ZIP-compressed float R, G, B, A scan-line image; pixel (x, y) of each
/// plane is element y*width + x. The file appears complete or not at all: it is
/// written beside the path and renamed over it at the end. False with a message
/// naming the path on failure.
bool writeExrImage(const std::string& path, const float* r, const float* g, const float* b, const float* a,
                   int width, int height, std::string& error);

/// Writes the map of one frame of an updated engine; path receives its location.
/// False with a message on failure (file system or memory).
bool writeFrameMaps(const OceanCore& ocean, const std::string& folder, const std::string& postfix,
                    int32_t frame, std::string& path, std::string& error);
