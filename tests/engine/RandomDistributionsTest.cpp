// Tests of the further distributions of RandomVariates.
//
// Three kinds of checks:
// - goodness of fit: a large sample with a fixed seed against the exact law,
//   computed here independently with lgamma (chi-square, p-value above 1e-6);
// - draw order: each method against an independent model of its algorithm that
//   draws from a twin generator (same seed), result for result and word for word;
// - paths, edge cases that draw nothing, and the failure messages (death tests).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "RandomVariates.h"

// Checks the random variate methods by running each beside something that must agree with it: an
// exact law, a model driven by a twin generator, or a second object with the same seed. The access
// structs expose the generator's read position and the cached set-ups, so a test can compare the
// randomness used as well as the results. Data flows from a seed into a RandomVariates, and from
// there into expectFit, expectSameDraws or expectSamePath, which hold the assertions. Twins stay
// comparable only while both sides make the same calls in the same order, since a single extra
// uniform shifts every later draw.
struct SfmtGeneratorTestAccess
{
    static uint32_t readIndex(const SfmtGenerator& g) { return g.readIndex; }
    static uint32_t* state(SfmtGenerator& g) { return g.state; }
    static uint32_t carry(const SfmtGenerator& g) { return g.carryWords[4]; }
};

// Hands the tests the cached set-up of each distribution. The fields describe the last set-up that
// was made, and some change meaning with the method that wrote them, so a test has to read them
// right after the call it examines.
struct RandomVariatesTestAccess
{
    static SfmtGenerator& generator(RandomVariates& r) { return r.generator; }
    // Puts -1 in the fields that identify each set-up. No valid sample size, mean, trial count or
    // probability equals -1, so the next call cannot match and has to compute its constants again.
    // The generator is left alone, so the stream of draws goes on from where it was.
    static void forgetCaches(RandomVariates& r)
    {
        r.hypSampleSize = r.hypMarked = r.hypTotal = -1;
        r.poissonMean = -1.0;
        r.binomialTrials = -1;
        r.binomialP = -1.0;
    }
    static int32_t hypMode(const RandomVariates& r) { return r.hypMode; }
    static int32_t hypModeNext(const RandomVariates& r) { return r.hypModeNext; }
    static int32_t hypBound(const RandomVariates& r) { return r.hypBound; }
    static double hypCentre(const RandomVariates& r) { return r.hypCentre; }
    static double hypHatWidth(const RandomVariates& r) { return r.hypHatWidth; }
    static double hypModeWeight(const RandomVariates& r) { return r.hypModeWeight; }
    static int32_t hypSampleSize(const RandomVariates& r) { return r.hypSampleSize; }
    static int32_t hypMarked(const RandomVariates& r) { return r.hypMarked; }
    static int32_t hypTotal(const RandomVariates& r) { return r.hypTotal; }
    static double poissonMean(const RandomVariates& r) { return r.poissonMean; }
    static double poissonBase(const RandomVariates& r) { return r.poissonBase; }
    static double poissonLogMean(const RandomVariates& r) { return r.poissonLogMean; }
    static int32_t poissonBound(const RandomVariates& r) { return r.poissonBound; }
    static double poissonHatWidth(const RandomVariates& r) { return r.poissonHatWidth; }
    static int32_t binomialTrials(const RandomVariates& r) { return r.binomialTrials; }
    static double binomialP(const RandomVariates& r) { return r.binomialP; }
    static int32_t binomialMode(const RandomVariates& r) { return r.binomialMode; }
    static int32_t binomialBound(const RandomVariates& r) { return r.binomialBound; }
    static double binomialHatWidth(const RandomVariates& r) { return r.binomialHatWidth; }
};
using Rv = RandomVariatesTestAccess;

namespace
{
// Gives the position in the generator's state block, not a running total of words. It therefore
// serves to compare twins, or to show that nothing was drawn since an earlier reading.
uint32_t words(RandomVariates& r)
{
    return SfmtGeneratorTestAccess::readIndex(Rv::generator(r));
}

// ------------------------------------------------------------ exact laws

double lchoose(double n, double k)
{
    return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
}
// Needs lambda above 0: at 0 the product 0 * log(0) is not a number. Summing logarithms before the
// single exp keeps large means, such as 1e6, from overflowing or underflowing on the way.
double poissonPmf(double lambda, int k)
{
    return std::exp(k * std::log(lambda) - lambda - std::lgamma(k + 1.0));
}
// Needs p strictly between 0 and 1, because both logarithms have to be finite. log1p(-p) keeps the
// digits of a small p, such as 1e-5, that forming 1 - p first would round away; the error would be
// multiplied by n - k.
double binomialPmf(int n, double p, int k)
{
    return std::exp(lchoose(n, k) + k * std::log(p) + (n - k) * std::log1p(-p));
}
// Chance of k marked items in n drawn without replacement from N, of which m are marked: C(m, k)
// C(N - m, n - k) / C(N, n). For n = 1, m = 1, N = 2 and k = 1 this is 1 * 1 / 2 = 0.5.
double hypergeometricPmf(int n, int m, int N, int k)
{
    return std::exp(lchoose(m, k) + lchoose(N - m, n - k) - lchoose(N, n));
}

// Regularized upper incomplete gamma Q(a, x).
double gammaQ(double a, double x)
{
    if (x <= 0)
        return 1.0;
    const double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
    if (x < a + 1)
    {
        // Sums the series for the lower function and returns its complement. With a = 1 and x =
        // 0.5 the terms are 1, 0.25, 0.0417 and so on, adding up to 1.2974; front is 0.3033, and 1
        // - 1.2974 * 0.3033 gives 0.6065, which is exp(-0.5).
        double ap = a, del = 1.0 / a, sum = del;
        for (int i = 0; i < 100000 && std::fabs(del) > std::fabs(sum) * 1e-16; ++i)
        {
            ap += 1;
            del *= x / ap;
            sum += del;
        }
        return 1.0 - sum * front;
    }
    // Stands in for a zero denominator in the continued fraction, so that neither d nor c ever
    // leads to a division by zero. The starting b is at least 2, since this branch is reached only
    // with x >= a + 1.
    const double tiny = 1e-300;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 100000; ++i)
    {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1 / d;
        // Each step multiplies the result by the ratio of two successive approximations, so a
        // ratio of 1 means that further terms no longer change h.
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1) < 1e-16)
            break;
    }
    return front * h;
}

// The p-value below which a fit fails. Seeds are fixed, so a fit that passes keeps passing until
// the sequence of draws changes; a change of draw order gives each fit a new chance of about one
// in a million to fail for a correct law.
constexpr double significance = 1e-6;

// Chi-square test of draws against pmf on [lo, hi] (which must hold all but a
// negligible part of the mass); neighbouring values are pooled until each bin
// expects at least 20 draws.
void expectFit(const std::function<int()>& draw, const std::function<double(int)>& pmf, int lo, int hi,
               int samples, const std::string& what)
{
    std::map<int, long> counts;
    for (int i = 0; i < samples; ++i)
        ++counts[draw()];
    // The map is ordered, so its first and last keys are the extremes of the sample. A value
    // outside the range fails here, since the loop below would never visit it and would lose its
    // count.
    ASSERT_GE(counts.begin()->first, lo) << what;
    ASSERT_LE(counts.rbegin()->first, hi) << what;

    // e and o gather expected and observed draws for the bin being filled, while mass adds up the
    // law over the whole range.
    std::vector<double> expected, observed;
    double e = 0, o = 0, mass = 0;
    for (int k = lo; k <= hi; ++k)
    {
        const double p = pmf(k);
        mass += p;
        e += p * samples;
        // Uses find so that a value never drawn counts as zero observations while its expected
        // share still enters the bin.
        auto it = counts.find(k);
        if (it != counts.end())
            o += double(it->second);
        // A bin closes once it expects 20 draws, because the chi-square law is a poor
        // approximation for bins with tiny expectations. With 200000 draws, a value of probability
        // 0.0001 reaches 20 alone, while rarer ones are joined to their neighbours.
        if (e >= 20)
        {
            expected.push_back(e);
            observed.push_back(o);
            e = o = 0;
        }
    }
    // Fails when the range cuts off real mass or the law passed in does not sum to 1. Without this
    // check the comparison would run against expectations that are too small in total.
    ASSERT_NEAR(mass, 1.0, 1e-9) << what;
    // The values left over at the upper end expect fewer than 20 draws, so they join the last
    // closed bin instead of forming a weak one of their own. No draw is dropped.
    if (!expected.empty())
    {
        expected.back() += e;
        observed.back() += o;
    }
    // One bin would leave zero degrees of freedom, and the statistic would then say nothing about
    // the shape of the law.
    ASSERT_GE(expected.size(), 2u) << what;
    double chi = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        chi += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    // One degree is lost because the expected counts are fixed to the same total as the sample.
    // None is lost for parameters, as these are given and not estimated. For bernoulli(0.3) the
    // bins expect 140000 and 60000, so df is 1.
    const double df = double(expected.size() - 1);
    const double pValue = gammaQ(df / 2, chi / 2);
    // Setting this environment variable prints the figures of passing fits too, which shows how
    // near a fit is to the limit.
    if (std::getenv("KELVANE_VERBOSE_FITS"))
        std::printf("fit %-44s chi-square %10.2f  df %5.0f  p %.4f\n", what.c_str(), chi, df, pValue);
    EXPECT_GT(pValue, significance) << what << ": chi-square " << chi << " with " << df << " degrees of freedom";
}

constexpr int sampleSize = 200000;

