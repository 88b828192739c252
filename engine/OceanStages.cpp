// OceanCore evaluation stages: random draws, spectrum, and the time-dependent
// height, displacement and foam fields.

#include "OceanCore.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "PowerBySquaring.h"
#include "RandomVariates.h"
#include "functionLib.h"

namespace
{
constexpr float gravity = 9.80665f;
constexpr float twoPi = 6.2831855f;

// Truncation toward zero to a signed 32-bit integer; out-of-range values
// saturate and NaN gives 0.
int32_t truncateSaturated(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// +1 where i + j is even, -1 where it is odd: the inverse transform of a
// spectrum centred on the grid comes out with alternating signs.
float checkerboardSign(int64_t i, int64_t j)
{
    return ((i + j) & 1) == 0 ? 1.0f : -1.0f;
}
} // namespace

int32_t OceanCore::waveVectorId(float x, float z)
{
    if (z == 0.0f || x == 0.0f)
        return 1;
    const float r2 = z * z + x * x;
    const float r = std::sqrt(r2);
    float a = radiansToDegrees(std::acos(x / r));
    if (a > 180.0f)
        a = 360.0f - a;
    const float v = r2 + r * a + 0.5f;
    if (a == 0.0f)
        return truncateSaturated(r2);
    // A wave vector and its mirror in the x axis share v; the upper half
    // plane counts down from the largest 32-bit value.
    const int32_t floorV = truncateSaturated(std::floor(v));
    if (z > 0.0f)
        return 2147483647 - floorV;
    return floorV;
}

void OceanCore::drawGaussianPairs()
{
    if (!surfaceArraysAllocated)
        return;
    const int32_t n = gridSize;
    const int32_t start = (-n) / 2 - (n - 1) / 2;
    const uint32_t seedBits = uint32_t(seed);

#pragma omp parallel for schedule(static)
    for (int32_t i = 0; i < n; ++i)
    {
        for (int32_t j = 0; j < n; ++j)
        {
            const size_t p = size_t(i) * size_t(n) + size_t(j);
            const int32_t indexX = start + 2 * i;
            const int32_t indexZ = start + 2 * j;
            waveIndexX[p] = indexX;
            waveIndexZ[p] = indexZ;
            const int32_t id = waveVectorId(float(indexX), float(indexZ));
            // The seed sum wraps in 32 bits: upper-half-plane identities lie
            // just below the largest 32-bit value.
            RandomVariates variates(int32_t(seedBits + uint32_t(id)));
            gaussianA[p] = float(variates.normal(0.0, 1.0));
            gaussianB[p] = float(variates.normal(0.0, 1.0));
        }
    }
    randomDrawsDirty = false;
}

void OceanCore::buildSpectrum()
{
    const float dk = twoPi / oceanScale;
    // Largest wave that the wind sustains, L = V^2 / g.
    const float L = velocity * velocity / gravity;
    const float L2 = L * L;
    const float cw = std::cos(windDir);
    const float sw = std::sin(windDir);
    const float omega0 = twoPi / repeatTime;
    // A repeat time of 0 (or one so small that the loop frequency overflows)
    // exceeds every wave frequency: every omega is 0 and the surface stands still.
    const bool frozen = std::isinf(omega0);
    const bool dampOn = damp > 0.0f;
    const int64_t points = int64_t(gridSize) * gridSize;

#pragma omp parallel for schedule(static)
    for (int64_t p = 0; p < points; ++p)
    {
        const float kx = float(waveIndexX[p]) * dk;
        const float kz = float(waveIndexZ[p]) * dk;
        waveNumberX[p] = kx;
        waveNumberZ[p] = kz;
        // The indices are odd, so k^2 is never 0.
        const float k2 = kx * kx + kz * kz;
        const float ik = 1.0f / std::sqrt(k2);
        const float c = kx * ik * cw + kz * ik * sw;

        // Phillips spectrum with a directional factor |k.w|^windAlign and a
        // small-wave cutoff.
        float P = std::exp(-1.0f / (L2 * k2));
        P = P * powerBySquaring(c, uint32_t(windAlign));
        P = P / (k2 * k2);
        float A = std::sqrt(P * std::exp(-k2 * cutoff));
        if (dampOn && c < 0.0f)
            A = A * (1.0f - damp);

        // Dispersion with finite depth and surface tension:
        // w^2 = g k tanh(k d) (1 + k^2 s^2).
        float w = (gravity / ik) * std::tanh(std::sqrt(k2) * oceanDepth);
        w = w * (1.0f + k2 * surfaceTension * surfaceTension);
        w = std::sqrt(w);
        // Whole multiples of the loop frequency make the surface repeat.
        w = frozen ? 0.0f : float(truncateSaturated(w / omega0)) * omega0;
        omega[p] = w;

        h0Real[p] = 0.70710677f * gaussianA[p] * A;
        h0Imag[p] = 0.70710677f * gaussianB[p] * A;
    }

    appendStatus("[Kelvane Core] Finished initializing all ocean data");
    spectrumDirty = false;
}

void OceanCore::computeHeight()
{
    const float t = waveSpeed * time;
    const int64_t n = gridSize;
    const int64_t points = n * n;

#pragma omp parallel for schedule(static)
    for (int64_t p = 0; p < points; ++p)
    {
        // h(t) = h0(k) e^(-iwt) + h0(-k) e^(+iwt); -k is the mirrored point.
        const int64_t m = points - 1 - p;
        const float a = h0Real[p];
        const float b = h0Imag[p];
        const float c = h0Real[m];
        const float d = h0Imag[m];
        const float cs = std::cos(omega[p] * t);
        const float sn = std::sin(omega[p] * t);
        htReal[p] = a * cs + b * sn + c * cs - d * sn;
        htImag[p] = -a * sn + b * cs + c * sn + d * cs;
        heightField[p][0] = htReal[p];
        heightField[p][1] = htImag[p];
    }

    fftwf_execute(heightPlan);

#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < n; ++i)
    {
        for (int64_t j = 0; j < n; ++j)
            heightField[i * n + j][0] *= checkerboardSign(i, j) * waveHeight;
    }
}

void OceanCore::computeDisplacement()
{
    const int64_t n = gridSize;
    const int64_t points = n * n;

#pragma omp parallel for schedule(static)
    for (int64_t p = 0; p < points; ++p)
    {
        // -i (k / |k|) h(t) per horizontal axis.
        const float kx = waveNumberX[p];
        const float kz = waveNumberZ[p];
        const float k = std::sqrt(kx * kx + kz * kz);
        const float ux = kx / k;
        const float uz = kz / k;
        displacementXField[p][0] = htImag[p] * ux;
        displacementXField[p][1] = -htReal[p] * ux;
        displacementZField[p][0] = htImag[p] * uz;
        displacementZField[p][1] = -htReal[p] * uz;
    }

    fftwf_execute(displacementXPlan);
    fftwf_execute(displacementZPlan);

#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < n; ++i)
    {
        for (int64_t j = 0; j < n; ++j)
        {
            const float s = chopAmount * checkerboardSign(i, j) * -1.0f;
            displacementXField[i * n + j][0] *= s;
            displacementZField[i * n + j][0] *= s;
        }
    }
}

void OceanCore::computeFoam()
{
    const int64_t n = gridSize;
    const int64_t points = n * n;

#pragma omp parallel for schedule(static)
    for (int64_t p = 0; p < points; ++p)
    {
        // Spectra of the derivatives of the horizontal displacement.
        const float kx = waveNumberX[p];
        const float kz = waveNumberZ[p];
        const float ik = 1.0f / std::sqrt(kx * kx + kz * kz);
        const float fxx = kx * kx * ik;
        const float fzz = kz * kz * ik;
        const float fxz = kx * kz * ik;
        jacobianXX[p][0] = htReal[p] * fxx;
        jacobianXX[p][1] = htImag[p] * fxx;
        jacobianZZ[p][0] = htReal[p] * fzz;
        jacobianZZ[p][1] = htImag[p] * fzz;
        jacobianXZ[p][0] = htReal[p] * fxz;
        jacobianXZ[p][1] = htImag[p] * fxz;
    }

    fftwf_execute(jacobianXXPlan);
    fftwf_execute(jacobianZZPlan);
    fftwf_execute(jacobianXZPlan);

#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < n; ++i)
    {
        for (int64_t j = 0; j < n; ++j)
        {
            const int64_t p = i * n + j;
            const float s = -chopAmount * checkerboardSign(i, j);
            jacobianXX[p][0] = jacobianXX[p][0] * s + 1.0f;
            jacobianZZ[p][0] = jacobianZZ[p][0] * s + 1.0f;
            jacobianXZ[p][0] = jacobianXZ[p][0] * s;
        }
    }

#pragma omp parallel for schedule(static)
    for (int64_t p = 0; p < points; ++p)
    {
        // Eigen decomposition of the symmetric 2 x 2 Jacobian.
        const float jxx = jacobianXX[p][0];
        const float jzz = jacobianZZ[p][0];
        const float jxz = jacobianXZ[p][0];
        const float q = 0.5f * std::sqrt((jxx - jzz) * (jxx - jzz) + 4.0f * (jxz * jxz));
        const float lambdaPlus = 0.5f * (jxx + jzz) + q;
        const float lambdaMinus = 0.5f * (jxx + jzz) - q;
        const float ePlus = (lambdaPlus - jxx) / jxz;
        const float eMinus = (lambdaMinus - jxx) / jxz;
        const float sPlus = std::sqrt(1.0f + ePlus * ePlus);
        const float sMinus = std::sqrt(1.0f + eMinus * eMinus);
        float plusX = 1.0f / sPlus;
        float plusZ = ePlus / sPlus;
        float minusX = 1.0f / sMinus;
        float minusZ = eMinus / sMinus;
        if (jxz == 0.0f || !std::isfinite(plusZ) || !std::isfinite(minusZ) || !std::isfinite(plusX)
            || !std::isfinite(minusX))
        {
            // Diagonal (or degenerate) Jacobian: the coordinate axes are its
            // eigenvectors, the larger eigenvalue's first.
            const bool xLarger = jxx >= jzz;
            plusX = xLarger ? 1.0f : 0.0f;
            plusZ = xLarger ? 0.0f : 1.0f;
            minusX = xLarger ? 0.0f : 1.0f;
            minusZ = xLarger ? 1.0f : 0.0f;
        }
        jacobianXX[p][0] = plusX;
        jacobianXX[p][1] = plusZ;
        jacobianZZ[p][0] = minusX;
        jacobianZZ[p][1] = minusZ;
        jacobianXZ[p][0] = jxx * jzz - jxz * jxz;
    }
}
