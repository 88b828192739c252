// OceanCore: inputs, change detection, storage of the work arrays and FFT plans.

#include "OceanCore.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <type_traits>

#include <omp.h>

#include "PowerBySquaring.h"
#include "functionLib.h"

namespace
{
// The FFT planner, its thread setting and its clean-up are process-wide. Every
// engine plans and destroys plans under this lock, and the library is cleaned
// up only when no engine holds plans any more, so that engines living side by
// side (one per Maya node) never invalidate each other's plans.
std::mutex fftwMutex;
int enginesHoldingPlans = 0;
// Set once the library's thread support may be running (setting the thread
// count starts it too). Its clean-up must then go through
// fftwf_cleanup_threads: a plain fftwf_cleanup would leave a planner without
// its threaded solvers, and later large grids would plan single-threaded and
// come out with other bits than in a fresh process.
bool fftwThreadsStarted = false;

// Largest grid: beyond this the arrays alone exceed any sensible machine.
constexpr int32_t largestGridSize = 1 << 15;

int32_t gridSizeForExponent(int32_t resolutionExponent)
{
    // |x| without overflow, then 2^(|x| + 4) by repeated squaring in single
    // precision; powers of two are exact, larger ones saturate.
    const uint32_t magnitude = resolutionExponent < 0 ? 0u - uint32_t(resolutionExponent)
                                                      : uint32_t(resolutionExponent);
    if (magnitude > 27)
        return std::numeric_limits<int32_t>::max();
    const float result = powerBySquaring(2.0f, magnitude + 4);
    return result >= 2147483648.0f ? std::numeric_limits<int32_t>::max() : int32_t(result);
}

// Even wind-alignment exponent 2x + 2 (at least 2), saturated to the largest
// even 32-bit value so that the directional factor stays non-negative.
int32_t windAlignExponent(int32_t windAlign)
{
    int64_t exponent = 2 * int64_t(windAlign) + 2;
    exponent = std::min<int64_t>(std::max<int64_t>(exponent, std::numeric_limits<int32_t>::min()), 2147483646);
    const int32_t converted = int32_t(exponent);
    const int32_t bound = 2;
    return maxOf(converted, bound);
}

// Zeroed once here: a channel that no stage has written yet (displacement
// while chop is off, the extra arrays) reads as zeros, not as whatever an
// earlier grid left in the block.
fftwf_complex* allocateComplex(int32_t gridSize)
{
    const size_t bytes = sizeof(fftwf_complex) * size_t(gridSize) * size_t(gridSize);
    void* array = fftwf_malloc(bytes);
    if (array != nullptr)
        std::memset(array, 0, bytes);
    return static_cast<fftwf_complex*>(array);
}

void freeComplex(fftwf_complex*& array)
{
    fftwf_free(array);
    array = nullptr;
}

void destroyPlan(fftwf_plan& plan)
{
    if (plan != nullptr)
    {
        std::lock_guard<std::mutex> lock(fftwMutex);
        fftwf_destroy_plan(plan);
    }
    plan = nullptr;
}

// A complex work array and the in-place inverse plan that transforms it.
struct TransformedArray
{
    fftwf_complex*& array;
    fftwf_plan& plan;
};

// Allocates the arrays of a set in the order given, then applies the FFT
// thread rule and makes their plans in `planOrder`, under the process-wide
// lock, counting the engine among those holding plans (once: `counted` is the
// engine's own mark). Returns false when an array or a plan could not be made;
// what was made is then left for releaseTransformedArrays.
template <size_t count>
bool makeTransformedArrays(int32_t gridSize, const TransformedArray (&set)[count], const size_t (&planOrder)[count],
                           bool& counted)
{
    bool allocated = true;
    for (const TransformedArray& member : set)
    {
        member.array = allocateComplex(gridSize);
        allocated = allocated && member.array != nullptr;
    }
    if (!allocated)
        return false;

    std::lock_guard<std::mutex> lock(fftwMutex);
    if (!counted)
    {
        counted = true;
        ++enginesHoldingPlans;
    }
    fftwThreadsStarted = true;
    // 16 to 128 transform on one thread, 256 and above on every processor.
    if (gridSize <= 254)
    {
        fftwf_plan_with_nthreads(1);
    }
    else
    {
        const int processors = omp_get_num_procs();
        fftwf_init_threads();
        fftwf_plan_with_nthreads(processors);
    }
    bool made = true;
    for (size_t k : planOrder)
    {
        const TransformedArray& member = set[k];
        member.plan = fftwf_plan_dft_2d(gridSize, gridSize, member.array, member.array, FFTW_BACKWARD,
                                        FFTW_ESTIMATE);
        made = made && member.plan != nullptr;
    }
    return made;
}

// Destroys each plan before freeing its array, in the order given; arrays
// that were never made are skipped, so a half-made set goes the same way.
template <size_t count>
void releaseTransformedArrays(const TransformedArray (&set)[count])
{
    for (const TransformedArray& member : set)
    {
        if (member.array != nullptr)
        {
            destroyPlan(member.plan);
            freeComplex(member.array);
        }
    }
}

template <typename T>
void freeReal(T*& array)
{
    alignedFree(array);
    array = nullptr;
}

float megabytes(int64_t bytes)
{
    return float(bytes) / 1048576.0f;
}
} // namespace