// Fits one mean through the given call, so the caller decides which method is tested. The range
// spans 12 standard deviations plus a margin that matters for small means: for lambda = 17 it runs
// from 0, clamped from -52, to 96.
void fitPoisson(double lambda, uint32_t seed, const std::function<int(RandomVariates&)>& call)
{
    RandomVariates r{int32_t(seed)};
    const int lo = std::max(0, int(lambda - 12 * std::sqrt(lambda) - 20));
    const int hi = int(lambda + 12 * std::sqrt(lambda) + 30);
    expectFit([&] { return call(r); }, [&](int k) { return poissonPmf(lambda, k); }, lo, hi, sampleSize,
              "poisson(" + std::to_string(lambda) + ")");
}

// Fits through the dispatcher, so the method depends on n and p. The range is cut to 0..n: for n =
// 40 and p = 0.9 the upper end would be 78 and becomes 40.
void fitBinomial(int n, double p, uint32_t seed)
{
    RandomVariates r{int32_t(seed)};
    const double mu = n * p, sd = std::sqrt(n * p * (1 - p));
    const int lo = std::max(0, int(mu - 12 * sd - 20));
    const int hi = std::min(n, int(mu + 12 * sd + 20));
    expectFit([&] { return r.binomial(n, p); }, [&](int k) { return binomialPmf(n, p, k); }, lo, hi, sampleSize,
              "binomial(" + std::to_string(n) + ", " + std::to_string(p) + ")");
}

void fitHypergeometric(int n, int m, int N, uint32_t seed)
{
    RandomVariates r{int32_t(seed)};
    // The exact support, not an estimate: at least n + m - N marked items must turn up once the
    // unmarked ones run out. For n = 500, m = 400, N = 600 the range is 300 to 400.
    const int lo = std::max(0, n + m - N), hi = std::min(n, m);
    expectFit([&] { return r.hypergeometric(n, m, N); }, [&](int k) { return hypergeometricPmf(n, m, N, k); },
              lo, hi, sampleSize,
              "hypergeometric(" + std::to_string(n) + ", " + std::to_string(m) + ", " + std::to_string(N) + ")");
}

// ------------------------------------------------------------ models of the methods

// Ratio-of-uniforms; `accept` is the member's range test, which sets k.
int ratioModel(SfmtGenerator& g, double a, double h, const std::function<bool(double, int&)>& accept,
               const std::function<double(int)>& lf)
{
    for (;;)
    {
        const double u = g.uniform();
        // Redraws before the second uniform is taken, so a zero costs one uniform and not two.
        // Going on would divide by zero.
        if (u == 0)
            continue;
        const double x = a + h * (g.uniform() - 0.5) / u;
        // Set only when accept returns true, so it must not be read before that test.
        int k;
        if (!accept(x, k))
            continue;
        const double l = lf(k);
        // Accepts without a logarithm: u * (4 - u) - 3 is never below 2 * log(u) on (0, 1], so
        // passing here implies passing the exact test. With u = 0.5 the two values are -1.25 and
        // -1.386.
        if (u * (4 - u) - 3 <= l)
            return k;
        // Rejects without a logarithm: the condition means l < u - 1 / u, which is never above 2 *
        // log(u). With u = 0.5 that limit is -1.5, so only l between -1.5 and -1.25 needs the
        // exact test below.
        if (u * (u - l) > 1)
            continue;
        if (2 * std::log(u) <= l)
            return k;
    }
}

// Shared by the three hat widths, each of the form sqrt(s1 * (variance + 0.5)) + s2. The
// SetUpFields tests compare widths for exact equality, so even a change in the last digit would
// show there.
constexpr double s1 = 2.9430355293715387, s2 = 0.8989161620588988;

// Expects reduced parameters: n <= m and N - m - n not negative. Together with the cap of B at n,
// this keeps every factorial argument at 0 or above; LnFac ends the process on a negative one.
int hypRatioModel(SfmtGenerator& g, int n, int m, int N)
{
    const int L = N - m - n;
    const double w = 1 / (double(N) * (double(N) + 2));
    // The mean plus one half. The factors are multiplied in this order on purpose, because another
    // order could round differently, and one changed bit can turn a draw near a limit into another
    // value.
    const double a = double(n) * double(m) * w * (double(N) + 2) + 0.5;
    const int mode = int((double(n) + 1) * (double(m) + 1) * w * double(N));
    const double var = double(n) * double(m) * double(N - m) * double(N - n) / (double(N) * double(N) * double(N - 1));
    const double h = std::sqrt(s1 * (var + 0.5)) + s2;
    const double fm = hypergeometricLogWeight(mode, L, m, n);
    const int B = std::min(n, int(a + 4 * h));
    return ratioModel(
        g, a, h,
        [&](double x, int& k) {
            // Tests the range before converting, since a tiny u can throw x far beyond what an int
            // holds and that conversion is undefined. The comparison with B comes after
            // truncation, so k = B is still allowed.
            if (x < 0 || x > 2e9)
                return false;
            k = int(x);
            return k <= B;
        },
        [&](int k) { return fm - hypergeometricLogWeight(k, L, m, n); });
}

int poissonRatioModel(SfmtGenerator& g, double lambda)
{
    const double a = lambda + 0.5;
    const int mode = int(lambda);
    const double lg = std::log(lambda);
    // Log weight at the mode without the constant -lambda, which would cancel in the difference
    // taken below. Subtracting it makes the relative weight 0 at the mode.
    const double base = mode * lg - LnFac(mode);
    const double h = std::sqrt(s1 * (lambda + 0.5)) + s2;
    const int B = int(a + 6 * h);
    return ratioModel(
        g, a, h,
        [&](double x, int& k) {
            // Compares x itself with B, before truncation, so the largest value returned is B - 1.
            // The hypergeometric model truncates first and admits B; exchanging the two tests
            // would make the twins drift apart.
            if (x < 0 || x >= B)
                return false;
            k = int(x);
            return true;
        },
        [&](int k) { return k * lg - LnFac(k) - base; });
}

int binomialRatioModel(SfmtGenerator& g, int n, double p)
{
    const double q = 1 - p;
    const int mode = int(n * p + p);
    const double a = n * p + 0.5;
    const double odds = std::log(p / q);
    // Factorial part of the weight at the mode. The lambda at the end adds (k - mode) * odds to it
    // and takes off the same part for k, which gives the logarithm of P(k) / P(mode). For n = 100
    // and p = 0.4 the mode is 40.
    const double mw = LnFac(mode) + LnFac(n - mode);
    const double h = std::sqrt(s1 * (n * p * q + 0.5)) + s2;
    const int B = std::min(n, int(a + 6 * h));
    return ratioModel(
        g, a, h,
        [&](double x, int& k) {
            if (x < 0 || x > B)
                return false;
            k = int(x);
            return true;
        },
        [&](int k) { return (k - mode) * odds + mw - LnFac(k) - LnFac(n - k); });
}

// Walks up from 0, taking each probability off one uniform until nothing is left. Instead of
// dividing the term by x it multiplies the remainder by x, so both carry the factor x! and their
// comparison is unchanged. With lambda = 1 and a uniform of 0.8: 0.8 - 0.3679 = 0.4321, then
// 0.0642, doubled to 0.1285; taking 0.3679 off that goes below zero, so the result is 2.
int poissonInversionModel(SfmtGenerator& g, double lambda)
{
    const double base = std::exp(-lambda);
    for (;;)
    {
        double r = g.uniform();
        int x = 0;
        double f = base;
        for (;;)
        {
            r -= f;
            if (!(r > 0))
                return x;
            x += 1;
            f *= lambda;
            r *= x;
            // Rounding can leave a positive remainder after the terms have faded out. The search
            // then gives up and the outer loop starts again with a new uniform.
            if (x > 130)
                break;
        }
    }
}

int binomialInversionModel(SfmtGenerator& g, int n, double p)
{
    // Raises 1 - p to the power n by repeated squaring. For n = 10, binary 1010, the factors used
    // are the square and the eighth power. std::pow might round differently, which could shift a
    // result of the search.
    double f0 = 1, b = 1 - p;
    for (int e = n; e != 0; e >>= 1)
    {
        if (e & 1)
            f0 *= b;
        b *= b;
    }
    const double mu = (n + 1.0) * p;
    // Search limit, never above n. For n = 10 and p = 0.1, mu is 1.1 and the formula gives 23, so
    // n = 10 applies; for n = 1000000 and p = 2e-5 the limit is 80.
    const int bound = std::min(n, int(mu + 11 * (std::sqrt(mu) + 1)));
    const double q = p / (1 - p);
    for (;;)
    {
        double r = g.uniform(), f = f0;
        int x = 0, i = n;
        for (;;)
        {
            r -= f;
            if (!(r > 0))
                return x;
            x += 1;
            // Successive terms differ by the factor q * (n - x + 1) / x, with i holding n - x + 1.
            // The division by x is moved to the remainder on the next line, as in the Poisson
            // search.
            f *= q * i;
            r *= x;
            i -= 1;
            if (x > bound)
                break;
        }
    }
}

// Ends after one uniform with probability 1 - sqrt(lambda), which is the usual case for a tiny
// mean. Otherwise the second uniform, scaled by sqrt(lambda), makes the overall chance of r
// falling below a limit equal to that limit. For lambda = 0.25 half the draws stop at once; of all
// draws 0.1875 are nonzero and 0.0234 give 2.
int smallMeanModel(SfmtGenerator& g, double lambda)
{
    const double d = std::sqrt(lambda);
    if (g.uniform() >= d)
        return 0;
    const double r = g.uniform() * d;
    if (r > lambda * (1 - lambda))
        return 0;
    if (r > 0.5 * lambda * lambda * (1 - lambda))
        return 1;
    return 2;
}

