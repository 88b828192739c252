/*
 * Drives the ocean engine through its public update and reads back channels, samples and status
 * text, with a struct of field accessors for state the public calls do not show. apply() passes an
 * Inputs record to one update, and channel() copies a result grid out. Several tests compare two
 * runs bit for bit, which pins down that results depend on the inputs alone and not on thread
 * count, earlier updates or other engines. Others fix the status lines, which tell which stages
 * ran, and the engine's behaviour when memory runs out.
 */
#include "OceanCore.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RandomVariates.h"
#include "functionLib.h"

// Scalars come back by value, arrays as pointers into the engine. An update that changes the grid
// replaces the arrays, so fetch a pointer again after it. The pointers without const let a test
// plant values: a marked draw, or numbers in the extra arrays that no stage fills.
struct OceanCoreTestAccess
{
    static float oceanScale(const OceanCore& e) { return e.oceanScale; }
    static float velocity(const OceanCore& e) { return e.velocity; }
    static float cutoff(const OceanCore& e) { return e.cutoff; }
    static float damp(const OceanCore& e) { return e.damp; }
    static int32_t windAlign(const OceanCore& e) { return e.windAlign; }
    static float chopAmount(const OceanCore& e) { return e.chopAmount; }
    static float omegaAt(const OceanCore& e, size_t p) { return e.omega[p]; }
    static const int32_t* waveIndexX(const OceanCore& e) { return e.waveIndexX; }
    static const int32_t* waveIndexZ(const OceanCore& e) { return e.waveIndexZ; }
    static float* gaussianA(OceanCore& e) { return e.gaussianA; }
    static float* gaussianB(OceanCore& e) { return e.gaussianB; }
    static float* h0Real(OceanCore& e) { return e.h0Real; }
    static float* h0Imag(OceanCore& e) { return e.h0Imag; }
    static const float* waveNumberX(const OceanCore& e) { return e.waveNumberX; }
    static const float* waveNumberZ(const OceanCore& e) { return e.waveNumberZ; }
    static float windDir(const OceanCore& e) { return e.windDir; }
    static float oceanDepth(const OceanCore& e) { return e.oceanDepth; }
    static fftwf_complex* extraOne(OceanCore& e) { return e.extraOne; }
    static fftwf_complex* extraTwo(OceanCore& e) { return e.extraTwo; }
};
using Access = OceanCoreTestAccess;

namespace
{
// A moderate ocean; each test changes what it needs.
struct Inputs
{
    // Picks the grid size N = 16 * 2^|exponent|: 0 gives 16, 2 and -2 both give 64, 6 gives 1024.
    int32_t resolutionExponent = 2;
    int32_t seed = 1;
    float oceanScale = 200.0f;
    float oceanDepth = 100.0f;
    float surfaceTension = 0.0f;
    float velocity = 20.0f;
    float cutoff = 1.0f;
    float windDir = 30.0f;
    int32_t windAlign = 1;
    float damp = 0.5f;
    float waveSpeed = 1.0f;
    float waveHeight = 100.0f;
    // Given in hundredths: the engine stores the value times 0.01, so 150 becomes 1.5.
    float chopAmount = 150.0f;
    float time = 2.5f;
    float repeatTime = 1000.0f;
    bool doFoam = false;
};

void apply(OceanCore& engine, const Inputs& in)
{
    engine.update(in.resolutionExponent, in.seed, in.oceanScale, in.oceanDepth, in.surfaceTension, in.velocity,
                  in.cutoff, in.windDir, in.windAlign, in.damp, in.waveSpeed, in.waveHeight, in.chopAmount, in.time,
                  in.repeatTime, in.doFoam, false);
}

std::vector<float> channel(const OceanCore& engine, int32_t number)
{
    const size_t n = size_t(engine.resolution());
    std::vector<float> values(n * n);
    engine.copyChannel(values.data(), number);
    return values;
}

// Stricter than comparing with ==: 0.0 and -0.0 differ here, while NaNs with equal bits match.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A finished line means that the spectrum was built, while unchanged means that grid and draws
// were kept, so the tests can read from the text which stages ran.
const std::string allocating64 = "[Kelvane Core] Allocating memory for ocean data structures for resolution 64x64";
const std::string finished = "[Kelvane Core] Finished initializing all ocean data";
const std::string unchanged = "[Kelvane Core] Ocean base state unchanged. Re-evaluating ocean with cached data";
std::string memoryLine(const char* megabytes)
{
    return std::string("[Kelvane Core] Working memory allocated: ") + megabytes + " megabytes";
}
} // namespace