OceanCore::OceanCore() = default;

OceanCore::~OceanCore()
{
    releaseAll();
}

void OceanCore::restartStatus(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(status, sizeof status, format, arguments);
    va_end(arguments);
}

void OceanCore::appendStatus(const char* format, ...)
{
    // A line that does not fit is cut at the 511-character limit.
    const size_t length = std::strlen(status);
    if (length + 1 >= sizeof status)
        return;
    status[length] = '\n';
    status[length + 1] = '\0';
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(status + length + 1, sizeof status - length - 1, format, arguments);
    va_end(arguments);
}

void OceanCore::update(int32_t resolutionExponent, int32_t seed_, float oceanScale_, float oceanDepth_,
                       float surfaceTension_, float velocity_, float cutoff_, float windDir_,
                       int32_t windAlign_, float damp_, float waveSpeed_, float waveHeight_,
                       float chopAmount_, float time_, float repeatTime_, bool doFoam_,
                       bool spareFlag)
{
    (void)spareFlag; // reserved; takes part in no computation

    resize(gridSizeForExponent(resolutionExponent));
    if (gridSize == 0)
        return; // the grid could not be allocated; the status text says so

    waveHeight = waveHeight_ * 0.01f;
    time = time_;
    waveSpeed = waveSpeed_;
    doFoam = doFoam_;

    if (chopAmount_ > 1e-6f)
    {
        chopAmount = chopAmount_ * 0.01f;
        displacementOn = true;
    }
    else
    {
        chopAmount = 0.0f;
        displacementOn = false;
    }

    const float minimum = 1e-6f;
    const float one = 1.0f;
    const float newOceanScale = maxOf(oceanScale_, minimum);
    const float newVelocity = maxOf(velocity_, minimum);
    const float newOceanDepth = maxOf(oceanDepth_, minimum);
    const float newCutoff = std::fabs(cutoff_ * 0.01f);
    const float newWindDir = windDir_ * 0.017453292f;
    const int32_t newWindAlign = windAlignExponent(windAlign_);
    const float newDamp = minOf(damp_, one);

    // Exact float comparison, no tolerance. Float != treats +0 and -0 as equal
    // (a zero input changing its sign rebuilds nothing) and NaN as unequal to
    // everything (an input still NaN after its conversion rebuilds the spectrum
    // on every update).
    if (newOceanScale != oceanScale || newOceanDepth != oceanDepth || surfaceTension_ != surfaceTension
        || newWindDir != windDir || newCutoff != cutoff || newVelocity != velocity
        || newWindAlign != windAlign || newDamp != damp || repeatTime_ != repeatTime)
    {
        oceanScale = newOceanScale;
        oceanDepth = newOceanDepth;
        surfaceTension = surfaceTension_;
        windDir = newWindDir;
        cutoff = newCutoff;
        velocity = newVelocity;
        windAlign = newWindAlign;
        damp = newDamp;
        repeatTime = repeatTime_;
        spectrumDirty = true;
    }

    if (seed_ != seed)
    {
        seed = seed_;
        spectrumDirty = true;
        randomDrawsDirty = true;
    }

    if (!(spectrumDirty && randomDrawsDirty))
        restartStatus("[Kelvane Core] Ocean base state unchanged. Re-evaluating ocean with cached data");

    evaluate();
}

void OceanCore::resize(int32_t size)
{
    if (size == gridSize)
        return;
    if (size > largestGridSize)
    {
        failAllocation(size);
        return;
    }
    gridSize = size;
    if (!allocateSurfaceArrays())
    {
        failAllocation(size);
        return;
    }
    spectrumDirty = true;
    randomDrawsDirty = true;
}

void OceanCore::evaluate()
{
    if (randomDrawsDirty)
        drawGaussianPairs();
    if (spectrumDirty)
        buildSpectrum();
    computeHeight();
    if (displacementOn)
        computeDisplacement();
    if (doFoam)
    {
        if (!jacobianArraysAllocated && !allocateJacobianArrays())
        {
            failAllocation(gridSize);
            return;
        }
        computeFoam();
    }
    appendStatus("[Kelvane Core] Working memory allocated: %.2f megabytes", megabytes(workingMemory));
}

void OceanCore::failAllocation(int32_t size)
{
    // The sets that were whole go with releaseAll (a half-made one has already
    // gone); the engine is left empty but usable.
    releaseAll();
    gridSize = 0;
    allocatedSize = 0;
    workingMemory = 0;
    displacementOn = false;
    spectrumDirty = false;
    randomDrawsDirty = false;
    restartStatus("[Kelvane Core] Could not allocate memory for ocean data structures for resolution %dx%d",
                  size, size);
}