// Starts at the mode and searches outwards in the order mode, mode - 1, mode + 1, mode - 2 and so
// on, so the likeliest values are tried first and few steps are needed. It expects reduced
// parameters with n <= m.
int hypInversionModel(SfmtGenerator& g, int n, int m, int N)
{
    const int L = N - m - n;
    const double n1 = n + 1.0, m1 = m + 1.0;
    const double p = m1 / (N + 2.0);
    const double t = n1 * p;
    int mode = int(t);
    // When p is 0.5 and t is a whole number, the mode and its lower neighbour are equally likely,
    // and the lower one is taken. For n = 9, m = 50, N = 100: p = 51 / 102, t = 5, and the mode
    // becomes 4.
    if (mode == t && p == 0.5)
        mode -= 1;
    // Probability of the mode itself, computed through log factorials, from which every other term
    // follows by ratios.
    const double fm = std::exp(LnFac(N - m) - LnFac(L + mode) - LnFac(n - mode) + LnFac(m) - LnFac(m - mode) -
                               LnFac(mode) - LnFac(N) + LnFac(N - n) + LnFac(n));
    const int bound = std::min(n, int(t + 11 * std::sqrt(t * (1 - p) * (1 - n / double(N)) + 1)));
    for (;;)
    {
        double r = g.uniform() - fm;
        if (!(r > 0))
            return mode;
        double down = fm, up = fm;
        double k1 = mode, k2 = mode + 1.0;
        for (int I = 1; I <= mode; ++I)
        {
            // Divisor of the ratio P(k1 - 1) / P(k1). It multiplies the remainder and the upper
            // term instead of dividing the lower one, so all three keep one common scale. Leaving
            // out any of these products would compare numbers of different scales.
            double gg = (n1 - k1) * (m1 - k1);
            r *= gg;
            up *= gg;
            down *= k1 * (L + k1);
            r -= down;
            if (!(r > 0))
                return mode - I;
            // The same exchange for the step upwards: the divisor of P(k2) / P(k2 - 1) scales the
            // remainder and the lower term, and only the numerator goes into the upper term.
            gg = k2 * (L + k2);
            r *= gg;
            down *= gg;
            up *= (n1 - k2) * (m1 - k2);
            r -= up;
            if (!(r > 0))
                return mode + I;
            k1 -= 1;
            k2 += 1;
        }
        // After mode steps the downward side has reached 0, so only values above 2 * mode remain
        // and the lower term is no longer carried. If the bound is passed with something left, the
        // outer loop draws a new uniform.
        for (int k = 2 * mode + 1; k <= bound; ++k)
        {
            r *= k * (L + double(k));
            up *= (n1 - k) * (m1 - k);
            r -= up;
            if (!(r > 0))
                return k;
        }
    }
}

// Runs `count` draws of the member on a fresh object and of the model on a twin
// generator; results and words consumed must agree.
void expectSameDraws(uint32_t seed, int count, const std::function<int(RandomVariates&)>& member,
                     const std::function<int(SfmtGenerator&)>& model, const std::string& what)
{
    RandomVariates r{int32_t(seed)};
    // The second argument 1 makes a bare generator the twin of a RandomVariates with the same
    // seed; the comparison below depends on both streams being equal.
    SfmtGenerator g{int32_t(seed), 1};
    for (int i = 0; i < count; ++i)
    {
        const int a = member(r);
        const int b = model(g);
        ASSERT_EQ(a, b) << what << ", draw " << i;
        // Checked after each draw and not just at the end. Two sides can return the same value
        // after using different numbers of uniforms, and this names the first draw where that
        // happens.
        ASSERT_EQ(words(r), SfmtGeneratorTestAccess::readIndex(g)) << what << ", draw " << i;
    }
}

// Two objects with one seed: `path` through the dispatcher, `direct` the expected member.
void expectSamePath(uint32_t seed, int count, const std::function<int(RandomVariates&)>& path,
                    const std::function<int(RandomVariates&)>& direct, const std::string& what)
{
    RandomVariates a{int32_t(seed)}, b{int32_t(seed)};
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(path(a), direct(b)) << what << ", draw " << i;
    EXPECT_EQ(words(a), words(b)) << what;
}

class RandomDistributionsDeathTest : public ::testing::Test
{
protected:
    // The threadsafe style runs the death statement in a newly started copy of the test program
    // instead of only forking, which matters in a program that also starts threads. GoogleTest
    // restores its flags after each test, so the flag is set for every test here.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
} // namespace

// ================================================================ LnFac

TEST(LnFac, SmallArgumentsAreZero)
{
    EXPECT_EQ(LnFac(0), 0.0);
    EXPECT_EQ(LnFac(1), 0.0);
    EXPECT_EQ(LnFac(2), std::log(2.0));
}

// Exact equality up to 1023 fixes the way the table is built, by adding logarithms in ascending
// order. From 1024 on a series takes over, and the checks around that point show that the two join
// without a visible step.
TEST(LnFac, TableAndSeries)
{
    double s = 0;
    for (int i = 1; i <= 1023; ++i)
    {
        s += std::log(double(i));
        if (i >= 2)
        {
            ASSERT_EQ(LnFac(i), s) << i;
        }
    }
    EXPECT_EQ(LnFac(1023), s);
    EXPECT_NEAR(LnFac(1023), std::lgamma(1024.0), 1e-9);

    const double x = 1024, r = 1 / x;
    // Must keep the same grouping as the function, since the comparison below is exact and another
    // order of operations may round differently.
    const double series = ((x + 0.5) * std::log(x) - x + 0.9189385332046727) +
                          r * (0.08333333333333333 + (r * r) * -0.002777777777777778);
    EXPECT_EQ(LnFac(1024), series);
    EXPECT_NEAR(LnFac(1024), std::lgamma(1025.0), 1e-9);
    EXPECT_NEAR(LnFac(1024) - LnFac(1023), std::log(1024.0), 1e-11);
    // The tolerance is wider because the value is near 4.1e10, where neighbouring doubles already
    // lie almost 1e-5 apart.
    EXPECT_NEAR(LnFac(2000000000), std::lgamma(2000000001.0), 1e-3);
}

