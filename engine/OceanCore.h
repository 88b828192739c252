#pragma once
// The ocean engine: a statistical FFT ocean patch (directional wind-wave
// spectrum, finite-depth dispersion, inverse 2-D FFTs) on an N x N grid.

#include <cstdint>

#include <fftw3.h>

/// Channel numbers accepted by OceanCore::sample and OceanCore::copyChannel.
namespace OceanChannel
{
enum : int32_t
{
    height = 0,
    displacementX = 1,
    displacementZ = 2,
    foam = 3, ///< determinant of the Jacobian of the horizontal displacement
    eigenVectorPlusX = 4, ///< unit eigenvector of the larger Jacobian eigenvalue
    eigenVectorPlusZ = 5,
    eigenVectorMinusX = 6, ///< unit eigenvector of the smaller Jacobian eigenvalue
    eigenVectorMinusZ = 7,
    extraOneReal = 8,
    extraOneImag = 9,
    extraTwoReal = 10,
};
}

/// One ocean patch. Create with new, update from one thread at a time, read
/// (sample, copyChannel, accessors) from any number of threads between updates.
class OceanCore
{
public:
    OceanCore();
    ~OceanCore();
    OceanCore(const OceanCore&) = delete;
    OceanCore& operator=(const OceanCore&) = delete;

    /// Stores, clamps and compares the 17 inputs and evaluates the ocean at once.
    /// Grid size N = 2^(|resolutionExponent| + 4), at most 2^15. Patch size and
    /// depth in metres, velocity in m/s (all at least 1e-6), windDir in degrees,
    /// cutoff, waveHeight and chopAmount in hundredths, time and repeatTime in
    /// seconds (a repeatTime of 0 freezes the surface). Inputs that did not
    /// change reuse the cached draws and spectrum.
    void update(int32_t resolutionExponent, int32_t seed, float oceanScale, float oceanDepth,
                float surfaceTension, float velocity, float cutoff, float windDir,
                int32_t windAlign, float damp, float waveSpeed, float waveHeight,
                float chopAmount, float time, float repeatTime, bool doFoam, bool spareFlag);

    /// Grid size N; 0 before the first update and after a failed allocation.
    int32_t resolution() const { return gridSize; }
    /// Whether the last update computed displacementX and displacementZ.
    bool hasDisplacement() const { return displacementOn; }
    /// Zero-terminated status text, at most 511 characters; valid until the next update.
    const char* statusText() const { return status; }

    /// Copies one channel of the whole grid, row-major: destination[i*N + j] is
    /// grid point (i, j). The caller owns N*N floats. Unknown or absent channels, and
    /// channels that no update has computed since the arrays were made, give zeros.
    void copyChannel(float* destination, int32_t channel) const;
    /// Bicubic (Catmull-Rom) value of a channel at texture coordinate (u, v):
    /// u selects the row, v the mirrored column, both with period 1. Safe to call
    /// from many threads after update returns. Non-finite coordinates, unknown or
    /// absent channels give 0.
    float sample(float u, float v, int32_t channel) const;
    /// Smallest and largest foam (channel 3) value over the grid.
    void foamRange(float* minimum, float* maximum) const;

    /// The array behind a channel seen as floats, and 0 (real) or 1 (imaginary);
    /// the array is left as it was for a channel outside 0 to 10.
    void channelArray(int32_t channel, const float** array, int32_t* part) const;
    /// index AND (N - 1).
    int32_t wrapIndex(int32_t index) const { return int32_t(uint32_t(index) & uint32_t(gridSize - 1)); }
    /// Catmull-Rom cubic through p1 (t = 0) and p2 (t = 1).
    static float catmullRom(float t, float p0, float p1, float p2, float p3);
    /// Identity of the wave vector with integer indices (x, z); added to the
    /// seed it seeds that wave vector's generator.
    static int32_t waveVectorId(float x, float z);

    /// Makes the two extra arrays behind channels 8 to 10 (no stage fills them).
    void allocateExtraArrays();

private:
    friend struct OceanCoreTestAccess;

    void resize(int32_t size);
    void evaluate();
    bool allocateSurfaceArrays();
    bool allocateJacobianArrays();
    void freeRealArrays();
    void releaseSurfaceSet();  // the three surface arrays and plans, whole or half-made
    void releaseJacobianSet(); // the three Jacobian arrays and plans, whole or half-made
    void releaseAll();
    void failAllocation(int32_t size);

    void drawGaussianPairs();
    void buildSpectrum();
    void computeHeight();
    void computeDisplacement();
    void computeFoam();

    void restartStatus(const char* format, ...);
    void appendStatus(const char* format, ...);

    int32_t gridSize = 0;
    int32_t seed = 0;
    int32_t windAlign = 0;
    float velocity = -1.0f;
    float windDir = -1.0f;
    float cutoff = -1.0f;
    float damp = -1.0f;
    float oceanScale = -1.0f;
    float oceanDepth = 1000.0f;
    float surfaceTension = 0.0f;
    float chopAmount = -1.0f;
    float waveHeight = -1.0f;
    float waveSpeed = -1.0f;
    float time = -1.0f;
    float repeatTime = 10000.0f;

    int32_t* waveIndexX = nullptr;
    int32_t* waveIndexZ = nullptr;
    float* h0Real = nullptr;
    float* h0Imag = nullptr;
    float* htReal = nullptr;
    float* htImag = nullptr;
    float* waveNumberX = nullptr;
    float* waveNumberZ = nullptr;
    float* omega = nullptr;
    float* gaussianA = nullptr;
    float* gaussianB = nullptr;

    bool surfaceArraysAllocated = false;
    bool jacobianArraysAllocated = false;
    bool extraArraysAllocated = false;
    bool spectrumDirty = false;
    bool randomDrawsDirty = false;
    bool displacementOn = false;
    bool doFoam = false;
    bool holdsPlans = false; // counted in the process-wide tally of engines with plans

    int64_t workingMemory = 0; // bytes held in the work arrays
    int32_t allocatedSize = 0; // N the arrays were made for; release counts off at this size

    fftwf_complex* heightField = nullptr;
    fftwf_complex* displacementXField = nullptr;
    fftwf_complex* displacementZField = nullptr;
    fftwf_complex* jacobianXX = nullptr;
    fftwf_complex* jacobianZZ = nullptr;
    fftwf_complex* jacobianXZ = nullptr;
    fftwf_complex* extraOne = nullptr;
    fftwf_complex* extraTwo = nullptr;

    fftwf_plan heightPlan = nullptr;
    fftwf_plan displacementXPlan = nullptr;
    fftwf_plan displacementZPlan = nullptr;
    fftwf_plan jacobianXXPlan = nullptr;
    fftwf_plan jacobianXZPlan = nullptr;
    fftwf_plan jacobianZZPlan = nullptr;

    char status[512] = {};
};