TEST(FunctionLib, HelpersFollowTheirContracts)
{
    // On a tie both helpers return the second argument, and by reference, which only the addresses
    // can show.
    const int a = 3, b = 3;
    EXPECT_EQ(&maxOf(a, b), &b);
    const float c = 2.0f, d = 2.0f;
    EXPECT_EQ(&minOf(c, d), &d);
    // The stored wind alignment follows this same form, 2 * n + 2 with a floor of 2: -5 gives -8
    // and is raised to 2, 1 gives 4.
    EXPECT_EQ(maxOf(2 * -5 + 2, 2), 2);
    EXPECT_EQ(maxOf(2 * 1 + 2, 2), 4);
    EXPECT_FLOAT_EQ(radiansToDegrees(3.14159265f), 180.0f);
    EXPECT_EQ(radiansToDegrees(0.0f), 0.0f);
    void* block = alignedAlloc(100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(isAligned(block, 16));
    alignedFree(block);
    for (uint32_t alignment : {0u, 3u, 24u, 0x80000001u})
        EXPECT_EQ(alignedAlloc(64, alignment), nullptr) << alignment;
    block = alignedAlloc(64, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(isAligned(block, 64));
    alignedFree(block);
}

TEST(OceanCore, WaveVectorIdentities)
{
    // A vector with a zero component has identity 1, while the four sign pairs of (1, 1) each get
    // their own number. In the last two cases r^2 is 8191^2 + 1 = 67092482, and floats of that
    // size are 4 apart, so 67092480 is left.
    struct Case
    {
        float x, z;
        int32_t id;
    } cases[] = {{1, 1, 2147483581}, {1, -1, 66}, {-1, 1, 2147483454}, {-1, -1, 193}, {0, 5, 1}, {7, 0, 1},
                 {0, 0, 1},
                 // Far along the x axis (the largest grids) the angle rounds to 0: r^2 on both sides.
                 {8191, 1, 67092480}, {8191, -1, 67092480}};
    for (const Case& c : cases)
        EXPECT_EQ(OceanCore::waveVectorId(c.x, c.z), c.id) << c.x << ", " << c.z;
    // The largest grid's corner identities pass the 32-bit range and saturate.
    EXPECT_EQ(OceanCore::waveVectorId(-32767.0f, -32767.0f), std::numeric_limits<int32_t>::max());
}

TEST(OceanCore, FreshEngineIsEmpty)
{
    OceanCore engine;
    EXPECT_EQ(engine.resolution(), 0);
    EXPECT_FALSE(engine.hasDisplacement());
    EXPECT_STREQ(engine.statusText(), "");
    EXPECT_EQ(engine.sample(0.5f, 0.5f, OceanChannel::height), 0.0f);
}

TEST(OceanCore, InputsAreConvertedAndClamped)
{
    OceanCore engine;
    Inputs in;
    in.damp = 2.5f;
    in.windAlign = -3;
    in.cutoff = -50.0f;
    in.velocity = 0.0f;
    in.oceanScale = -4.0f;
    in.oceanDepth = -3.0f;
    in.chopAmount = 1e-6f;
    in.resolutionExponent = -2;
    apply(engine, in);
    EXPECT_EQ(engine.resolution(), 64);
    // damp is cut to at most 1, and alignment -3 gives max(2 * -3 + 2, 2) = 2. Velocity, ocean
    // scale and depth are raised to 1e-6, which keeps them above zero.
    EXPECT_EQ(Access::damp(engine), 1.0f);
    EXPECT_EQ(Access::windAlign(engine), 2);
    EXPECT_EQ(Access::cutoff(engine), 0.5f);
    EXPECT_EQ(Access::velocity(engine), 1e-6f);
    EXPECT_EQ(Access::oceanScale(engine), 1e-6f);
    EXPECT_EQ(Access::oceanDepth(engine), 1e-6f);
    EXPECT_EQ(Access::windDir(engine), 30.0f * 0.017453292f);
    // A chop of exactly 1e-6 still counts as none and is stored as 0; the 1.5e-6 used next is
    // above the threshold.
    EXPECT_FALSE(engine.hasDisplacement());
    EXPECT_EQ(Access::chopAmount(engine), 0.0f);

    in.chopAmount = 1.5e-6f;
    in.windAlign = 1;
    in.resolutionExponent = 2; // same N as -2: no reallocation, no redraw
    apply(engine, in);
    EXPECT_TRUE(engine.hasDisplacement());
    EXPECT_EQ(Access::chopAmount(engine), 1.5e-6f * 0.01f);
    EXPECT_EQ(Access::windAlign(engine), 4);
    // The finished line is due to the alignment, whose stored value went from 2 to 4 and is a
    // spectrum input. The grid and the draws stay.
    EXPECT_EQ(std::string(engine.statusText()), unchanged + "\n" + finished + "\n" + memoryLine("0.27"));

    // Far out-of-range alignment saturates to the largest even exponent.
    in.windAlign = std::numeric_limits<int32_t>::max();
    apply(engine, in);
    EXPECT_EQ(Access::windAlign(engine), 2147483646);
    in.windAlign = std::numeric_limits<int32_t>::min();
    apply(engine, in);
    EXPECT_EQ(Access::windAlign(engine), 2);
}

TEST(OceanCore, StatusTextAfterEachKindOfUpdate)
{
    OceanCore engine;
    Inputs in;
    apply(engine, in);
    // The first set of arrays takes 68 bytes per grid point: 64 * 64 * 68 = 278528 bytes, or 0.27
    // megabytes. The Jacobian set adds 24, for 92 in all and 0.36 megabytes.
    EXPECT_EQ(std::string(engine.statusText()), allocating64 + "\n" + finished + "\n" + memoryLine("0.27"));

    // Time only: cached draws and spectrum.
    in.time = 7.0f;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()), unchanged + "\n" + memoryLine("0.27"));

    // Foam makes the Jacobian set.
    in.doFoam = true;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()), unchanged + "\n" + memoryLine("0.36"));

    // Spectrum input only: rebuilt from the stored draws (a marked draw survives).
    OceanCore& e = engine;
    // A redraw would overwrite the mark, so its survival shows that only the spectrum was rebuilt,
    // and its loss after the new seed shows that the draws were made again.
    Access::gaussianA(e)[5] = 42.0f;
    in.repeatTime = 500.0f;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()), unchanged + "\n" + finished + "\n" + memoryLine("0.36"));
    EXPECT_EQ(Access::gaussianA(e)[5], 42.0f);

    // Seed on two consecutive updates: lines are appended, nothing restarts.
    in.seed = 2;
    apply(engine, in);
    // Unlike the other updates here, one with a new seed keeps the previous text in front and adds
    // its own lines to it.
    const std::string afterFirstSeed = unchanged + "\n" + finished + "\n" + memoryLine("0.36") + "\n" + finished + "\n"
                                       + memoryLine("0.36");
    EXPECT_EQ(std::string(engine.statusText()), afterFirstSeed);
    EXPECT_NE(Access::gaussianA(e)[5], 42.0f);
    in.seed = 3;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()), afterFirstSeed + "\n" + finished + "\n" + memoryLine("0.36"));

    // Reallocation 64 -> 128 drops the Jacobian set with the rest.
    in.resolutionExponent = 3;
    in.doFoam = false;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()),
              "[Kelvane Core] Reallocating memory for ocean data structures for resolution 128x128\n"
              "[Kelvane Core] Clearing 0.17 megabytes of working memory. Current usage 0.00 megabytes\n"
                  + finished + "\n" + memoryLine("1.06"));
    in.doFoam = true;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()), unchanged + "\n" + memoryLine("1.44"));
}