TEST(LnFac, ConcurrentFirstUse)
{
    // Under CTest every test runs in its own process, so this may be the first use.
    std::atomic<int> waiting{8};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread counts itself in and spins until all eight have arrived, so that their
            // first calls overlap as closely as possible.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
            {
            }
            // The starting points 2 to 8 with a step of 7 cover every argument from 2 to 1023
            // between them; the eighth thread starts at 9 and repeats the first one's arguments.
            for (int k = 2 + t; k < 1024; k += 7)
                if (std::fabs(LnFac(k) - std::lgamma(k + 1.0)) > 1e-9 * (k + 1.0))
                    wrong.fetch_add(1);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(LnFac, HypergeometricLogWeight)
{
    // Shows the roles of the arguments: with k = 3 the terms are the factorials of k, 7 - k, 5 - k
    // and 10 + k.
    EXPECT_EQ(hypergeometricLogWeight(3, 10, 7, 5), LnFac(3) + LnFac(4) + LnFac(2) + LnFac(13));
    EXPECT_EQ(hypergeometricLogWeight(0, 0, 0, 0), 0.0);
}

TEST(ProgramHooks, OnProgramEndWritesALineBreak)
{
    testing::internal::CaptureStdout();
    onProgramEnd();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
}

TEST_F(RandomDistributionsDeathTest, OnFatalErrorReportsAndExitsWithOne)
{
    // EXPECT_EXIT matches the pattern against standard error, so this fixes the stream, the
    // closing line break and an ordinary exit with status 1 in place of an abort.
    EXPECT_EXIT(onFatalError("some message"), testing::ExitedWithCode(1), "^some message\n$");
}

// ================================================================ Poisson

TEST(Poisson, FitsSmallMeanLaw)
{
    // The small-mean method's own law: P(0) = 1 - l(1 - l),
    // P(1) = l(1 - l)(1 - l/2), P(2) = l^2 (1 - l)/2, which approaches Poisson as l -> 0.
    for (double l : {0.25, 0.01})
    {
        RandomVariates r(11);
        // Uses ten times the usual sample so that the value 2 gets a bin of its own. At l = 0.01
        // its probability is 0.0000495, which expects 99 draws here but only about 10 in 200000,
        // below the limit of 20.
        expectFit([&] { return r.poissonSmallMean(l); },
                  [&](int k) {
                      return k == 0 ? 1 - l * (1 - l) : k == 1 ? l * (1 - l) * (1 - l / 2) : l * l * (1 - l) / 2;
                  },
                  0, 2, 2000000, "poissonSmallMean(" + std::to_string(l) + ")");
    }
    // At 0.01 it is also close to the Poisson law (pooled at 20 expected draws).
    RandomVariates r(12);
    // Values 1 and 2 are joined, leaving two bins. The method gives 0 with probability 0.9901
    // against 0.99005 for Poisson, a difference of 10 draws in 200000, well inside the random
    // spread of about 44.
    expectFit([&] { return std::min(r.poissonSmallMean(0.01), 1); },
              [&](int k) { return k == 0 ? poissonPmf(0.01, 0) : 1 - poissonPmf(0.01, 0); }, 0, 1, sampleSize,
              "poissonSmallMean(0.01) against Poisson");
}

TEST(Poisson, FitsByInversion)
{
    // Each mean gets its own seed, so the fits do not share one stream. The largest mean, 16.99,
    // lies just under the switch to the ratio method at 17.
    uint32_t seed = 100;
    for (double l : {1e-6 * 1e4, 0.5, 1.0, 5.0, 16.99})
        fitPoisson(l, seed++, [l](RandomVariates& r) { return r.poisson(l); });
}

TEST(Poisson, FitsByRatio)
{
    uint32_t seed = 200;
    for (double l : {17.0, 17.5, 50.0, 1000.0, 1e6})
        fitPoisson(l, seed++, [l](RandomVariates& r) { return r.poisson(l); });
}

// Fixes the limits of the dispatcher: below 1e-6 the small-mean method, from 1e-6 to below 17
// inversion, and from 17 up to 2e9 the ratio method. Both sides of each switch are tested because
// an exchanged < and <= would change only the limit itself.
TEST(Poisson, MethodPathsAndThresholds)
{
    expectSamePath(1, 5000, [](RandomVariates& r) { return r.poisson(16.99); },
                   [](RandomVariates& r) { return r.poissonByInversion(16.99); }, "16.99 inversion");
    expectSamePath(2, 5000, [](RandomVariates& r) { return r.poisson(17.0); },
                   [](RandomVariates& r) { return r.poissonByRatio(17.0); }, "17 ratio");
    expectSamePath(3, 5000, [](RandomVariates& r) { return r.poisson(1e-6); },
                   [](RandomVariates& r) { return r.poissonByInversion(1e-6); }, "1e-6 inversion");
    expectSamePath(4, 5000, [](RandomVariates& r) { return r.poisson(9.99e-7); },
                   [](RandomVariates& r) { return r.poissonSmallMean(9.99e-7); }, "below 1e-6 small mean");
    expectSamePath(5, 500, [](RandomVariates& r) { return r.poisson(2e9); },
                   [](RandomVariates& r) { return r.poissonByRatio(2e9); }, "2e9 ratio");
}

TEST(Poisson, DrawOrderMatchesTheModel)
{
    for (double l : {1e-6, 0.3, 4.0, 16.99})
        expectSameDraws(21, 3000, [l](RandomVariates& r) { return r.poissonByInversion(l); },
                        [l](SfmtGenerator& g) { return poissonInversionModel(g, l); },
                        "inversion " + std::to_string(l));
    for (double l : {17.0, 123.4, 1e5})
        expectSameDraws(22, 3000, [l](RandomVariates& r) { return r.poissonByRatio(l); },
                        [l](SfmtGenerator& g) { return poissonRatioModel(g, l); }, "ratio " + std::to_string(l));
    // With 9e-7 nearly every draw ends at the first uniform, as sqrt(9e-7) is below 0.001. The
    // means 0.2 and 0.9, which the dispatcher would never send here, exercise the second uniform
    // and its limits.
    for (double l : {9e-7, 0.2, 0.9})
        expectSameDraws(23, 3000, [l](RandomVariates& r) { return r.poissonSmallMean(l); },
                        [l](SfmtGenerator& g) { return smallMeanModel(g, l); }, "small " + std::to_string(l));
}

TEST(Poisson, SetUpFields)
{
    RandomVariates r(1);
    r.poisson(5.0);
    EXPECT_EQ(Rv::poissonMean(r), 5.0);
    // The same field holds exp(-mean) after inversion and the log weight of the mode after the
    // ratio method, as the check for 30 below shows. A set-up is therefore usable only by the
    // method that made it, even when the mean is equal.
    EXPECT_EQ(Rv::poissonBase(r), std::exp(-5.0));
    r.poisson(30.0);
    EXPECT_EQ(Rv::poissonMean(r), 30.0);
    EXPECT_EQ(Rv::poissonLogMean(r), std::log(30.0));
    EXPECT_EQ(Rv::poissonBase(r), 30 * std::log(30.0) - LnFac(30));
    // For a mean of 30 the hat width is about 10.37, so the bound is int(30.5 + 62.24) = 92.
    EXPECT_EQ(Rv::poissonBound(r), int(30.5 + 6 * (std::sqrt(s1 * 30.5) + s2)));
    EXPECT_EQ(Rv::poissonHatWidth(r), std::sqrt(s1 * (30.0 + 0.5)) + s2);
}

TEST(Poisson, ZeroMeanDrawsNothingAndSmallMeanNeverExceedsTwo)
{
    RandomVariates r(3);
    const uint32_t before = words(r);
    EXPECT_EQ(r.poisson(0.0), 0);
    EXPECT_EQ(r.poisson(-0.0), 0);
    EXPECT_EQ(words(r), before);
    EXPECT_EQ(Rv::poissonMean(r), -1.0); // no set-up either

    // At a mean of 0.9 the value 2 has probability 0.0405, so about 4000 of the 100000 draws reach
    // it and the maximum is really tested.
    int most = 0;
    for (int i = 0; i < 100000; ++i)
    {
        most = std::max(most, r.poissonSmallMean(0.9));
        most = std::max(most, r.poisson(5e-7));
    }
    EXPECT_EQ(most, 2);
}

// ================================================================ binomial

TEST(Binomial, FitsByInversion)
{
    uint32_t seed = 300;
    fitBinomial(1, 0.3, seed++);
    fitBinomial(100, 0.3, seed++);
    fitBinomial(69, 0.5, seed++);          // n p = 34.5, just below 35
    fitBinomial(1000000, 1e-5, seed++);    // many trials, n p = 10
    fitBinomial(60, 0.55, seed++);         // n p = 33 with the p passed in: inversion, reflected
    fitBinomial(20, 0.8, seed++);          // reflected inversion
}

TEST(Binomial, FitsByRatio)
{
    uint32_t seed = 400;
    fitBinomial(70, 0.5, seed++);          // n p = 35 exactly
    fitBinomial(1000, 0.2, seed++);
    fitBinomial(40, 0.9, seed++);          // reflection: n p = 36 although n (1 - p) = 4
    fitBinomial(1000000, 0.4, seed++);
    fitBinomial(2000, 0.75, seed++);
}

// The method follows from n * p with the p passed in, with the limit at 35, and only then is a p
// above 0.5 replaced by 1 - p. So 40 trials at 0.9 use the ratio method, since n * p is 36,
// although the reflected mean is 4.
TEST(Binomial, MethodPathsAndThresholds)
{
    expectSamePath(1, 5000, [](RandomVariates& r) { return r.binomial(70, 0.5); },
                   [](RandomVariates& r) { return r.binomialByRatio(70, 0.5); }, "n p = 35 ratio");
    expectSamePath(2, 5000, [](RandomVariates& r) { return r.binomial(69, 0.5); },
                   [](RandomVariates& r) { return r.binomialByInversion(69, 0.5); }, "n p = 34.5 inversion");
    // Written as 1 - 0.9 because that double differs from 0.1 in its last digits, and the twins
    // have to start from identical parameters.
    expectSamePath(3, 5000, [](RandomVariates& r) { return r.binomial(40, 0.9); },
                   [](RandomVariates& r) { return 40 - r.binomialByRatio(40, 1 - 0.9); }, "reflected ratio");
    expectSamePath(4, 5000, [](RandomVariates& r) { return r.binomial(20, 0.8); },
                   [](RandomVariates& r) { return 20 - r.binomialByInversion(20, 1 - 0.8); },
                   "reflected inversion");
    expectSamePath(5, 5000, [](RandomVariates& r) { return r.binomial(1, 1e-6); },
                   [](RandomVariates& r) { return r.binomialByInversion(1, 1e-6); }, "n p = 1e-6 inversion");
    // The mean 9.99e-7 is just below 1e-6, so the draw goes to the small-mean method with the
    // product n * p as its mean.
    expectSamePath(6, 5000, [](RandomVariates& r) { return r.binomial(1000, 9.99e-10); },
                   [](RandomVariates& r) { return r.poissonSmallMean(1000 * 9.99e-10); }, "small n p");
}

TEST(Binomial, DrawOrderMatchesTheModel)
{
    const std::pair<int, double> inv[] = {{1, 0.5}, {10, 0.1}, {69, 0.5}, {1000000, 2e-5}, {3, 1e-6}};
    for (const auto& trials : inv)
    {
        const int n = trials.first;
        const double p = trials.second;
        expectSameDraws(31, 3000, [=](RandomVariates& r) { return r.binomialByInversion(n, p); },
                        [=](SfmtGenerator& g) { return binomialInversionModel(g, n, p); },
                        "inversion " + std::to_string(n) + " " + std::to_string(p));
    }
    // The third pair is what the dispatcher passes on for 40 trials at 0.9, a mean of about 4 that
    // only reflection brings to this method.
    const std::pair<int, double> rat[] = {{70, 0.5}, {100, 0.4}, {40, 1 - 0.9}, {100000000, 0.01}};
    for (const auto& trials : rat)
    {
        const int n = trials.first;
        const double p = trials.second;
        expectSameDraws(32, 3000, [=](RandomVariates& r) { return r.binomialByRatio(n, p); },
                        [=](SfmtGenerator& g) { return binomialRatioModel(g, n, p); },
                        "ratio " + std::to_string(n) + " " + std::to_string(p));
    }
}

TEST(Binomial, SetUpFields)
{
    RandomVariates r(1);
    r.binomial(100, 0.4);
    EXPECT_EQ(Rv::binomialTrials(r), 100);
    EXPECT_EQ(Rv::binomialP(r), 0.4);
    EXPECT_EQ(Rv::binomialMode(r), 40);
    // The variance is 24, which gives a hat width of about 9.39 and a bound of int(40.5 + 56.34) =
    // 96, still below the 100 trials.
    EXPECT_EQ(Rv::binomialBound(r), int(40.5 + 6 * (std::sqrt(s1 * (24 + 0.5)) + s2)));
    // Spells out the product instead of writing 24, because this comparison is exact and the
    // product may differ from 24 in the last bit.
    EXPECT_EQ(Rv::binomialHatWidth(r), std::sqrt(s1 * (100.0 * 0.4 * (1 - 0.4) + 0.5)) + s2);
    r.binomial(10, 0.3); // inversion caches nothing
    EXPECT_EQ(Rv::binomialTrials(r), 100);
    // The cache holds the reflected probability, so a later call with 40 trials and 1 - 0.9
    // describes the same set-up. The bound here is 30, computed from the reflected mean of 4.
    r.binomial(40, 0.9);
    EXPECT_EQ(Rv::binomialTrials(r), 40);
    EXPECT_EQ(Rv::binomialP(r), 1 - 0.9);
    EXPECT_EQ(Rv::binomialBound(r), int(4.5 + 6 * (std::sqrt(s1 * (4 * 0.9 + 0.5)) + s2)));
}

// Makes the generator's next uniforms exactly `values` (multiples of 2^-52 in
// [0, 1)): each uniform adds a carry term that does not depend on the state
// words, so the two words it reads are set to the value's 64-bit pattern
// minus that term.
void nextUniforms(SfmtGenerator& g, const std::vector<double>& values)
{
    // A copy is stepped ahead to learn the carry terms, so the real generator still has all its
    // own carry steps to make.
    SfmtGenerator ahead = g;
    uint32_t* state = SfmtGeneratorTestAccess::state(g);
    const uint32_t first = SfmtGeneratorTestAccess::readIndex(g);
    // Each uniform reads two words, and all of them must lie in the present state block; otherwise
    // the writes below would run past it. The assertion leaves only this helper.
    ASSERT_LE(first + 2 * uint32_t(values.size()), uint32_t(SfmtGenerator::stateWords) - 1);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The step comes first and the carry is read afterwards, because the term for a uniform
        // uses the carry as it stands after its own step.
        const uint32_t k = ahead.carryStep();
        const uint32_t c = SfmtGeneratorTestAccess::carry(ahead);
        const uint64_t term = (uint64_t(k) << 32) + ((c << 16) | (c >> 16));
        // The subtraction wraps modulo 2^64, just as the generator's addition will, so the term
        // cancels exactly. For 0.25 the target is 2^50 shifted left by 12, which is 2^62.
        const uint64_t words = (uint64_t(values[i] * 4503599627370496.0) << 12) - term; // value * 2^64
        // The lower half goes into the first of the two words, the upper half into the second.
        state[first + 2 * i] = uint32_t(words);
        state[first + 2 * i + 1] = uint32_t(words >> 32);
    }
}

