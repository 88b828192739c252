// The engine's ocean against a reference evaluated here in double precision
// from the wave model itself: the directional spectrum with its cutoff and
// damping, the finite-depth dispersion relation with surface tension brought
// down to whole multiples of the loop frequency, the time evolution, a naive
// inverse DFT and the Jacobian's eigen decomposition. Only the Gaussian
// deviates come from the engine's random source.
//
// Tolerances follow single precision: every value the engine rounds carries a
// relative error of a few units of eps = 2^-24, so each channel's bound is eps
// times the error that the spectrum's terms can carry into one output point
// (see channelTolerance), and the foam quantities take the spread of the exact
// formulas over the box of their inputs' bounds (see jacobianTolerances).

#include "OceanCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "RandomVariates.h"

namespace
{
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
constexpr double gravity = 9.80665;
constexpr double eps = 1.0 / 16777216.0; // 2^-24, the unit roundoff of single precision

// The engine's 17 inputs, as a host passes them.
struct Ocean
{
    int32_t resolutionExponent;
    int32_t seed;
    float oceanScale, oceanDepth, surfaceTension, velocity, cutoff, windDir;
    int32_t windAlign;
    float damp, waveSpeed, waveHeight, chopAmount, time, repeatTime;
};

// Every spectrum input away from its neutral value: shallow water, surface
// tension, a short cutoff, a strongly aligned and damped wind, chop and foam;
// the last one with inputs that clamp (negative resolution exponent, cutoff
// and alignment), a negative damping that leaves waves against the wind
// undamped, and time running backwards.
const Ocean oceans[] = {
    {0, 7, 60.0f, 4.0f, 0.08f, 9.0f, 40.0f, 35.0f, 2, 0.4f, 1.3f, 80.0f, 4.0f, 3.7f, 150.0f},
    {1, -123456, 120.0f, 12.0f, 0.15f, 15.0f, 25.0f, -110.0f, 1, 0.7f, 0.8f, 120.0f, 2.5f, 11.3f, 75.0f},
    {-1, 2024, 90.0f, 7.0f, 0.05f, 11.0f, -30.0f, 200.0f, -3, -0.5f, -0.9f, 70.0f, 3.0f, 6.1f, 40.0f},
};

// The seed offset of a wave vector with odd integer indices (x, z): from the
// angle of the vector to +x in degrees and its length. Worked in single
// precision because the identity must come out as the exact integer.
int32_t waveIdentity(float x, float z)
{
    if (x == 0.0f || z == 0.0f)
        return 1;
    const float r2 = z * z + x * x;
    const float r = std::sqrt(r2);
    float degrees = std::acos(x / r) * 57.29578f;
    if (degrees > 180.0f)
        degrees = 360.0f - degrees;
    if (degrees == 0.0f)
        return int32_t(r2);
    const int32_t base = int32_t(std::floor(r2 + r * degrees + 0.5f));
    return z > 0.0f ? 2147483647 - base : base;
}

// The two deviates of one wave vector: a fresh source seeded with the seed plus
// the identity, wrapping in 32 bits.
Complex deviates(int32_t seed, int32_t x, int32_t z)
{
    const uint32_t sum = uint32_t(seed) + uint32_t(waveIdentity(float(x), float(z)));
    RandomVariates variates{int32_t(sum)};
    const double a = variates.normal(0.0, 1.0);
    const double b = variates.normal(0.0, 1.0);
    return {a, b};
}

struct Wave
{
    double kx, kz, k;
    double c;     // cosine of the angle between the wave vector and the wind
    double omega; // quantised angular frequency
    Complex h0;   // initial amplitude
    double relativeError; // bound of the engine's relative error in its h(t) term, in units of eps
};

// The quotient omega / omega0 as the engine forms it in single precision;
// used only where the exact quotient lies within rounding of a whole number,
// so that the truncation lands on the same side.
float singlePrecisionQuotient(const Ocean& o, int32_t x, int32_t z)
{
    const float dk = 6.2831855f / std::max(o.oceanScale, 1e-6f);
    const float kx = float(x) * dk;
    const float kz = float(z) * dk;
    const float k2 = kx * kx + kz * kz;
    const float ik = 1.0f / std::sqrt(k2);
    float w = (9.80665f / ik) * std::tanh(std::sqrt(k2) * std::max(o.oceanDepth, 1e-6f));
    w = w * (1.0f + k2 * o.surfaceTension * o.surfaceTension);
    w = std::sqrt(w);
    return w / (6.2831855f / o.repeatTime);
}

Wave wave(const Ocean& o, int32_t x, int32_t z)
{
    const double patch = std::max(double(o.oceanScale), 1e-6);
    const double depth = std::max(double(o.oceanDepth), 1e-6);
    const double wind = std::max(double(o.velocity), 1e-6);
    const double cutoff = std::fabs(double(o.cutoff) * 0.01);
    const double windAngle = double(o.windDir) * pi / 180.0;
    const int exponent = std::max(2 * o.windAlign + 2, 2);
    const double damp = std::min(double(o.damp), 1.0);

    Wave w;
    const double dk = 2.0 * pi / patch;
    w.kx = x * dk;
    w.kz = z * dk;
    const double k2 = w.kx * w.kx + w.kz * w.kz;
    w.k = std::sqrt(k2);
    w.c = (w.kx * std::cos(windAngle) + w.kz * std::sin(windAngle)) / w.k;

    // Phillips spectrum: exp(-1 / (kL)^2) / k^4 with L = V^2 / g the largest
    // wave the wind sustains, a directional factor c^exponent and the cutoff
    // exp(-k^2 l^2) against the smallest waves.
    const double L = wind * wind / gravity;
    const double phillips = std::exp(-1.0 / (L * L * k2)) * std::pow(w.c, exponent) / (k2 * k2);
    double amplitude = std::sqrt(phillips * std::exp(-k2 * cutoff));
    if (damp > 0.0 && w.c < 0.0)
        amplitude *= 1.0 - damp;
    w.h0 = deviates(o.seed, x, z) * amplitude / std::sqrt(2.0);

    // Dispersion over finite depth with surface tension:
    // omega^2 = g k tanh(k d) (1 + k^2 s^2).
    const double omega = std::sqrt(gravity * w.k * std::tanh(w.k * depth) *
                                   (1.0 + k2 * double(o.surfaceTension) * double(o.surfaceTension)));
    const double omega0 = 2.0 * pi / double(o.repeatTime);
    double quotient = omega / omega0;
    if (std::fabs(quotient - std::nearbyint(quotient)) < 1e-5 * std::max(1.0, quotient))
        quotient = singlePrecisionQuotient(o, x, z);
    w.omega = std::trunc(quotient) * omega0;

    // The amplitude is about a dozen rounded operations (2 eps each); the
    // exponentials carry their argument's relative error; near c = 0 the
    // directional factor loses the relative accuracy of c.
    const double t = double(o.waveSpeed) * double(o.time);
    w.relativeError = 24.0 + 4.0 * (1.0 / (L * L * k2) + k2 * cutoff) + 4.0 * std::fabs(w.omega * t);
    if (w.c != 0.0)
        w.relativeError += 2.0 * exponent / std::fabs(w.c);
    return w;
}

// One real N x N field as the engine's channels hold it: row i, column j.
struct Field
{
    std::vector<double> value;
    std::vector<double> tolerance;
};

// Checkerboard sign of grid point (i, j): the spectrum is centred on the grid.
double sign(int32_t i, int32_t j)
{
    return ((i + j) % 2 == 0) ? 1.0 : -1.0;
}

// scale * sign(i, j) * Re(sum over (a, b) of S[a][b] e^(+2 pi i (a i + b j) / N)),
// the unnormalised inverse DFT, and its tolerance: the spectrum's own error
// bound summed over the terms, plus 4 eps per butterfly stage of the FFT
// (log2 N^2 stages) on the sum of magnitudes.
Field inverseTransform(int32_t n, const std::vector<Complex>& spectrum, const std::vector<double>& termError,
                       double scale, double offset)
{
    std::vector<Complex> twiddle(static_cast<size_t>(n));
    for (int32_t m = 0; m < n; ++m)
        twiddle[size_t(m)] = std::polar(1.0, 2.0 * pi * m / n);

    double magnitude = 0.0, error = 0.0;
    for (size_t p = 0; p < spectrum.size(); ++p)
    {
        magnitude += std::abs(spectrum[p]);
        error += std::abs(spectrum[p]) * termError[p];
    }
    const double stages = 2.0 * std::log2(double(n));
    const double tolerance = std::fabs(scale) * eps * (error + 4.0 * stages * magnitude) + 2.0 * eps * std::fabs(offset);

    Field field;
    field.value.resize(size_t(n) * n);
    field.tolerance.assign(size_t(n) * n, tolerance);
    for (int32_t i = 0; i < n; ++i)
    {
        for (int32_t j = 0; j < n; ++j)
        {
            Complex sum = 0.0;
            for (int32_t a = 0; a < n; ++a)
                for (int32_t b = 0; b < n; ++b)
                    sum += spectrum[size_t(a) * n + b] * twiddle[size_t((a * i + b * j) % n)];
            field.value[size_t(i) * n + j] = offset + scale * sign(i, j) * sum.real();
        }
    }
    return field;
}

// The Jacobian's derived quantities: determinant and the unit eigenvectors
// (1, e) / |(1, e)| of the larger and of the smaller eigenvalue.
struct Foam
{
    double determinant, plusX, plusZ, minusX, minusZ;
};

Foam decompose(double jxx, double jzz, double jxz)
{
    const double half = 0.5 * std::sqrt((jxx - jzz) * (jxx - jzz) + 4.0 * jxz * jxz);
    const double larger = 0.5 * (jxx + jzz) + half;
    const double smaller = 0.5 * (jxx + jzz) - half;
    const double ePlus = (larger - jxx) / jxz;
    const double eMinus = (smaller - jxx) / jxz;
    const double sPlus = std::sqrt(1.0 + ePlus * ePlus);
    const double sMinus = std::sqrt(1.0 + eMinus * eMinus);
    return {jxx * jzz - jxz * jxz, 1.0 / sPlus, ePlus / sPlus, 1.0 / sMinus, eMinus / sMinus};
}

// Tolerances of the derived quantities: the largest change of the exact
// formulas over the corners of the box of the entries' bounds (the entries'
// own bounds widened by the rounding of the decomposition's single-precision
// steps), plus a few units of their own rounding.
Foam jacobianTolerances(double jxx, double jzz, double jxz, double dxx, double dzz, double dxz)
{
    const double own = 8.0 * eps * (std::fabs(jxx) + std::fabs(jzz) + std::fabs(jxz));
    dxx += own;
    dzz += own;
    dxz += own;
    const Foam centre = decompose(jxx, jzz, jxz);
    Foam spread{0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Foam f = decompose(jxx + ((corner & 1) ? dxx : -dxx), jzz + ((corner & 2) ? dzz : -dzz),
                                 jxz + ((corner & 4) ? dxz : -dxz));
        spread.determinant = std::max(spread.determinant, std::fabs(f.determinant - centre.determinant));
        spread.plusX = std::max(spread.plusX, std::fabs(f.plusX - centre.plusX));
        spread.plusZ = std::max(spread.plusZ, std::fabs(f.plusZ - centre.plusZ));
        spread.minusX = std::max(spread.minusX, std::fabs(f.minusX - centre.minusX));
        spread.minusZ = std::max(spread.minusZ, std::fabs(f.minusZ - centre.minusZ));
    }
    const double unit = 8.0 * eps;
    spread.determinant += unit * (std::fabs(jxx * jzz) + jxz * jxz);
    // e = (lambda - jxx) / jxz cancels where lambda is close to jxx: the
    // rounding of lambda and of the difference, about 4 eps of their
    // magnitudes, is divided by jxz. Both components change by at most that
    // times (1 + e^2)^(-3/2), the z component by exactly it, the x one by |e| times it.
    const double half = 0.5 * std::sqrt((jxx - jzz) * (jxx - jzz) + 4.0 * jxz * jxz);
    const double mean = 0.5 * (jxx + jzz);
    const double rounding = 4.0 * eps * (std::fabs(mean) + half + std::fabs(jxx)) / std::fabs(jxz);
    auto widen = [&](double lambda, double& x, double& z) {
        const double e = (lambda - jxx) / jxz;
        const double slope = rounding / std::pow(1.0 + e * e, 1.5);
        x += unit + std::fabs(e) * slope;
        z += unit + slope;
    };
    widen(mean + half, spread.plusX, spread.plusZ);
    widen(mean - half, spread.minusX, spread.minusZ);
    return spread;
}

// The eight channels of the reference ocean, in channel order.
std::vector<Field> referenceChannels(const Ocean& o)
{
    const int32_t n = int32_t(1) << (std::abs(o.resolutionExponent) + 4);
    const double t = double(o.waveSpeed) * double(o.time);
    const size_t points = size_t(n) * n;

    // h(t) = h0(k) e^(-i omega t) + h0(-k) e^(+i omega t) at every grid point,
    // with the wave indices 2i - (N - 1) along x (rows) and 2j - (N - 1) along z.
    std::vector<Complex> height(points), dispX(points), dispZ(points), jXX(points), jZZ(points), jXZ(points);
    std::vector<double> error(points);
    for (int32_t i = 0; i < n; ++i)
    {
        for (int32_t j = 0; j < n; ++j)
        {
            const int32_t x = 2 * i - (n - 1);
            const int32_t z = 2 * j - (n - 1);
            const Wave w = wave(o, x, z);
            const Wave opposite = wave(o, -x, -z);
            const Complex h = w.h0 * std::polar(1.0, -w.omega * t) + opposite.h0 * std::polar(1.0, w.omega * t);
            const size_t p = size_t(i) * n + j;
            height[p] = h;
            // Horizontal displacement -i (k / |k|) h and its derivatives.
            dispX[p] = Complex(0.0, -1.0) * (w.kx / w.k) * h;
            dispZ[p] = Complex(0.0, -1.0) * (w.kz / w.k) * h;
            jXX[p] = h * (w.kx * w.kx / w.k);
            jZZ[p] = h * (w.kz * w.kz / w.k);
            jXZ[p] = h * (w.kx * w.kz / w.k);
            error[p] = std::max(w.relativeError, opposite.relativeError) + 4.0;
        }
    }

    const double heightScale = double(o.waveHeight) * 0.01;
    const double chop = double(o.chopAmount) * 0.01;
    std::vector<Field> channels;
    channels.push_back(inverseTransform(n, height, error, heightScale, 0.0));
    channels.push_back(inverseTransform(n, dispX, error, -chop, 0.0));
    channels.push_back(inverseTransform(n, dispZ, error, -chop, 0.0));
    const Field xx = inverseTransform(n, jXX, error, -chop, 1.0);
    const Field zz = inverseTransform(n, jZZ, error, -chop, 1.0);
    const Field xz = inverseTransform(n, jXZ, error, -chop, 0.0);

    Field determinant, plusX, plusZ, minusX, minusZ;
    for (Field* f : {&determinant, &plusX, &plusZ, &minusX, &minusZ})
    {
        f->value.resize(points);
        f->tolerance.resize(points);
    }
    for (size_t p = 0; p < points; ++p)
    {
        const Foam f = decompose(xx.value[p], zz.value[p], xz.value[p]);
        const Foam bound = jacobianTolerances(xx.value[p], zz.value[p], xz.value[p], xx.tolerance[p],
                                              zz.tolerance[p], xz.tolerance[p]);
        determinant.value[p] = f.determinant;
        determinant.tolerance[p] = bound.determinant;
        plusX.value[p] = f.plusX;
        plusX.tolerance[p] = bound.plusX;
        plusZ.value[p] = f.plusZ;
        plusZ.tolerance[p] = bound.plusZ;
        minusX.value[p] = f.minusX;
        minusX.tolerance[p] = bound.minusX;
        minusZ.value[p] = f.minusZ;
        minusZ.tolerance[p] = bound.minusZ;
    }
    for (Field* f : {&determinant, &plusX, &plusZ, &minusX, &minusZ})
        channels.push_back(*f);
    return channels;
}

void update(OceanCore& engine, const Ocean& o)
{
    engine.update(o.resolutionExponent, o.seed, o.oceanScale, o.oceanDepth, o.surfaceTension, o.velocity, o.cutoff,
                  o.windDir, o.windAlign, o.damp, o.waveSpeed, o.waveHeight, o.chopAmount, o.time, o.repeatTime,
                  true, false);
}

std::vector<float> copy(const OceanCore& engine, int32_t channel)
{
    const size_t n = size_t(engine.resolution());
    std::vector<float> values(n * n);
    engine.copyChannel(values.data(), channel);
    return values;
}

// Catmull-Rom cubic through p1 (t = 0) and p2 (t = 1), tangents (p2 - p0) / 2
// and (p3 - p1) / 2.
double catmullRom(double t, double p0, double p1, double p2, double p3)
{
    const double a = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
    const double b = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
    const double c = -0.5 * p0 + 0.5 * p2;
    return ((a * t + b) * t + c) * t + p1;
}

// Bicubic value of a grid at texture coordinate (u, v): u runs down the rows,
// v along the columns read at -v, both with period 1; and its tolerance: the
// single-precision rounding of the cubics and of the wrapped position (half a
// unit of 1 times N cells, against a slope of at most 3 times the largest
// neighbour per cell).
struct Sample
{
    double value, tolerance;
};

Sample bicubic(const std::vector<float>& grid, int32_t n, float u, float v)
{
    const double x = (double(u) - std::floor(double(u))) * n;
    const double y = (-double(v) - std::floor(-double(v))) * n;
    const int32_t row = int32_t(std::floor(x));
    const int32_t column = int32_t(std::floor(y));
    auto at = [&](int32_t i, int32_t j) {
        return double(grid[size_t(((i % n) + n) % n) * n + size_t(((j % n) + n) % n)]);
    };
    double across[4];
    double largest = 0.0;
    for (int32_t d = 0; d < 4; ++d)
    {
        const int32_t j = column + d - 1;
        across[d] = catmullRom(x - row, at(row - 1, j), at(row, j), at(row + 1, j), at(row + 2, j));
        for (int32_t e = -1; e <= 2; ++e)
            largest = std::max(largest, std::fabs(at(row + e, j)));
    }
    const double value = catmullRom(y - column, across[0], across[1], across[2], across[3]);
    return {value, eps * largest * (64.0 + 3.0 * n)};
}

// Compares one channel; reports the first few points out of bounds.
void expectChannel(const std::vector<float>& engine, const Field& reference, const std::string& what)
{
    int reported = 0;
    for (size_t p = 0; p < engine.size(); ++p)
    {
        const double difference = std::fabs(double(engine[p]) - reference.value[p]);
        if (!(difference <= reference.tolerance[p]) && reported++ < 5)
            ADD_FAILURE() << what << " at point " << p << ": engine " << engine[p] << ", reference "
                          << reference.value[p] << ", tolerance " << reference.tolerance[p];
    }
}
} // namespace

