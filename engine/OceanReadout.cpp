// OceanCore read-out: channel lookup, whole-grid copy and bicubic sampling.

#include "OceanCore.h"

#include <cmath>
#include <cstring>
#include <limits>

// Reads finished grid values back out of the FFT arrays, as a whole grid or as one interpolated
// point. channelArray turns a channel number into a view of interleaved real and imaginary floats
// plus an offset, and copyChannel and sample then read grid point k at 2 * k + part. Both start
// from a null pointer because an unknown channel leaves it unchanged, and null yields zeros.
// foamRange skips the lookup and scans its array directly.
void OceanCore::channelArray(int32_t channel, const float** array, int32_t* part) const
{
    *part = 0;
    auto floats = [](const fftwf_complex* complexArray) { return reinterpret_cast<const float*>(complexArray); };
    switch (channel)
    {
    case OceanChannel::height: *array = floats(heightField); break;
    case OceanChannel::displacementX: *array = floats(displacementXField); break;
    case OceanChannel::displacementZ: *array = floats(displacementZField); break;
    // The last pass of computeFoam overwrites the derivative fields: jacobianXZ then has the
    // determinant as its real part, and jacobianXX and jacobianZZ each hold one eigenvector, x as
    // real and z as imaginary part.
    case OceanChannel::foam: *array = floats(jacobianXZ); break;
    case OceanChannel::eigenVectorPlusX: *array = floats(jacobianXX); break;
    case OceanChannel::eigenVectorPlusZ: *array = floats(jacobianXX); *part = 1; break;
    case OceanChannel::eigenVectorMinusX: *array = floats(jacobianZZ); break;
    case OceanChannel::eigenVectorMinusZ: *array = floats(jacobianZZ); *part = 1; break;
    case OceanChannel::extraOneReal: *array = floats(extraOne); break;
    case OceanChannel::extraOneImag: *array = floats(extraOne); *part = 1; break;
    case OceanChannel::extraTwoReal: *array = floats(extraTwo); break;
    default: break;
    }
}

void OceanCore::copyChannel(float* destination, int32_t channel) const
{
    const int64_t points = int64_t(gridSize) * gridSize;
    const float* array = nullptr;
    int32_t part = 0;
    channelArray(channel, &array, &part);
    if (points == 0)
        return;
    if (array == nullptr)
    {
        std::memset(destination, 0, sizeof(float) * size_t(points));
        return;
    }
#pragma omp parallel for schedule(static)
    for (int64_t k = 0; k < points; ++k)
        destination[k] = array[2 * k + part];
}

float OceanCore::catmullRom(float t, float p0, float p1, float p2, float p3)
{
    // At t = 1 the p0 and p3 terms cancel and s comes to 2 * p2, so adjoining segments meet.
    float s = 2.0f * p1 + (p2 - p0) * t;
    s = s + ((2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t) * t;
    s = s + (((3.0f * p1 - p0 - 3.0f * p2 + p3) * t) * t) * t;
    return 0.5f * s;
}

float OceanCore::sample(float u, float v, int32_t channel) const
{
    if (gridSize == 0 || !std::isfinite(u) || !std::isfinite(v))
        return 0.0f;
    const float* array = nullptr;
    int32_t part = 0;
    channelArray(channel, &array, &part);
    if (array == nullptr)
        return 0.0f;

    // Both coordinates repeat with period 1; v is read mirrored.
    float wrappedU = std::fmod(u, 1.0f);
    float wrappedV = std::fmod(-v, 1.0f);
    // fmod keeps the sign of its argument: v = 0.25 gives -0.25, then 0.75, so y = 12 when N is
    // 16. A tiny negative can round up to exactly 1, making ix equal N, which wrapIndex folds back
    // to 0.
    if (!(wrappedU >= 0.0f))
        wrappedU = wrappedU + 1.0f;
    if (!(wrappedV >= 0.0f))
        wrappedV = wrappedV + 1.0f;

    const float size = float(gridSize);
    const float x = wrappedU * size;
    const float y = wrappedV * size;
    // x and y lie in [0, N], so the conversions are in range.
    const int32_t ix = int32_t(std::floor(x));
    const int32_t iy = int32_t(std::floor(y));
    const float fx = x - float(ix);
    const float fy = y - float(iy);

    const int64_t n = gridSize;
    // The mask wraps correctly only because N is a power of two: with N = 16, ix = 0 takes rows
    // 15, 0, 1 and 2.
    int64_t rows[4];
    for (int d = 0; d < 4; ++d)
        rows[d] = int64_t(wrapIndex(ix + d - 1)) * n;
    const int32_t c0 = wrapIndex(iy);
    const int32_t columns[4] = {wrapIndex(c0 - 1), c0, wrapIndex(c0 + 1), wrapIndex(c0 + 2)};

    auto at = [&](int64_t k) { return array[2 * k + part]; };
    float values[4];
    for (int d = 0; d < 4; ++d)
    {
        const int64_t c = columns[d];
        values[d] = catmullRom(fx, at(rows[0] + c), at(rows[1] + c), at(rows[2] + c), at(rows[3] + c));
    }
    return catmullRom(fy, values[0], values[1], values[2], values[3]);
}

void OceanCore::foamRange(float* minimum, float* maximum) const
{
    *minimum = std::numeric_limits<float>::max();
    *maximum = -std::numeric_limits<float>::max();
    // Without a foam array the range stays inverted, with minimum above maximum.
    if (jacobianXZ == nullptr)
        return;
    const int64_t points = int64_t(gridSize) * gridSize;
    for (int64_t k = 0; k < points; ++k)
    {
        const float value = jacobianXZ[k][0];
        if (value > *maximum)
            *maximum = value;
        if (!(value >= *minimum))
            *minimum = value;
    }
}