void nextUniformsZero(SfmtGenerator& g, int count)
{
    nextUniforms(g, std::vector<double>(size_t(count), 0.0));
}

TEST(Binomial, TinyMeanNeverExceedsTheTrials)
{
    // Two zero uniforms take the small-mean method to its largest value, 2.
    RandomVariates probe(5);
    nextUniformsZero(Rv::generator(probe), 2);
    ASSERT_EQ(probe.poissonSmallMean(5e-7), 2);

    // The small-mean method returns 2 here although there is just one trial, so binomial has to
    // cut the result to n. With two trials the 2 is valid and must come through.
    RandomVariates one(5);
    nextUniformsZero(Rv::generator(one), 2);
    EXPECT_EQ(one.binomial(1, 5e-7), 1);
    RandomVariates two(5);
    nextUniformsZero(Rv::generator(two), 2);
    EXPECT_EQ(two.binomial(2, 2.5e-7), 2);
}

TEST(Binomial, EdgeCasesDrawNothing)
{
    RandomVariates r(3);
    const uint32_t before = words(r);
    // Zero trials give 0 whatever p is, even for values such as 5, -1 or NaN that end the program
    // when there are trials to draw.
    for (double p : {0.0, 0.3, 0.5, 0.7, 1.0, 5.0, -1.0, std::nan("")})
        EXPECT_EQ(r.binomial(0, p), 0) << p;
    EXPECT_EQ(r.binomial(10, 1.0), 10);
    EXPECT_EQ(r.binomial(10, 0.0), 0);
    EXPECT_EQ(words(r), before);
}

// ================================================================ hypergeometric

TEST(Hypergeometric, FitsByInversion)
{
    uint32_t seed = 500;
    fitHypergeometric(30, 200, 600, seed++);
    fitHypergeometric(50, 300, 680, seed++);  // N = 680: still inversion
    fitHypergeometric(70, 200, 600, seed++);  // n = 70: still inversion
    fitHypergeometric(9, 50, 100, seed++);    // p = 0.5 and an integral mode: the mode moves down
    fitHypergeometric(5, 2, 10, seed++);
    fitHypergeometric(1, 1, 2, seed++);
}

TEST(Hypergeometric, FitsByRatio)
{
    uint32_t seed = 600;
    fitHypergeometric(50, 300, 681, seed++);  // N = 681
    fitHypergeometric(71, 200, 600, seed++);  // n = 71
    fitHypergeometric(1000, 3000, 10000, seed++);
    fitHypergeometric(200000, 500000, 1000000, seed++);
}

// A count above N / 2 is replaced by its complement, and the smaller count then serves as the
// sample size. For n = 630, m = 640, N = 680 the complements are 50 and 40; after the exchange 40
// are drawn with 50 marked, and 590 is added to the result.
TEST(Hypergeometric, FitsUnderSymmetry)
{
    uint32_t seed = 700;
    fitHypergeometric(30, 500, 600, seed++);  // m above N/2
    fitHypergeometric(400, 200, 600, seed++); // n above N/2
    fitHypergeometric(500, 400, 600, seed++); // both
    fitHypergeometric(100, 30, 600, seed++);  // n > m: exchanged
    fitHypergeometric(30, 301, 601, seed++);  // odd N
    fitHypergeometric(630, 640, 680, seed++); // both and exchanged, inversion after reduction
}

TEST(Hypergeometric, MethodPathsAndSymmetry)
{
    using R = RandomVariates;
    expectSamePath(1, 3000, [](R& r) { return r.hypergeometric(50, 300, 680); },
                   [](R& r) { return r.hypergeometricByInversion(50, 300, 680); }, "N 680 inversion");
    expectSamePath(2, 3000, [](R& r) { return r.hypergeometric(50, 300, 681); },
                   [](R& r) { return r.hypergeometricByRatio(50, 300, 681); }, "N 681 ratio");
    expectSamePath(3, 3000, [](R& r) { return r.hypergeometric(70, 200, 600); },
                   [](R& r) { return r.hypergeometricByInversion(70, 200, 600); }, "n 70 inversion");
    expectSamePath(4, 3000, [](R& r) { return r.hypergeometric(71, 200, 600); },
                   [](R& r) { return r.hypergeometricByRatio(71, 200, 600); }, "n 71 ratio");
    expectSamePath(5, 3000, [](R& r) { return r.hypergeometric(30, 500, 600); },
                   [](R& r) { return 30 - r.hypergeometricByInversion(30, 100, 600); }, "m reduced");
    // Drawing 400 is the same as leaving 200 behind, so the marked items left behind are drawn and
    // taken from 200. The reduced sample of 200 is above 70, hence the ratio method.
    expectSamePath(6, 3000, [](R& r) { return r.hypergeometric(400, 200, 600); },
                   [](R& r) { return 200 - r.hypergeometricByRatio(200, 200, 600); }, "n reduced");
    // With both counts replaced by their complements the result is shifted and not mirrored: 500 +
    // 400 - 600 = 300 is added to a draw with 100 and 200.
    expectSamePath(7, 3000, [](R& r) { return r.hypergeometric(500, 400, 600); },
                   [](R& r) { return 300 + r.hypergeometricByRatio(100, 200, 600); }, "both reduced");
    expectSamePath(8, 3000, [](R& r) { return r.hypergeometric(100, 30, 600); },
                   [](R& r) { return r.hypergeometricByInversion(30, 100, 600); }, "exchanged");
    // The size limit is tested after the exchange. The 71 passed in would ask for the ratio
    // method, but the 30 that becomes the sample size leads to inversion.
    expectSamePath(9, 3000, [](R& r) { return r.hypergeometric(71, 30, 600); },
                   [](R& r) { return r.hypergeometricByInversion(30, 71, 600); },
                   "n 71 exchanged below 70: inversion");
}

TEST(Hypergeometric, DrawOrderMatchesTheModel)
{
    // Three of these sets have p = 0.5 with a whole t and take the lowered mode. The set 70, 340,
    // 680 also has p = 0.5, but t is 35.5, so its mode stays at 35.
    const int inv[][3] = {{30, 200, 600}, {9, 50, 100}, {70, 340, 680}, {1, 1, 2}, {35, 35, 70}};
    for (auto& c : inv)
        expectSameDraws(41, 3000, [&](RandomVariates& r) { return r.hypergeometricByInversion(c[0], c[1], c[2]); },
                        [&](SfmtGenerator& g) { return hypInversionModel(g, c[0], c[1], c[2]); },
                        "inversion " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]));
    const int rat[][3] = {{50, 300, 681}, {71, 200, 600}, {1000, 3000, 10000}, {200000, 500000, 1000000}};
    for (auto& c : rat)
        expectSameDraws(42, 3000, [&](RandomVariates& r) { return r.hypergeometricByRatio(c[0], c[1], c[2]); },
                        [&](SfmtGenerator& g) { return hypRatioModel(g, c[0], c[1], c[2]); },
                        "ratio " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]));
}