TEST(OceanReference, ChannelsFollowTheWaveModel)
{
    const char* names[] = {"height", "displacementX", "displacementZ", "foam", "eigenVectorPlusX",
                           "eigenVectorPlusZ", "eigenVectorMinusX", "eigenVectorMinusZ"};
    for (const Ocean& o : oceans)
    {
        OceanCore engine;
        update(engine, o);
        const int32_t n = engine.resolution();
        ASSERT_EQ(n, int32_t(1) << (std::abs(o.resolutionExponent) + 4));
        ASSERT_TRUE(engine.hasDisplacement());
        const std::vector<Field> reference = referenceChannels(o);
        for (int32_t c = 0; c < 8; ++c)
            expectChannel(copy(engine, c), reference[size_t(c)], std::string(names[c]) + " at N " + std::to_string(n));
    }
}

TEST(OceanReference, SamplesNearTheSeamsAreCatmullRomOfTheWrappedGrid)
{
    for (const Ocean& o : oceans)
    {
        OceanCore engine;
        update(engine, o);
        const int32_t n = engine.resolution();
        const float cell = 1.0f / float(n);
        // Within one cell of 0 and of 1, below 0 and above 1, and one inside.
        const float coordinates[] = {0.37f * cell, 1.0f - 0.41f * cell, -0.29f * cell, 1.0f + 0.33f * cell,
                                     -1.0f + 0.62f * cell, 2.0f - 0.71f * cell, 0.4321f};
        for (int32_t c = 0; c < 8; ++c)
        {
            const std::vector<float> grid = copy(engine, c);
            for (float u : coordinates)
            {
                for (float v : coordinates)
                {
                    const Sample expected = bicubic(grid, n, u, v);
                    EXPECT_NEAR(engine.sample(u, v, c), expected.value, expected.tolerance)
                        << "channel " << c << " at N " << n << ", u " << u << ", v " << v;
                }
            }
        }
    }
}