TEST(OceanCore, WorkingMemoryAtLargeGrid)
{
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 6;
    // Without chop the figure is still the full 68 megabytes, so the memory does not depend on
    // whether displacement is computed.
    in.chopAmount = 0.0f;
    apply(engine, in);
    EXPECT_NE(std::string(engine.statusText()).find(memoryLine("68.00")), std::string::npos);
    in.doFoam = true;
    apply(engine, in);
    EXPECT_EQ(std::string(engine.statusText()), unchanged + "\n" + memoryLine("92.00"));
}

TEST(OceanCore, StatusTextNeverExceedsItsLimit)
{
    OceanCore engine;
    Inputs in;
    apply(engine, in);
    const std::string first = engine.statusText();
    // The first text has 187 characters and each new seed adds 108, so three rounds reach 511
    // exactly. The other seven must leave the text at that length, with the first lines still in
    // front.
    for (int32_t s = 10; s < 20; ++s)
    {
        in.seed = s;
        apply(engine, in);
    }
    const std::string text = engine.statusText();
    EXPECT_EQ(text.size(), 511u);
    EXPECT_EQ(text.compare(0, first.size(), first), 0);
}

TEST(OceanCore, WaveIndicesAndDeviatesOfAWaveVectorDoNotDependOnGridSize)
{
    OceanCore small, large;
    Inputs in;
    apply(small, in);
    in.resolutionExponent = 3;
    apply(large, in);

    const int32_t* smallX = Access::waveIndexX(small);
    const int32_t* smallZ = Access::waveIndexZ(small);
    // Wave indices are odd and run from -(N - 1) to N - 1 in steps of 2, so none is 0. X changes
    // from row to row, Z along a row.
    EXPECT_EQ(smallX[0], -63);
    EXPECT_EQ(smallZ[63], 63);
    for (size_t p = 0; p < 64 * 64; ++p)
    {
        // The same wave indices at N = 128 sit 32 rows and columns further in.
        const size_t i = p / 64 + 32, j = p % 64 + 32;
        const size_t q = i * 128 + j;
        ASSERT_EQ(Access::waveIndexX(large)[q], smallX[p]);
        ASSERT_EQ(Access::waveIndexZ(large)[q], smallZ[p]);
        ASSERT_EQ(Access::gaussianA(large)[q], Access::gaussianA(small)[p]);
        ASSERT_EQ(Access::gaussianB(large)[q], Access::gaussianB(small)[p]);
    }
}

TEST(OceanCore, SeedSumWrapsInThirtyTwoBits)
{
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    in.seed = 100;
    apply(engine, in);
    EXPECT_EQ(Access::waveIndexX(engine)[0], -15);
    EXPECT_EQ(Access::waveIndexZ(engine)[15], 15);
    // Wave indices (1, 1) at N = 16: row 8, column 8; identity 2147483581.
    const size_t p = 8 * 16 + 8;
    ASSERT_EQ(Access::waveIndexX(engine)[p], 1);
    ASSERT_EQ(Access::waveIndexZ(engine)[p], 1);
    // 2147483581 + 100 = 2147483681 is past the signed 32-bit range; less 2^32 it is -2147483615,
    // the seed expected here.
    RandomVariates variates(-2147483615);
    // One generator serves both deviates, A first. Swapping these two lines would compare each
    // with the other's draw.
    EXPECT_EQ(Access::gaussianA(engine)[p], float(variates.normal(0.0, 1.0)));
    EXPECT_EQ(Access::gaussianB(engine)[p], float(variates.normal(0.0, 1.0)));
}