TEST(Hypergeometric, SetUpFields)
{
    RandomVariates r(1);
    r.hypergeometric(9, 50, 100);
    EXPECT_EQ(Rv::hypSampleSize(r), 9);
    EXPECT_EQ(Rv::hypMarked(r), 50);
    EXPECT_EQ(Rv::hypTotal(r), 100);
    EXPECT_EQ(Rv::hypMode(r), 4); // t = 10 * 0.5 = 5 exactly with p = 0.5
    EXPECT_EQ(Rv::hypModeNext(r), 5);
    // After inversion this field is the probability of the mode; after the ratio method, checked
    // further down, it is a log weight. The two can be told apart only by knowing which method ran
    // last.
    EXPECT_NEAR(Rv::hypModeWeight(r), hypergeometricPmf(9, 50, 100, 4), 1e-12);

    r.hypergeometric(30, 200, 600);
    EXPECT_EQ(Rv::hypMode(r), int(31 * (201 / 602.0)));
    EXPECT_EQ(Rv::hypModeNext(r), Rv::hypMode(r) + 1);
    EXPECT_NEAR(Rv::hypModeWeight(r), hypergeometricPmf(30, 200, 600, Rv::hypMode(r)), 1e-12);
    EXPECT_LE(Rv::hypBound(r), 30);

    r.hypergeometric(1000, 3000, 10000);
    EXPECT_EQ(Rv::hypSampleSize(r), 1000);
    // Repeats the multiplication order of the set-up, since the comparison is exact. Simplifying
    // it to n * m / N could change the last bit.
    EXPECT_EQ(Rv::hypCentre(r), 1000.0 * 3000.0 * (1 / (10000.0 * 10002.0)) * 10002.0 + 0.5);
    const int mode = int(1001.0 * 3001.0 * (1 / (10000.0 * 10002.0)) * 10000.0);
    EXPECT_EQ(Rv::hypModeWeight(r), hypergeometricLogWeight(mode, 10000 - 3000 - 1000, 3000, 1000));
    const double var = 1000.0 * 3000.0 * double(10000 - 3000) * double(10000 - 1000) / (10000.0 * 10000.0 * 9999.0);
    EXPECT_EQ(Rv::hypHatWidth(r), std::sqrt(s1 * (var + 0.5)) + s2);
    EXPECT_EQ(Rv::hypBound(r), std::min(1000, int(Rv::hypCentre(r) + 4 * Rv::hypHatWidth(r))));

    // An inversion bound below the sample size: t + 11 standard deviations.
    r.hypergeometric(70, 70, 680);
    // Here t is about 7.39 and the square root about 2.63, which gives a bound of 36. The
    // assertion below makes sure that the example really tests the formula and not the cap at 70.
    const double p = 71 / 682.0, t = 71 * p;
    const int bound = int(t + 11 * std::sqrt(t * (1 - p) * (1 - 70 / 680.0) + 1));
    ASSERT_LT(bound, 70);
    EXPECT_EQ(Rv::hypBound(r), bound);

    // The reduced parameters are cached.
    r.hypergeometric(500, 400, 600);
    EXPECT_EQ(Rv::hypSampleSize(r), 100);
    EXPECT_EQ(Rv::hypMarked(r), 200);
    EXPECT_EQ(Rv::hypTotal(r), 600);
}

TEST(Hypergeometric, EdgeCasesDrawNothing)
{
    RandomVariates r(3);
    const uint32_t before = words(r);
    EXPECT_EQ(r.hypergeometric(0, 5, 10), 0);
    EXPECT_EQ(r.hypergeometric(10, 10, 10), 10);
    EXPECT_EQ(r.hypergeometric(10, 0, 10), 0);
    EXPECT_EQ(r.hypergeometric(5, 10, 10), 5);
    EXPECT_EQ(r.hypergeometric(0, 0, 0), 0);
    // The counterpart to the cases above: neither count is 0 or N, so the result is uncertain and
    // words must be used.
    EXPECT_EQ(r.hypergeometric(7, 3, 10) >= 0, true); // draws
    EXPECT_GT(words(r), before);
}

TEST(RatioOfUniforms, ZeroUniformIsDrawnAgain)
{
    // A first uniform of exactly 0 is replaced by the next one, not used as the
    // second uniform of the attempt.
    const struct
    {
        const char* what;
        std::function<int(RandomVariates&)> member;
        std::function<int(SfmtGenerator&)> model;
    } members[] = {
        {"poisson", [](RandomVariates& r) { return r.poissonByRatio(30.0); },
         [](SfmtGenerator& g) { return poissonRatioModel(g, 30.0); }},
        {"binomial", [](RandomVariates& r) { return r.binomialByRatio(100, 0.4); },
         [](SfmtGenerator& g) { return binomialRatioModel(g, 100, 0.4); }},
        {"hypergeometric", [](RandomVariates& r) { return r.hypergeometricByRatio(30, 200, 600); },
         [](SfmtGenerator& g) { return hypRatioModel(g, 30, 200, 600); }},
    };
    for (const auto& m : members)
    {
        RandomVariates r(40);
        SfmtGenerator g(40, 1);
        // After the zero, u = 0.25 and 0.75 put x at a + h. For Poisson with mean 30 that is
        // 40.87, so k = 40; its relative log weight is about -1.65, above the quick limit of
        // -2.06, and it is accepted at once. Pairing the zero with 0.25 would give another draw.
        nextUniforms(Rv::generator(r), {0.0, 0.25, 0.75});
        nextUniforms(g, {0.0, 0.25, 0.75});
        EXPECT_EQ(m.member(r), m.model(g)) << m.what;
        EXPECT_EQ(words(r), SfmtGeneratorTestAccess::readIndex(g)) << m.what;
    }
}

// ================================================================ caches

TEST(Caches, AnyCallSequenceEqualsFreshSetUps)
{
    RandomVariates cached(77), fresh(77);
    for (int i = 0; i < 3000; ++i)
    {
        // Cycles through parameter sets so that every call finds a set-up made for other values.
        // Both binomial ratio cases work with p = 0.4, since 0.6 is reflected, and differ only in
        // the trials; a cache that compared p alone would fail here.
        const int which = i % 9;
        auto call = [which](RandomVariates& r) {
            switch (which)
            {
            case 0: return r.poisson(20.0);
            case 1: return r.poisson(5.5);
            case 2: return r.poisson(40.25);
            case 3: return r.binomial(100, 0.4);
            case 4: return r.binomial(300, 0.6);
            case 5: return r.binomial(50, 0.1);
            case 6: return r.hypergeometric(30, 200, 600);
            case 7: return r.hypergeometric(400, 1000, 2000);
            default: return r.hypergeometric(9, 50, 100);
            }
        };
        const int a = call(cached);
        // Clears only the set-ups, not the stream, so both objects stay at the same point of their
        // sequences and any difference comes from a stale constant.
        Rv::forgetCaches(fresh);
        ASSERT_EQ(a, call(fresh)) << "call " << i;
    }
    EXPECT_EQ(words(cached), words(fresh));
}

TEST(Caches, EachMethodKeepsItsOwnSetUp)
{
    // One call sets a distribution up for its method; the other method under
    // the same parameters must still draw as after a fresh set-up.
    using Call = std::function<int(RandomVariates&)>;
    const struct
    {
        const char* what;
        Call first, then;
    } sequences[] = {
        {"poisson(5) then poissonByRatio(5)", [](RandomVariates& r) { return r.poisson(5.0); },
         [](RandomVariates& r) { return r.poissonByRatio(5.0); }},
        {"poissonByRatio(5) then poisson(5)", [](RandomVariates& r) { return r.poissonByRatio(5.0); },
         [](RandomVariates& r) { return r.poisson(5.0); }},
        {"poisson(20) then poissonByInversion(20)", [](RandomVariates& r) { return r.poisson(20.0); },
         [](RandomVariates& r) { return r.poissonByInversion(20.0); }},
        {"hypergeometric then by ratio", [](RandomVariates& r) { return r.hypergeometric(30, 200, 600); },
         [](RandomVariates& r) { return r.hypergeometricByRatio(30, 200, 600); }},
        {"hypergeometric then by inversion", [](RandomVariates& r) { return r.hypergeometric(400, 1000, 2000); },
         [](RandomVariates& r) { return r.hypergeometricByInversion(400, 1000, 2000); }},
        {"by inversion then hypergeometric",
         [](RandomVariates& r) { return r.hypergeometricByInversion(400, 1000, 2000); },
         [](RandomVariates& r) { return r.hypergeometric(400, 1000, 2000); }},
    };
    for (const auto& sequence : sequences)
    {
        RandomVariates cached(78), fresh(78);
        ASSERT_EQ(sequence.first(cached), sequence.first(fresh)) << sequence.what;
        // The first pass tests the change from one method to the other, and the later ones the
        // reuse of the set-up that this change left behind.
        for (int i = 0; i < 200; ++i)
        {
            const int a = sequence.then(cached);
            Rv::forgetCaches(fresh);
            ASSERT_EQ(a, sequence.then(fresh)) << sequence.what << ", draw " << i;
        }
        EXPECT_EQ(words(cached), words(fresh)) << sequence.what;
    }
}

// ================================================================ multivariate