bool OceanCore::allocateSurfaceArrays()
{
    const int32_t n = gridSize;
    if (surfaceArraysAllocated)
    {
        restartStatus("[Kelvane Core] Reallocating memory for ocean data structures for resolution %dx%d", n, n);
        releaseAll();
    }
    else
    {
        restartStatus("[Kelvane Core] Allocating memory for ocean data structures for resolution %dx%d", n, n);
    }

    const int64_t points = int64_t(n) * n;
    workingMemory = 68 * points;
    allocatedSize = n;

    const size_t bytes = 4 * size_t(points);
    bool allocated = true;
    auto real = [&](auto*& array) {
        using Element = std::remove_reference_t<decltype(*array)>;
        array = static_cast<Element*>(alignedAlloc(bytes, 16));
        allocated = allocated && array != nullptr;
    };
    real(waveIndexX);
    real(waveIndexZ);
    real(h0Real);
    real(h0Imag);
    real(htReal);
    real(htImag);
    real(waveNumberX);
    real(waveNumberZ);
    real(omega);
    real(gaussianA);
    real(gaussianB);

    const TransformedArray surface[] = {
        {heightField, heightPlan}, {displacementXField, displacementXPlan}, {displacementZField, displacementZPlan}};
    if (!allocated || !makeTransformedArrays(n, surface, {0, 1, 2}, holdsPlans))
    {
        // A half-made set: its complex arrays go now and the flag stays
        // clear; the real arrays go with releaseAll, flag or not.
        releaseSurfaceSet();
        return false;
    }
    surfaceArraysAllocated = true;
    return true;
}

bool OceanCore::allocateJacobianArrays()
{
    const int64_t bytes = 24 * int64_t(gridSize) * gridSize;
    workingMemory += bytes;
    // Made in field order; the determinant's plan before the smaller eigenvector's.
    const TransformedArray jacobian[] = {
        {jacobianXX, jacobianXXPlan}, {jacobianZZ, jacobianZZPlan}, {jacobianXZ, jacobianXZPlan}};
    if (!makeTransformedArrays(gridSize, jacobian, {0, 2, 1}, holdsPlans))
    {
        releaseJacobianSet();
        workingMemory -= bytes;
        return false;
    }
    jacobianArraysAllocated = true;
    return true;
}

void OceanCore::allocateExtraArrays()
{
    if (extraArraysAllocated || gridSize == 0)
        return;
    extraOne = allocateComplex(gridSize);
    extraTwo = allocateComplex(gridSize);
    if (extraOne == nullptr || extraTwo == nullptr)
    {
        // The channels behind them keep reading as zeros.
        freeComplex(extraOne);
        freeComplex(extraTwo);
        return;
    }
    workingMemory += 16 * int64_t(gridSize) * gridSize;
    extraArraysAllocated = true;
}

void OceanCore::releaseSurfaceSet()
{
    const TransformedArray surface[] = {
        {displacementZField, displacementZPlan}, {displacementXField, displacementXPlan}, {heightField, heightPlan}};
    releaseTransformedArrays(surface);
}

void OceanCore::releaseJacobianSet()
{
    const TransformedArray jacobian[] = {
        {jacobianXX, jacobianXXPlan}, {jacobianZZ, jacobianZZPlan}, {jacobianXZ, jacobianXZPlan}};
    releaseTransformedArrays(jacobian);
}

void OceanCore::releaseAll()
{
    // Counted off at the size the arrays were made for (on a reallocation the
    // previous one; gridSize already holds the new size).
    const int64_t points = int64_t(allocatedSize) * allocatedSize;
    if (surfaceArraysAllocated)
    {
        if (extraArraysAllocated)
        {
            freeComplex(extraOne);
            freeComplex(extraTwo);
            extraArraysAllocated = false;
            workingMemory -= 16 * points;
        }
        if (jacobianArraysAllocated)
        {
            releaseJacobianSet();
            jacobianArraysAllocated = false;
            workingMemory -= 24 * points;
        }
        releaseSurfaceSet();
        workingMemory -= 24 * points;
        surfaceArraysAllocated = false;
    }

    freeRealArrays();

    std::lock_guard<std::mutex> lock(fftwMutex);
    if (holdsPlans)
    {
        holdsPlans = false;
        --enginesHoldingPlans;
    }
    if (enginesHoldingPlans == 0)
    {
        if (fftwThreadsStarted)
            fftwf_cleanup_threads();
        fftwThreadsStarted = false;
        fftwf_cleanup();
    }
}

void OceanCore::freeRealArrays()
{
    const bool hadArrays = gaussianB != nullptr;
    const int64_t before = workingMemory;
    freeReal(gaussianB);
    freeReal(gaussianA);
    freeReal(omega);
    freeReal(waveNumberZ);
    freeReal(waveNumberX);
    freeReal(htImag);
    freeReal(htReal);
    freeReal(h0Imag);
    freeReal(h0Real);
    freeReal(waveIndexZ);
    freeReal(waveIndexX);
    if (hadArrays)
    {
        workingMemory -= 44 * int64_t(allocatedSize) * allocatedSize;
        appendStatus("[Kelvane Core] Clearing %.2f megabytes of working memory. Current usage %.2f megabytes",
                     megabytes(before - workingMemory), megabytes(workingMemory));
    }
}