TEST(OceanCore, FullDampingRemovesWavesAgainstTheWind)
{
    OceanCore engine;
    Inputs in;
    in.damp = 1.0f;
    in.windDir = 0.0f;
    apply(engine, in);
    // Wind direction 0 points along positive x, so a negative x wave number means a wave running
    // against the wind. With damp at 1 nothing of it may remain in the base spectrum.
    for (size_t p = 0; p < 64 * 64; ++p)
    {
        if (Access::waveNumberX(engine)[p] < 0.0f)
        {
            ASSERT_EQ(Access::h0Real(engine)[p], 0.0f);
            ASSERT_EQ(Access::h0Imag(engine)[p], 0.0f);
        }
    }
}

TEST(OceanCore, HeightFieldRepeatsAfterTheRepeatTime)
{
    OceanCore engine;
    Inputs in;
    // Wave frequencies are rounded to multiples of 2 pi / 20, so over 20 seconds each phase makes
    // whole turns. Times 3 and 23 then give the same surface up to float rounding, which is why
    // the check allows 1e-4 of the largest height.
    in.repeatTime = 20.0f;
    in.time = 3.0f;
    apply(engine, in);
    const std::vector<float> before = channel(engine, OceanChannel::height);
    in.time = 23.0f;
    apply(engine, in);
    const std::vector<float> after = channel(engine, OceanChannel::height);
    float largest = 0.0f;
    for (float h : before)
        largest = std::max(largest, std::fabs(h));
    ASSERT_GT(largest, 0.0f);
    for (size_t k = 0; k < before.size(); ++k)
        ASSERT_NEAR(before[k], after[k], 1e-4f * largest);

    // A loop frequency above every wave frequency freezes the surface.
    in.repeatTime = 1e-3f;
    // 1e-3 gives a loop frequency of about 6283 radians per second, so the wave frequencies go to
    // multiple 0 and time drops out: the surfaces at 23 and 99 agree bit for bit.
    apply(engine, in);
    EXPECT_EQ(Access::omegaAt(engine, 0), 0.0f);
    const std::vector<float> frozen = channel(engine, OceanChannel::height);
    in.time = 99.0f;
    apply(engine, in);
    EXPECT_TRUE(sameBits(frozen, channel(engine, OceanChannel::height)));

    // A repeat time of 0 (either sign) is the limit of that: the same frozen
    // surface, not 0 times an infinite loop frequency.
    for (float zero : {0.0f, -0.0f})
    {
        in.repeatTime = zero;
        in.time = 41.0f;
        apply(engine, in);
        EXPECT_EQ(Access::omegaAt(engine, 0), 0.0f);
        EXPECT_TRUE(sameBits(frozen, channel(engine, OceanChannel::height))) << zero;
    }
}

TEST(OceanCore, ResultsDoNotDependOnThreadsOrUpdateHistory)
{
    Inputs in;
    in.doFoam = true;
    auto allChannels = [](const OceanCore& engine) {
        std::vector<float> all;
        for (int32_t c = 0; c <= 7; ++c)
        {
            const std::vector<float> values = channel(engine, c);
            all.insert(all.end(), values.begin(), values.end());
        }
        return all;
    };

    OceanCore direct;
    apply(direct, in);
    const std::vector<float> reference = allChannels(direct);

    // Teams of fixed sizes, whatever the machine's core count: one thread,
    // and sizes that split the 64 rows and 4096 points unevenly.
    const int threads = omp_get_max_threads();
    for (int team : {1, 3, 7})
    {
        omp_set_num_threads(team);
        OceanCore other;
        apply(other, in);
        omp_set_num_threads(threads);
        EXPECT_TRUE(sameBits(reference, allChannels(other))) << team << " threads";
    }

    // Another history: other seed, size and spectrum first.
    OceanCore wandering;
    Inputs other = in;
    other.seed = 9;
    other.resolutionExponent = 3;
    other.velocity = 5.0f;
    apply(wandering, other);
    other.resolutionExponent = in.resolutionExponent;
    apply(wandering, other);
    apply(wandering, in);
    EXPECT_TRUE(sameBits(reference, allChannels(wandering)));
}