TEST(Multinomial, SumsAndMarginals)
{
    RandomVariates r(8);
    const double w[4] = {0.1, 2.5, 0.0, 1.4};
    const int32_t wi[4] = {1, 25, 0, 14};
    for (int i = 0; i < 2000; ++i)
    {
        int32_t d[4], e[4];
        // Runs from 0 to 96, so draws of nothing are included along with larger ones. The weight
        // of 0 at index 2 must get nothing each time.
        const int n = i % 97;
        r.multinomial(d, w, n, 4);
        r.multinomial(e, wi, n, 4);
        ASSERT_EQ(d[0] + d[1] + d[2] + d[3], n);
        ASSERT_EQ(e[0] + e[1] + e[2] + e[3], n);
        ASSERT_EQ(d[2], 0);
        ASSERT_EQ(e[2], 0);
        for (int k = 0; k < 4; ++k)
            ASSERT_GE(std::min(d[k], e[k]), 0);
    }
    // The middle colour's marginal is binomial(n, w1 / sum).
    RandomVariates s(9);
    const double v[3] = {1.0, 2.0, 3.0};
    expectFit(
        [&] {
            int32_t d[3];
            s.multinomial(d, v, 60, 3);
            return int(d[1]);
        },
        [](int k) { return binomialPmf(60, 2.0 / 6.0, k); }, 0, 60, sampleSize, "multinomial colour 1");
    const int32_t vi[3] = {1, 2, 3};
    // Colour 2 is the last one and receives what the others leave, without a draw of its own. Its
    // marginal, with p = 3 / 6, therefore tests the remainder.
    expectFit(
        [&] {
            int32_t d[3];
            s.multinomial(d, vi, 60, 3);
            return int(d[2]);
        },
        [](int k) { return binomialPmf(60, 0.5, k); }, 0, 60, sampleSize, "integer multinomial colour 2");
}

TEST(Multinomial, DrawsAreBinomialsInOrder)
{
    RandomVariates a(10), b(10);
    const double w[3] = {1.0, 2.0, 3.0};
    int32_t d[3];
    a.multinomial(d, w, 50, 3);
    // Each colour is a binomial draw from the items left, with its weight divided by the weights
    // left: 1 / 6, then 2 / 5. Equal word positions at the end show that the last colour costs
    // nothing.
    const int y0 = b.binomial(50, 1.0 / 6.0);
    const int y1 = b.binomial(50 - y0, 2.0 / 5.0);
    EXPECT_EQ(d[0], y0);
    EXPECT_EQ(d[1], y1);
    EXPECT_EQ(d[2], 50 - y0 - y1);
    EXPECT_EQ(words(a), words(b));

    const int32_t wi[3] = {1, 2, 3};
    a.multinomial(d, wi, 50, 3);
    const int z0 = b.binomial(50, 1.0 / 6.0);
    const int z1 = b.binomial(50 - z0, 2.0 / 5.0);
    EXPECT_EQ(d[0], z0);
    EXPECT_EQ(d[1], z1);
    EXPECT_EQ(words(a), words(b));
}

TEST(Multinomial, EdgeCases)
{
    RandomVariates r(4);
    const uint32_t before = words(r);
    int32_t d[3] = {7, 7, 7};
    // All weights zero is accepted only because there is nothing to distribute; with n = 1 the
    // same weights end the program. The sevens show that the zeros are really written.
    const double zeros[3] = {0, 0, 0};
    r.multinomial(d, zeros, 0, 3);
    EXPECT_EQ(d[0] + d[1] + d[2], 0);
    EXPECT_EQ(std::max({d[0], d[1], d[2]}), 0);
    const int32_t izeros[3] = {0, 0, 0};
    d[0] = d[1] = d[2] = 7;
    r.multinomial(d, izeros, 0, 3);
    EXPECT_EQ(std::max({d[0], d[1], d[2]}), 0);
    // One weight takes everything; later colours meet a zero remaining sum.
    const double one[3] = {3, 0, 0};
    r.multinomial(d, one, 9, 3);
    EXPECT_EQ(d[0], 9);
    EXPECT_EQ(d[1] + d[2], 0);
    const int32_t ione[3] = {3, 0, 0};
    r.multinomial(d, ione, 9, 3);
    EXPECT_EQ(d[0], 9);
    EXPECT_EQ(d[1] + d[2], 0);
    // No colours: nothing written.
    r.multinomial(d, one, 9, 0);
    EXPECT_EQ(d[0], 9);
    EXPECT_EQ(words(r), before);
    // Integer weights whose sum passes 2^31.
    const int32_t big[3] = {INT32_MAX, INT32_MAX, 2};
    // The sum is exactly 2^32. In 32 bits it would wrap to 0 and look like a zero sum, so it has
    // to be kept in a wider type.
    r.multinomial(d, big, 1000, 3);
    EXPECT_EQ(d[0] + d[1] + d[2], 1000);
}

TEST(MultiHypergeometric, SumsAndMarginals)
{
    RandomVariates r(12);
    const int32_t source[4] = {10, 0, 25, 5};
    // Goes up to 40, the whole urn, where every count must equal its source. No colour may give
    // more than it holds, as items are not put back.
    for (int n = 0; n <= 40; ++n)
        for (int rep = 0; rep < 20; ++rep)
        {
            int32_t d[4];
            r.multiHypergeometric(d, source, n, 4);
            ASSERT_EQ(d[0] + d[1] + d[2] + d[3], n);
            for (int k = 0; k < 4; ++k)
            {
                ASSERT_GE(d[k], 0);
                ASSERT_LE(d[k], source[k]);
            }
        }
    const int32_t urn[3] = {100, 150, 350};
    expectFit(
        [&] {
            int32_t d[3];
            r.multiHypergeometric(d, urn, 80, 3);
            return int(d[1]);
        },
        [](int k) { return hypergeometricPmf(80, 150, 600, k); }, 0, 80, sampleSize, "multihypergeometric colour 1");

    RandomVariates a(13), b(13);
    int32_t d[3];
    a.multiHypergeometric(d, urn, 80, 3);
    const int y0 = b.hypergeometric(80, 100, 600);
    // The second colour is drawn from what is left: 80 - y0 items out of 500, once the 100 of the
    // first colour are set aside. The last colour takes the rest.
    const int y1 = b.hypergeometric(80 - y0, 150, 500);
    EXPECT_EQ(d[0], y0);
    EXPECT_EQ(d[1], y1);
    EXPECT_EQ(d[2], 80 - y0 - y1);

    const uint32_t before = words(a);
    a.multiHypergeometric(d, urn, 0, 3);
    EXPECT_EQ(d[0] + d[1] + d[2], 0);
    // With no colours the call returns at once, even though 7 items cannot come from an empty urn.
    a.multiHypergeometric(d, urn, 7, 0);
    EXPECT_EQ(words(a), before);
}

// ================================================================ normal, Bernoulli, shuffle

TEST(NormalTrunc, StaysWithinTheLimitAndUsesTheCachedDeviate)
{
    RandomVariates a(14), b(14);
    // The polar method makes deviates in pairs, so this call leaves a second one in store on both
    // sides. The first NormalTrunc below must use it up, or the twins would be one deviate apart.
    EXPECT_EQ(a.normal(0, 1), b.normal(0, 1));
    for (int i = 0; i < 20000; ++i)
    {
        const double x = a.NormalTrunc(5, 2, 2.5);
        double y;
        // Models the method: deviates around 0 are redrawn until one is within the limit, and the
        // mean is added last. The limit is thus a distance from the mean and not a bound on the
        // result.
        do
            y = b.normal(0, 2);
        while (std::fabs(y) > 2.5);
        ASSERT_EQ(x, y + 5);
        ASSERT_LE(std::fabs(x - 5), 2.5);
    }
    EXPECT_EQ(words(a), words(b));

    // The law: a normal cut at +- limit, in 20 bins of equal width.
    RandomVariates r(15);
    const double dev = 1.5, limit = 2.0;
    const auto cdf = [&](double x) { return 0.5 * std::erfc(-x / (dev * std::sqrt(2.0))); };
    const double inside = cdf(limit) - cdf(-limit);
    expectFit(
        [&] {
            const double x = r.NormalTrunc(-3, dev, limit) + 3;
            // Maps -2..2 to the bins 0..19; x = 0 falls into bin 10. A value exactly at the upper
            // limit would give 20 and is put into the last bin.
            return std::min(19, int((x + limit) / (2 * limit) * 20));
        },
        [&](int k) {
            const double x0 = -limit + 2 * limit * k / 20, x1 = -limit + 2 * limit * (k + 1) / 20;
            return (cdf(x1) - cdf(x0)) / inside;
        },
        0, 19, sampleSize, "NormalTrunc");
}

TEST(Normal, PolarAttemptsOnTheRimOrAtTheCentreAreRejected)
{
    // (x, y) = (-1, 0) gives q = 1 and (0, 0) gives q = 0: both attempts are
    // drawn again, so the pair is the one a twin draws after skipping them.
    const std::vector<double> forced = {0.0, 0.5, 0.5, 0.5};
    RandomVariates r(41), twin(41);
    nextUniforms(Rv::generator(r), forced);
    // The twin spends four ordinary uniforms where the other object rejects its four planted ones,
    // so both then continue from the same position. The second normal below compares the stored
    // half of the pair.
    for (size_t i = 0; i < forced.size(); ++i)
        Rv::generator(twin).uniform();
    EXPECT_EQ(r.normal(0, 1), twin.normal(0, 1));
    EXPECT_EQ(r.normal(0, 1), twin.normal(0, 1));
    EXPECT_EQ(words(r), words(twin));
}

