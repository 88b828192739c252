// Tests of the RandomVariates constructor and RandomVariates::normal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "RandomVariates.h"

// Checks RandomVariates bit for bit against a polar method run on a second SfmtGenerator with the
// same seed and a combine argument of 1. The two access structs read members of both classes, so a
// test can see how many words a draw consumed and whether a spare deviate is held. One polarPair
// call answers two normal calls. The model must start at the same position and advance in step, or
// every later comparison fails.
struct SfmtGeneratorTestAccess
{
    static uint32_t readIndex(const SfmtGenerator& g) { return g.readIndex; }
    static int32_t combine(const SfmtGenerator& g) { return g.combine; }
};

struct RandomVariatesTestAccess
{
    static SfmtGenerator& generator(RandomVariates& r) { return r.generator; }
    static double cachedNormal(const RandomVariates& r) { return r.cachedNormal; }
    static int32_t cachedNormalValid(const RandomVariates& r) { return r.cachedNormalValid; }
    static void check(const RandomVariates& r)
    {
        EXPECT_EQ(r.cachedNormalValid, 0);
        EXPECT_EQ(r.hypSampleSize, -1);
        EXPECT_EQ(r.hypMarked, -1);
        EXPECT_EQ(r.hypTotal, -1);
        EXPECT_EQ(r.poissonMean, -1.0);
        EXPECT_EQ(r.binomialTrials, -1);
        EXPECT_EQ(r.binomialP, -1.0);
    }
};
using RvAccess = RandomVariatesTestAccess;

namespace
{
// The read index equals the number of words consumed only within the first block, because a refill
// starts it again from 0.
uint32_t drawn(RandomVariates& r)
{
    return SfmtGeneratorTestAccess::readIndex(RvAccess::generator(r));
}

// The polar method on a separate generator: the pair (first, second).
void polarPair(SfmtGenerator& g, double& first, double& second)
{
    double x, y, q;
    do
    {
        x = 2.0 * g.uniform() - 1.0;
        y = 2.0 * g.uniform() - 1.0;
        // A point outside the unit circle is drawn again. The lower bound keeps the logarithm and
        // the division below finite.
        q = x * x + y * y;
    } while (q >= 1.0 || q < 1e-30);
    // With x = y = 0.5, q is 0.5, f is sqrt(-0.693 * -4) = 1.665 and both deviates are 0.833. The
    // tests compare exactly, so regrouping this expression could break them by a rounding step.
    const double f = std::sqrt(std::log(q) * (-2.0 / q));
    first = x * f;
    second = y * f;
}
} // namespace

TEST(RandomVariates, ConstructorSetsCombineAndEmptyCaches)
{
    RandomVariates r(17);
    EXPECT_NE(SfmtGeneratorTestAccess::combine(RvAccess::generator(r)), 0);
    EXPECT_EQ(drawn(r), 0u);
    RvAccess::check(r);
}

TEST(RandomVariates, GeneratorIsCombinedSfmtWithTheSeed)
{
    RandomVariates r(-123456);
    SfmtGenerator g(-123456, 1);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(RvAccess::generator(r).uniform(), g.uniform());
}

TEST(RandomVariates, NormalPairCaching)
{
    RandomVariates r(2023);
    const double first = r.normal(0, 1);
    const uint32_t afterFirst = drawn(r);
    EXPECT_GE(afterFirst, 4u);               // at least one attempt of two uniforms
    EXPECT_EQ(afterFirst % 4, 0u);           // whole attempts, two words per uniform
    EXPECT_EQ(RvAccess::cachedNormalValid(r), 1);
    const double cached = RvAccess::cachedNormal(r);

    const double second = r.normal(0, 1);
    EXPECT_EQ(drawn(r), afterFirst);         // draws nothing
    EXPECT_EQ(second, cached);
    EXPECT_EQ(RvAccess::cachedNormalValid(r), 0);

    r.normal(0, 1);
    EXPECT_GT(drawn(r), afterFirst);         // draws again

    SfmtGenerator model(2023, 1);
    double a, b;
    polarPair(model, a, b);
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
}

TEST(RandomVariates, SecondCallUsesItsOwnMeanAndDeviation)
{
    RandomVariates r(4711);
    SfmtGenerator model(4711, 1);
    double a, b;
    polarPair(model, a, b);
    EXPECT_EQ(r.normal(0, 1), a);
    // The spare b is scaled when it is handed out, with this call's mean and deviation. A spare
    // scaled on storage would return plain b here.
    EXPECT_EQ(r.normal(10, 2), 10 + 2 * b);
    // A pair drawn with (10, 2) gives both deviates scaled that way.
    polarPair(model, a, b);
    EXPECT_EQ(r.normal(10, 2), (a * 1) * 2 + 10);
    EXPECT_EQ(r.normal(-1, 0.5), b * 0.5 - 1);
}

TEST(RandomVariates, ManyPairsFollowThePolarMethod)
{
    // Covers rejected attempts and block refills.
    RandomVariates r(99);
    SfmtGenerator model(99, 1);
    // Each pair takes at least 4 words, so 5000 pairs run through more than 56 blocks of 352
    // words.
    for (int i = 0; i < 5000; ++i)
    {
        double a, b;
        polarPair(model, a, b);
        ASSERT_EQ(r.normal(0, 1), a) << "pair " << i;
        ASSERT_EQ(r.normal(0, 1), b) << "pair " << i;
    }
}

TEST(RandomVariates, SameSeedSameDeviates)
{
    RandomVariates a(1), b(1), c(2);
    bool differs = false;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = a.normal(0, 1);
        ASSERT_EQ(x, b.normal(0, 1));
        // The |= does not short-circuit, so c draws on every pass and stays level with a and b.
        differs |= x != c.normal(0, 1);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomVariates, NormalMoments)
{
    // A loose sanity check of the law (the exact draws are checked above).
    RandomVariates r(7);
    const int n = 200000;
    double sum = 0, sumSq = 0;
    int beyond2 = 0;
    for (int i = 0; i < n; ++i)
    {
        const double x = r.normal(0, 1);
        sum += x;
        sumSq += x * x;
        beyond2 += std::fabs(x) > 2.0;
    }
    const double mean = sum / n, var = sumSq / n - mean * mean;
    // Five standard errors of the mean, about 0.011. The seed is fixed, so the outcome repeats
    // from run to run.
    EXPECT_NEAR(mean, 0.0, 5.0 / std::sqrt(double(n)));
    EXPECT_NEAR(var, 1.0, 0.02);
    // 0.0455 is the normal probability of lying more than two deviations out; 0.003 is about six
    // standard errors at this n.
    EXPECT_NEAR(double(beyond2) / n, 0.0455, 0.003);
}

TEST(RandomVariates, FreshObjectPerSeedAsTheEngineUsesIt)
{
    // The engine's pattern: a fresh object per seed sum, two calls; the pair depends only on the seed.
    for (int32_t seed : {0, 1, -1, 100, INT32_MIN, INT32_MAX})
    {
        RandomVariates r(seed);
        const double a = r.normal(0, 1);
        const double b = r.normal(0, 1);
        // Built after r has drawn, so equal pairs also show that r's draws leave nothing behind
        // for a later object.
        RandomVariates s(seed);
        EXPECT_EQ(s.normal(0, 1), a);
        EXPECT_EQ(s.normal(0, 1), b);
        EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
    }
}