TEST(OceanCore, ChangingOneInputMatchesAFreshEngine)
{
    // Each input changed alone on an engine that has evaluated: the spectrum
    // is rebuilt exactly when a spectrum input (or the seed) changed, and the
    // channels are those of an engine that saw only the new inputs.
    Inputs base;
    base.resolutionExponent = 0;
    base.doFoam = true;
    struct Case
    {
        const char* input;
        void (*change)(Inputs&);
        bool rebuilds;
    } cases[] = {
        {"oceanScale", [](Inputs& in) { in.oceanScale = 150.0f; }, true},
        {"oceanDepth", [](Inputs& in) { in.oceanDepth = 3.0f; }, true},
        {"surfaceTension", [](Inputs& in) { in.surfaceTension = 0.1f; }, true},
        {"velocity", [](Inputs& in) { in.velocity = 12.0f; }, true},
        {"cutoff", [](Inputs& in) { in.cutoff = 3.0f; }, true},
        {"windDir", [](Inputs& in) { in.windDir = 75.0f; }, true},
        {"windAlign", [](Inputs& in) { in.windAlign = 2; }, true},
        {"damp", [](Inputs& in) { in.damp = 0.2f; }, true},
        {"repeatTime", [](Inputs& in) { in.repeatTime = 200.0f; }, true},
        {"seed", [](Inputs& in) { in.seed = 2; }, true},
        {"waveSpeed", [](Inputs& in) { in.waveSpeed = 0.7f; }, false},
        {"waveHeight", [](Inputs& in) { in.waveHeight = 60.0f; }, false},
        {"chopAmount", [](Inputs& in) { in.chopAmount = 90.0f; }, false},
        {"time", [](Inputs& in) { in.time = 8.0f; }, false},
    };
    for (const Case& c : cases)
    {
        Inputs changed = base;
        c.change(changed);
        OceanCore engine, fresh;
        apply(engine, base);
        apply(engine, changed);
        apply(fresh, changed);
        // Unless the seed is new, the second update starts its text afresh, so a finished line
        // cannot be left over from the first one.
        const bool rebuilt = std::string(engine.statusText()).find(finished) != std::string::npos;
        EXPECT_EQ(rebuilt, c.rebuilds) << c.input;
        for (int32_t number = 0; number <= 7; ++number)
            EXPECT_TRUE(sameBits(channel(engine, number), channel(fresh, number))) << c.input << ", channel " << number;
    }
}

TEST(OceanCore, SamplingHitsGridPointsAndWraps)
{
    OceanCore engine;
    Inputs in;
    in.doFoam = true;
    apply(engine, in);
    const int32_t n = engine.resolution();
    for (int32_t c : {0, 1, 3, 5, 7})
    {
        const std::vector<float> grid = channel(engine, c);
        for (int32_t i = 0; i < n; i += 7)
        {
            for (int32_t j = 0; j < n; j += 5)
            {
                // N = 64 is a power of two, so i / N and (N - j) / N are exact floats, and at a
                // grid point the interpolation returns the stored value itself. That allows a test
                // for equality.
                const float u = float(i) / float(n);
                // v runs against the columns: column j lies at 1 - j / N, and column 0 at v = 0.
                // Column 5 is read at 59/64.
                const float v = j == 0 ? 0.0f : float(n - j) / float(n);
                ASSERT_EQ(engine.sample(u, v, c), grid[size_t(i) * n + j]) << c << " " << i << " " << j;
            }
        }
    }
    const float h = engine.sample(0.3f, 0.6f, OceanChannel::height);
    // The coordinates that are shifted by whole periods are exact binary fractions, so wrapping
    // loses nothing. The last pair is the edge case: -1e-9 plus 1 rounds to 1.0 in float and has
    // to land on index 0, not on N.
    struct Pair
    {
        float u1, v1, u2, v2;
    } same[] = {{1.0f, 0.2f, 0.0f, 0.2f}, {-0.25f, 0.2f, 0.75f, 0.2f}, {0.375f, 0.625f, 2.375f, -0.375f},
                {-3.5f, 0.1f, 0.5f, 0.1f}, {-1e-9f, 0.4f, 0.0f, 0.4f}};
    for (const Pair& p : same)
        EXPECT_EQ(engine.sample(p.u1, p.v1, 0), engine.sample(p.u2, p.v2, 0)) << p.u1 << " " << p.v1;
    EXPECT_EQ(engine.sample(0.3f, 0.6f, 0), h);
    // v = 0.25 reads the column at 0.75 N.
    EXPECT_EQ(engine.sample(0.0f, 0.25f, 0), channel(engine, 0)[size_t(n) * 3 / 4]);
    // Far coordinates stay inside the grid.
    EXPECT_TRUE(std::isfinite(engine.sample(1e10f, -1e10f, 0)));
}

TEST(OceanCore, UnreadableRequestsGiveZeros)
{
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    apply(engine, in);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(engine.sample(nan, 0.5f, 0), 0.0f);
    EXPECT_EQ(engine.sample(0.5f, inf, 0), 0.0f);
    EXPECT_EQ(engine.sample(0.5f, 0.5f, 11), 0.0f);
    EXPECT_EQ(engine.sample(0.5f, 0.5f, -1), 0.0f);
    EXPECT_EQ(engine.sample(0.5f, 0.5f, OceanChannel::foam), 0.0f); // no Jacobian set yet
    EXPECT_EQ(engine.sample(0.5f, 0.5f, OceanChannel::extraTwoReal), 0.0f);
    for (int32_t c : {-1, 3, 8, 11})
    {
        // Filled with ones first, so zeros prove that the call writes the whole buffer even for a
        // channel it cannot read; leaving it alone would fail.
        std::vector<float> values(256, 1.0f);
        engine.copyChannel(values.data(), c);
        EXPECT_EQ(values, std::vector<float>(256, 0.0f)) << c;
    }
}