TEST(Bernoulli, Values)
{
    // p = 0 gives 0 even when the uniform is exactly 0.
    RandomVariates zero(16);
    // The comparison must be strict: with u <= p, a uniform of 0 would make an event of
    // probability 0 happen.
    nextUniformsZero(Rv::generator(zero), 1);
    EXPECT_EQ(zero.bernoulli(0.0), 0);

    RandomVariates r(16);
    SfmtGenerator g(16, 1);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(r.bernoulli(0.0), 0);
        ASSERT_EQ(r.bernoulli(1.0), 1);
        // The calls with p = 0 and p = 1 use up a uniform each although their results are certain,
        // so the twin has to skip two.
        g.uniform();
        g.uniform();
        ASSERT_EQ(r.bernoulli(0.3), g.uniform() < 0.3 ? 1 : 0);
    }
    EXPECT_EQ(words(r), SfmtGeneratorTestAccess::readIndex(g));
    expectFit([&] { return r.bernoulli(0.3); }, [](int k) { return k ? 0.3 : 0.7; }, 0, 1, sampleSize,
              "bernoulli(0.3)");
}

TEST(Shuffle, GivesPermutations)
{
    RandomVariates r(17);
    int32_t list[3];
    // The second argument is the smallest value and the third the number of items, so the list
    // holds 5, 6 and 7 in some order; its earlier contents do not matter.
    r.shuffle(list, 5, 3);
    std::vector<int32_t> v(list, list + 3);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int32_t>{5, 6, 7}));

    const uint32_t before = words(r);
    int32_t one[1] = {0};
    // One item has no partner to be exchanged with, so its value is written without a draw. With
    // zero items the array is left as it was.
    r.shuffle(one, -4, 1);
    EXPECT_EQ(one[0], -4);
    r.shuffle(one, 9, 0);
    EXPECT_EQ(one[0], -4);
    EXPECT_EQ(words(r), before);

    // Exchanges follow uniformInt(i, n - 1).
    RandomVariates a(18);
    SfmtGenerator g(18, 1);
    int32_t got[10], want[10];
    a.shuffle(got, 100, 10);
    for (int i = 0; i < 10; ++i)
        want[i] = 100 + i;
    // Stops before the last position, which has nothing left to be exchanged with. The range
    // starts at i itself, so an item may stay in place; leaving that out would make some orders
    // impossible.
    for (int i = 0; i < 9; ++i)
        std::swap(want[i], want[g.uniformInt(i, 9)]);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got[i], want[i]);

    // All six orders of three items are equally likely.
    expectFit(
        [&] {
            int32_t l[3];
            r.shuffle(l, 0, 3);
            int code = 0;
            for (int i = 0; i < 3; ++i)
                code = code * 3 + l[i];
            // 0 1 2 -> 5, 0 2 1 -> 7, 1 0 2 -> 11, 1 2 0 -> 15, 2 0 1 -> 19, 2 1 0 -> 21
            static const std::map<int, int> index = {{5, 0}, {7, 1}, {11, 2}, {15, 3}, {19, 4}, {21, 5}};
            return index.at(code);
        },
        [](int) { return 1.0 / 6.0; }, 0, 5, 60000, "shuffle of three");

    std::vector<int32_t> big(1000);
    r.shuffle(big.data(), -500, 1000);
    std::vector<int32_t> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(sorted[i], -500 + i);
}

// ================================================================ failures

TEST_F(RandomDistributionsDeathTest, Messages)
{
    using testing::ExitedWithCode;
    // The exits happen in child processes, so this object survives every check and can be used
    // again for the next one.
    RandomVariates r(1);
    const double nan = std::nan("");
    int32_t d[3];
    const int32_t src[3] = {2, 3, 4};
    const int32_t srcNegative[3] = {2, -3, 4};
    const int32_t srcHuge[3] = {INT32_MAX, 1, 0};
    const double w[3] = {1, 2, 3};
    const double wNegative[3] = {1, -2, 3};
    const double wNan[3] = {1, nan, 3};
    const double wZero[3] = {0, 0, 0};
    const int32_t wiNegative[3] = {1, -2, 3};
    const int32_t wiZero[3] = {0, 0, 0};

    EXPECT_EXIT(LnFac(-1), ExitedWithCode(1), "^Parameter negative in LnFac function\n$");
    // The weight needs the factorial of 2 - 3 = -1, so the failure comes from LnFac and carries
    // its message.
    EXPECT_EXIT(hypergeometricLogWeight(3, 0, 2, 5), ExitedWithCode(1), "Parameter negative in LnFac function\n");

    const char* hyp = "^Parameter out of range in hypergeometric function\n$";
    EXPECT_EXIT(r.hypergeometric(11, 5, 10), ExitedWithCode(1), hyp);
    EXPECT_EXIT(r.hypergeometric(5, 11, 10), ExitedWithCode(1), hyp);
    EXPECT_EXIT(r.hypergeometric(-1, 5, 10), ExitedWithCode(1), hyp);
    EXPECT_EXIT(r.hypergeometric(5, -1, 10), ExitedWithCode(1), hyp);
    EXPECT_EXIT(r.hypergeometric(0, 0, -1), ExitedWithCode(1), hyp);

    const char* mh = "^Parameter negative in multihypergeo function\n$";
    EXPECT_EXIT(r.multiHypergeometric(d, src, -1, 3), ExitedWithCode(1), mh);
    EXPECT_EXIT(r.multiHypergeometric(d, src, 1, -1), ExitedWithCode(1), mh);
    EXPECT_EXIT(r.multiHypergeometric(d, srcNegative, 1, 3), ExitedWithCode(1), mh);
    // The urn holds 2 + 3 + 4 = 9 items, so 10 is the smallest number that cannot be drawn.
    EXPECT_EXIT(r.multiHypergeometric(d, src, 10, 3), ExitedWithCode(1), "^n > sum in multihypergeo function\n$");
    // The sum is 2^31, one more than an int32_t holds. It is refused here, whereas integer weights
    // of multinomial may exceed that limit.
    EXPECT_EXIT(r.multiHypergeometric(d, srcHuge, 1, 3), ExitedWithCode(1),
                "^Parameter out of range in multihypergeo function\n$");

    EXPECT_EXIT(r.poisson(2.0000001e9), ExitedWithCode(1), "^Parameter too big in poisson function\n$");
    EXPECT_EXIT(r.poisson(-1.0), ExitedWithCode(1), "^Parameter negative in poisson function\n$");
    // Even the tiniest negative mean is refused, while -0.0 counts as zero and returns 0.
    EXPECT_EXIT(r.poisson(-1e-300), ExitedWithCode(1), "^Parameter negative in poisson function\n$");
    // NaN makes every ordered comparison false, so it passes tests such as mean < 0 and needs a
    // check of its own; here it also has its own message.
    EXPECT_EXIT(r.poisson(nan), ExitedWithCode(1), "^Parameter out of range in poisson function\n$");

    const char* bin = "^Parameter out of range in binomial function\n$";
    EXPECT_EXIT(r.binomial(-1, 0.3), ExitedWithCode(1), bin);
    EXPECT_EXIT(r.binomial(10, -0.1), ExitedWithCode(1), bin);
    EXPECT_EXIT(r.binomial(10, 1.5), ExitedWithCode(1), bin);
    EXPECT_EXIT(r.binomial(10, nan), ExitedWithCode(1), bin);

    const char* mn = "^Parameter negative in multinomial function\n$";
    const char* zero = "^Zero sum in multinomial function\n$";
    EXPECT_EXIT(r.multinomial(d, w, -1, 3), ExitedWithCode(1), mn);
    EXPECT_EXIT(r.multinomial(d, w, 1, -1), ExitedWithCode(1), mn);
    EXPECT_EXIT(r.multinomial(d, wNegative, 1, 3), ExitedWithCode(1), mn);
    // A NaN weight is reported with the same message as a negative one.
    EXPECT_EXIT(r.multinomial(d, wNan, 1, 3), ExitedWithCode(1), mn);
    EXPECT_EXIT(r.multinomial(d, wZero, 1, 3), ExitedWithCode(1), zero);
    // src holds integers, so this call and the next ones go to the integer overload, which must
    // give the same messages.
    EXPECT_EXIT(r.multinomial(d, src, -1, 3), ExitedWithCode(1), mn);
    EXPECT_EXIT(r.multinomial(d, src, 1, -1), ExitedWithCode(1), mn);
    EXPECT_EXIT(r.multinomial(d, wiNegative, 1, 3), ExitedWithCode(1), mn);
    EXPECT_EXIT(r.multinomial(d, wiZero, 1, 3), ExitedWithCode(1), zero);

    const char* nt = "^limit out of range in NormalTrunc function\n$";
    // A limit below the standard deviation is refused: 1.9 against 2. Too small a limit would
    // reject most deviates and make the redrawing long.
    EXPECT_EXIT(r.NormalTrunc(0, 2, 1.9), ExitedWithCode(1), nt);
    EXPECT_EXIT(r.NormalTrunc(0, 2, nan), ExitedWithCode(1), nt);
    // Limits that no deviate can meet.
    EXPECT_EXIT(r.NormalTrunc(0, -2, -1), ExitedWithCode(1), nt);
    EXPECT_EXIT(r.NormalTrunc(0, -1, 0), ExitedWithCode(1), nt);

    const char* be = "^Parameter out of range in Bernoulli function\n$";
    EXPECT_EXIT(r.bernoulli(-0.1), ExitedWithCode(1), be);
    EXPECT_EXIT(r.bernoulli(1.1), ExitedWithCode(1), be);
    EXPECT_EXIT(r.bernoulli(nan), ExitedWithCode(1), be);
}