TEST(OceanCore, CopyChannelIsRowMajorAndSplitsComplexParts)
{
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    in.doFoam = true;
    apply(engine, in);
    const std::vector<float> plusX = channel(engine, OceanChannel::eigenVectorPlusX);
    const std::vector<float> plusZ = channel(engine, OceanChannel::eigenVectorPlusZ);
    const std::vector<float> minusX = channel(engine, OceanChannel::eigenVectorMinusX);
    const std::vector<float> minusZ = channel(engine, OceanChannel::eigenVectorMinusZ);
    ASSERT_EQ(plusX.size(), 256u);
    for (size_t k = 0; k < plusX.size(); ++k)
    {
        // Unit eigenvectors of a symmetric matrix are orthogonal.
        EXPECT_NEAR(plusX[k] * plusX[k] + plusZ[k] * plusZ[k], 1.0f, 1e-5f);
        EXPECT_NEAR(plusX[k] * minusX[k] + plusZ[k] * minusZ[k], 0.0f, 1e-4f);
    }
    // Grid point (i, j) at i * N + j: the sample at (i/N, v of j) agrees.
    EXPECT_EQ(engine.sample(3.0f / 16.0f, 11.0f / 16.0f, OceanChannel::eigenVectorPlusZ), plusZ[3 * 16 + 5]);
}

TEST(OceanCore, FoamWithoutDisplacementUsesTheCoordinateAxes)
{
    OceanCore engine;
    Inputs in;
    // Without displacement the Jacobian is the identity, for which any direction is an
    // eigenvector. The answer therefore has to be settled by rule: the x axis for plus, the z axis
    // for minus.
    in.chopAmount = 0.0f;
    in.doFoam = true;
    apply(engine, in);
    const struct
    {
        int32_t channel;
        float value;
    } expected[] = {{OceanChannel::foam, 1.0f},
                    {OceanChannel::eigenVectorPlusX, 1.0f},
                    {OceanChannel::eigenVectorPlusZ, 0.0f},
                    {OceanChannel::eigenVectorMinusX, 0.0f},
                    {OceanChannel::eigenVectorMinusZ, 1.0f}};
    for (const auto& e : expected)
        EXPECT_EQ(channel(engine, e.channel), std::vector<float>(64 * 64, e.value)) << e.channel;
}

TEST(OceanCore, ChannelsNoStageWroteReadAsZeros)
{
    // Blocks freed by an earlier grid come back for the next one, still
    // holding that grid's displacement.
    OceanCore engine;
    Inputs in;
    in.doFoam = true;
    apply(engine, in);
    // A grid of 32 in between forces the 64 arrays to be released and made again; an update from
    // 64 straight to 64 would keep them.
    in.resolutionExponent = 1;
    apply(engine, in);
    in.resolutionExponent = 2;
    in.chopAmount = 0.0f;
    apply(engine, in);
    ASSERT_FALSE(engine.hasDisplacement());
    engine.allocateExtraArrays();
    for (int32_t c : {OceanChannel::displacementX, OceanChannel::displacementZ, OceanChannel::extraOneReal,
                      OceanChannel::extraOneImag, OceanChannel::extraTwoReal})
    {
        EXPECT_EQ(channel(engine, c), std::vector<float>(64 * 64, 0.0f)) << c;
        EXPECT_EQ(engine.sample(0.3f, 0.7f, c), 0.0f) << c;
    }
}

TEST(OceanCore, ExtraChannelsReadTheirArraysAndParts)
{
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    apply(engine, in);
    engine.allocateExtraArrays();
    // No stage writes these arrays: mark each part of each element.
    fftwf_complex* one = Access::extraOne(engine);
    fftwf_complex* two = Access::extraTwo(engine);
    for (size_t k = 0; k < 256; ++k)
    {
        // Sign and offset differ for each part, so reading the wrong array or part gives a wrong
        // number. The imaginary part of the second array, -1000 and below, must not turn up in the
        // channels checked below.
        one[k][0] = float(k);
        one[k][1] = -float(k);
        two[k][0] = 1000.0f + float(k);
        two[k][1] = -1000.0f - float(k);
    }
    const struct
    {
        int32_t channel;
        float sign, offset;
    } expected[] = {{OceanChannel::extraOneReal, 1.0f, 0.0f},
                    {OceanChannel::extraOneImag, -1.0f, 0.0f},
                    {OceanChannel::extraTwoReal, 1.0f, 1000.0f}};
    for (const auto& e : expected)
    {
        const std::vector<float> values = channel(engine, e.channel);
        for (size_t k = 0; k < values.size(); ++k)
            ASSERT_EQ(values[k], e.sign * (e.offset + float(k))) << e.channel << " at " << k;
        // Grid point (3, 5): u = 3/16, v = 11/16.
        EXPECT_EQ(engine.sample(3.0f / 16.0f, 11.0f / 16.0f, e.channel), values[3 * 16 + 5]) << e.channel;
    }
}

TEST(OceanCore, FoamRangeSpansTheFoamChannel)
{
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    apply(engine, in);
    // Over no foam values yet: the empty range.
    float minimum = 0.0f, maximum = 0.0f;
    // Both start at 0, so the check shows that the call writes them. The empty range has its
    // minimum above its maximum, which lets a running minimum and maximum over several frames take
    // it in without change.
    engine.foamRange(&minimum, &maximum);
    EXPECT_EQ(minimum, std::numeric_limits<float>::max());
    EXPECT_EQ(maximum, -std::numeric_limits<float>::max());

    in.doFoam = true;
    apply(engine, in);
    const std::vector<float> foam = channel(engine, OceanChannel::foam);
    engine.foamRange(&minimum, &maximum);
    EXPECT_EQ(minimum, *std::min_element(foam.begin(), foam.end()));
    EXPECT_EQ(maximum, *std::max_element(foam.begin(), foam.end()));
    EXPECT_LT(minimum, maximum);
}

TEST(OceanCore, HeightScalesWithWaveHeightAndVanishesAtZero)
{
    OceanCore engine;
    Inputs in;
    in.waveHeight = 0.0f;
    in.doFoam = true;
    apply(engine, in);
    EXPECT_EQ(channel(engine, 0), std::vector<float>(64 * 64, 0.0f));
    // Foam is taken at wave height 0 and again at 50; the bits must match, because the height
    // factor has no part in the foam.
    const std::vector<float> foam = channel(engine, OceanChannel::foam);
    in.waveHeight = 50.0f;
    apply(engine, in);
    EXPECT_TRUE(sameBits(foam, channel(engine, OceanChannel::foam)));
}

TEST(OceanCore, OversizedOrFailedGridLeavesAnEmptyUsableEngine)
{
    OceanCore engine;
    Inputs in;
    apply(engine, in);
    // 12 asks for 16 * 2^12 = 65536 points a side, or 2^32 in all. -40 is far beyond that once its
    // sign is dropped, and the minimum int32 has no positive counterpart in 32 bits.
    for (int32_t exponent : {12, -40, std::numeric_limits<int32_t>::min()})
    {
        in.resolutionExponent = exponent;
        apply(engine, in);
        EXPECT_EQ(engine.resolution(), 0) << exponent;
        EXPECT_FALSE(engine.hasDisplacement());
        EXPECT_EQ(std::string(engine.statusText()).rfind(
                      "[Kelvane Core] Could not allocate memory for ocean data structures for resolution ", 0),
                  0u);
        EXPECT_EQ(engine.sample(0.1f, 0.1f, 0), 0.0f);
    }
    in.resolutionExponent = 12;
    apply(engine, in);
    EXPECT_STREQ(engine.statusText(),
                 "[Kelvane Core] Could not allocate memory for ocean data structures for resolution 65536x65536");

    in.resolutionExponent = 2;
    apply(engine, in);
    EXPECT_EQ(engine.resolution(), 64);
    // After a failure the engine counts as having no grid, so the line says Allocating and not
    // Reallocating, and no failure text is left in front.
    EXPECT_EQ(std::string(engine.statusText()), allocating64 + "\n" + finished + "\n" + memoryLine("0.27"));
    OceanCore fresh;
    apply(fresh, in);
    EXPECT_TRUE(sameBits(channel(engine, 0), channel(fresh, 0)));
}

// Bytes of address space the process holds, and bytes it has from malloc.
size_t addressSpace()
{
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr)
    {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

size_t allocatedBytes()
{
    // uordblks counts blocks in use inside the arenas and hblkhd those with their own mapping. The
    // large arrays are in the second group, so both are needed.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(OceanCoreDeathTest, HalfMadeArraysAreReleasedAndTheEngineRecovers)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit set here";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit set here";
#endif
#endif
    // The threadsafe style runs the test binary again for the child. A plain fork would copy only
    // the calling thread and leave worker threads started by earlier tests missing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child: an address-space limit makes the N = 1024 arrays (4 MB each
    // real, 8 MB each complex) run out part way through a set.
    auto run = []() {
        // Every array its own mapping, returned on release, so the limit
        // counts exactly the arrays held.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        // Setting the threshold by hand also turns off glibc's own adjustment, which would
        // otherwise raise it when large blocks are freed and keep later ones on the heap.
        Inputs small;
        small.doFoam = true;
        Inputs large = small;
        large.resolutionExponent = 6;
        OceanCore engine, reference;
        apply(reference, small);
        // Threads, the FFT library's state and the allocator's arenas first.
        apply(engine, large);
        apply(engine, small);
        // Measured only after a large grid was made and released, so that one-time costs are in
        // the baseline and the room left is spent on arrays.
        const size_t base = addressSpace();
        // One array at N = 1024 takes at least 4 MB, so the 1 MB of slack allowed over this figure
        // cannot hide one that was left behind.
        const size_t held = allocatedBytes();
        // Changes the soft limit only, which may later be raised again up to the hard one. Lifting
        // it to RLIM_INFINITY below therefore succeeds only where the hard limit is infinite.
        auto limit = [](rlim_t bytes) {
            rlimit l{};
            getrlimit(RLIMIT_AS, &l);
            l.rlim_cur = bytes;
            return setrlimit(RLIMIT_AS, &l) == 0;
        };
        const std::string failed =
            "[Kelvane Core] Could not allocate memory for ocean data structures for resolution 1024x1024";
        bool ok = true;
        // 20 MB room: the surface set stops among its eleven real arrays (44 MB);
        // 56 MB: at its second complex array; 80 MB: the surface set (68 MB) is
        // made and the Jacobian set stops at its second array.
        for (size_t megabytes : {20, 56, 80})
        {
            // With 56 MB the 44 MB of real arrays and one complex array make 52, and the next
            // would need 60. With 80 MB the 68 MB set and one more array make 76, and the next
            // would need 84.
            ok = ok && limit(rlim_t(base + (megabytes << 20)));
            apply(engine, large);
            ok = ok && engine.resolution() == 0 && engine.statusText() == failed;
            // Whatever was made of the set is gone again.
            ok = ok && allocatedBytes() < held + (size_t(1) << 20);
        }
        ok = ok && limit(RLIM_INFINITY);
        apply(engine, small);
        ok = ok && sameBits(channel(engine, OceanChannel::foam), channel(reference, OceanChannel::foam));
        // EXPECT_EXIT searches stderr for recovered, which is also part of the failure message;
        // the exit code is what tells the two apart.
        std::fprintf(stderr, ok ? "recovered\n" : "not recovered\n");
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "recovered");
}

TEST(OceanCore, ExtremeInputsStayDefined)
{
    // Run under the sanitizers: saturating conversions, no undefined behaviour.
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    in.doFoam = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    // One engine takes all four values in turn, so each round starts from the state the previous
    // one left.
    for (float value : {nan, big, -big, 1e30f})
    {
        Inputs extreme = in;
        extreme.surfaceTension = value;
        extreme.repeatTime = std::isnan(value) ? 1e30f : value;
        extreme.velocity = value;
        extreme.time = value;
        apply(engine, extreme);
        EXPECT_EQ(engine.resolution(), 16);
        (void)engine.sample(0.2f, 0.3f, OceanChannel::eigenVectorMinusZ);
    }
}

TEST(OceanCore, TwoEnginesReleasedInEitherOrderKeepWorking)
{
    Inputs small;
    small.doFoam = true;
    Inputs large = small;
    large.resolutionExponent = 4; // 256: the threaded transforms
    large.seed = 5;

    // Both references stay alive to the end of the test, so the engines released in the loop are
    // not the last ones using the FFT library.
    OceanCore referenceSmall;
    apply(referenceSmall, small);
    const std::vector<float> expectSmall = channel(referenceSmall, OceanChannel::foam);
    OceanCore referenceLarge;
    apply(referenceLarge, large);
    const std::vector<float> expectLarge = channel(referenceLarge, 0);

    for (bool smallFirst : {true, false})
    {
        auto a = std::make_unique<OceanCore>();
        auto b = std::make_unique<OceanCore>();
        apply(*a, small);
        apply(*b, large);
        if (smallFirst)
        {
            a.reset();
            Inputs later = large;
            // The detour to another time overwrites the height grid, so a match afterwards has to
            // come from transforms run after the release.
            later.time = 9.0f;
            apply(*b, later);
            apply(*b, large);
            EXPECT_TRUE(sameBits(expectLarge, channel(*b, 0)));
        }
        else
        {
            b.reset();
            Inputs later = small;
            later.time = 9.0f;
            apply(*a, later);
            apply(*a, small);
            EXPECT_TRUE(sameBits(expectSmall, channel(*a, OceanChannel::foam)));
        }
    }
}

TEST(OceanCore, LastReleaseAtASmallGridLeavesNoTraceOnLargeOnes)
{
    Inputs large;
    large.resolutionExponent = 4; // 256: threaded transforms
    large.doFoam = true;
    Inputs small = large;
    small.resolutionExponent = 0;

    // Its engine is destroyed on return, so each call begins with no engine alive and ends by
    // releasing a 256 grid.
    auto heightsAndFoam = [&]() {
        OceanCore engine;
        apply(engine, large);
        std::vector<float> values = channel(engine, 0);
        const std::vector<float> foam = channel(engine, OceanChannel::foam);
        values.insert(values.end(), foam.begin(), foam.end());
        return values;
    };

    // The library is cleaned up last by an engine at a small grid, after a
    // large one had started its threads: both alone and side by side.
    {
        OceanCore shrinking;
        apply(shrinking, large);
        apply(shrinking, small);
    }
    const std::vector<float> afterShrinking = heightsAndFoam();
    {
        auto big = std::make_unique<OceanCore>();
        auto little = std::make_unique<OceanCore>();
        apply(*big, large);
        apply(*little, small);
        big.reset();
    }
    const std::vector<float> afterPair = heightsAndFoam();
    const std::vector<float> clean = heightsAndFoam(); // released at 256 just before
    EXPECT_TRUE(sameBits(afterShrinking, clean));
    EXPECT_TRUE(sameBits(afterPair, clean));
}

TEST(OceanCore, CatmullRomAndWrapIndex)
{
    // At t = 0 the result is exactly the second of the four points, for -0.0 too; the equality
    // checks of sample() at grid points rely on that. At t = 1 rounding allows only a near match.
    EXPECT_EQ(OceanCore::catmullRom(0.0f, 3.0f, -1.25f, 7.0f, 2.0f), -1.25f);
    EXPECT_EQ(OceanCore::catmullRom(-0.0f, 3.0f, -1.25f, 7.0f, 2.0f), -1.25f);
    EXPECT_NEAR(OceanCore::catmullRom(1.0f, 3.0f, -1.25f, 7.0f, 2.0f), 7.0f, 1e-5f);
    OceanCore engine;
    Inputs in;
    in.resolutionExponent = 0;
    apply(engine, in);
    // Needs an engine with a grid, since N = 16 sets the period: -1 + 16 = 15 and 18 - 16 = 2.
    // Cubic interpolation near an edge asks for neighbours outside 0 to N - 1.
    EXPECT_EQ(engine.wrapIndex(-1), 15);
    EXPECT_EQ(engine.wrapIndex(18), 2);
}
