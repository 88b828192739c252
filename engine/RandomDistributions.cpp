// Further distributions of RandomVariates: hypergeometric and
// multivariate hypergeometric, Poisson, binomial and multinomial deviates, the
// truncated normal, Bernoulli, shuffle, LnFac and the two process hooks.

#include "RandomVariates.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "PowerBySquaring.h"

namespace
{
// Ratio-of-uniforms hat constants: 8/e and 3 - 2 sqrt(3/e).
constexpr double hatScale = 2.9430355293715387;
constexpr double hatOffset = 0.8989161620588988;

constexpr int logFactorialSize = 1024;
double logFactorialTable[logFactorialSize];
// Stored with release order after the last entry and read with acquire order, so a thread that
// sees 1 also sees the whole table and can skip call_once.
std::atomic<int> logFactorialReady{0};
std::once_flag logFactorialOnce;

// Ratio-of-uniforms rejection under a hat of centre `centre` and width `width`.
// `accept` applies the member's own range test to x and gives k by truncation
// (false starts over); `logWeight` gives the log of f(k) / f(mode).
template <typename Accept, typename LogWeight>
int32_t ratioOfUniforms(SfmtGenerator& generator, double centre, double width, Accept accept, LogWeight logWeight)
{
    for (;;)
    {
        const double u = generator.uniform();
        if (u == 0.0)
            continue;
        const double x = centre + width * (generator.uniform() - 0.5) / u;
        int32_t k = 0;
        if (!accept(x, k))
            continue;
        // k is kept when u squared is at most f(k) / f(mode), that is 2 ln u <= lf. Between 0 and
        // 1, u(4 - u) - 3 lies above 2 ln u and u - 1/u below it, so the cheap tests agree with
        // the exact one. For u = 0.5, lf = -1 passes the first (-1.25 <= -1), lf = -2 fails the
        // second (1.25 > 1), and lf = -1.3 needs the logarithm (-1.386).
        const double lf = logWeight(k);
        // Quick acceptance and rejection by bounds of the logarithm, then the exact test.
        if (u * (4.0 - u) - 3.0 <= lf)
            return k;
        if (u * (u - lf) > 1.0)
            continue;
        if (2.0 * std::log(u) <= lf)
            return k;
    }
}

void fillLogFactorialTable()
{
    logFactorialTable[0] = 0.0;
    double s = 0.0;
    for (int i = 1; i < logFactorialSize; ++i)
    {
        s += std::log(double(i));
        logFactorialTable[i] = s;
    }
    logFactorialReady.store(1, std::memory_order_release);
}
} // namespace

double LnFac(int32_t k)
{
    if (k >= logFactorialSize)
    {
        // The added constant is ln(2 pi) / 2; the correction terms are 1/(12x) - 1/(360x^3).
        const double x = k;
        const double r = 1.0 / x;
        return ((x + 0.5) * std::log(x) - x + 0.9189385332046727) +
               r * (0.08333333333333333 + (r * r) * -0.002777777777777778);
    }
    if (k >= 2)
    {
        // The one-time fill is safe when two threads make the first call at once.
        if (!logFactorialReady.load(std::memory_order_acquire))
            std::call_once(logFactorialOnce, fillLogFactorialTable);
        return logFactorialTable[k];
    }
    if (k < 0)
        onFatalError("Parameter negative in LnFac function");
    return 0.0;
}

// Minus the log of the hypergeometric probability of k, up to a term free of k, so a smaller value
// means a likelier k. k must lie in 0 to min(m, n) with L + k >= 0, or LnFac ends the process.
double hypergeometricLogWeight(int32_t k, int32_t L, int32_t m, int32_t n)
{
    return LnFac(k) + LnFac(m - k) + LnFac(n - k) + LnFac(L + k);
}

void onProgramEnd()
{
    std::fputs("\n", stdout);
}

void onFatalError(const char* message)
{
    // The message and a line break go to standard error before the process ends.
    if (message)
        std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::exit(1);
}

// ---------------------------------------------------------------- hypergeometric

int32_t RandomVariates::hypergeometric(int32_t n, int32_t m, int32_t N)
{
    if (n > N || m > N || n < 0 || m < 0)
        onFatalError("Parameter out of range in hypergeometric function");

    int32_t sign = 1, offset = 0;
    const int32_t half = N / 2;
    // Folding brings m and n down to at most N / 2 and keeps the way back as x * sign + offset.
    // Counting unmarked items turns x into n - x; counting what stays out of the sample turns it
    // into m - x. With n = 8, m = 7, N = 10: m = 3, offset 8, sign -1; then n = 2, offset 8 - 3 =
    // 5, sign 1, so x in 0..2 gives 5..7.
    if (m > half)
    {
        m = N - m;
        sign = -1;
        offset = n;
    }
    if (n > half)
    {
        n = N - n;
        offset += sign * m;
        sign = -sign;
    }
    // The distribution is symmetric in n and m. With the smaller one as n the inversion walk is
    // shorter, and n == 0 below also covers the case of no marked items.
    if (n > m)
    {
        const int32_t t = n;
        n = m;
        m = t;
    }
    if (n == 0)
        return offset;

    const int32_t x = (N > 680 || n > 70) ? hypergeometricByRatio(n, m, N) : hypergeometricByInversion(n, m, N);
    return x * sign + offset;
}

int32_t RandomVariates::hypergeometricByInversion(int32_t n, int32_t m, int32_t N)
{
    const int32_t L = N - m - n;
    const double L1 = L;
    const double np = double(n) + 1.0; // n + 1 as a double
    const double mp = double(m) + 1.0; // m + 1 as a double

    if (hypSetUp != SetUp::inversion || hypSampleSize != n || hypMarked != m || hypTotal != N)
    {
        hypSetUp = SetUp::inversion;
        hypSampleSize = n;
        hypMarked = m;
        hypTotal = N;
        const double p = mp / (double(N) + 2.0);
        const double t = np * p;
        hypMode = int32_t(t);
        // An integral t with p = 0.5 means two equally likely modes; the lower one is taken. With
        // n = m = 3 and N = 6, t = 4 * 0.5 = 2 becomes mode 1, and counts 1 and 2 both have
        // probability 0.45.
        if (hypMode == t && p == 0.5)
            hypMode = hypMode - 1;
        hypModeNext = hypMode + 1;
        const int32_t mode = hypMode;
        // Probability of the mode, C(m, mode) * C(N - m, n - mode) / C(N, n), summed as logs
        // because factorials from 171! on overflow a double.
        hypModeWeight = std::exp(LnFac(N - m) - LnFac(L + mode) - LnFac(n - mode) + LnFac(m) - LnFac(m - mode) -
                                 LnFac(mode) - LnFac(N) + LnFac(N - n) + LnFac(n));
        hypBound = int32_t(t + 11.0 * std::sqrt(t * (1.0 - p) * (1.0 - n / double(N)) + 1.0));
        if (hypBound > n)
            hypBound = n;
    }

    for (;;)
    {
        double r = generator.uniform() - hypModeWeight;
        if (r <= 0.0)
            return hypMode;
        double down = hypModeWeight, up = hypModeWeight;
        double k1 = hypMode;
        double k2 = double(hypMode) + 1.0;
        for (int32_t I = 1; I <= hypMode; ++I, k1 -= 1.0, k2 += 1.0)
        {
            // Rather than dividing by g to get the next probability, r and the other side's weight
            // are multiplied by it; all three must stay on one scale for the comparison to hold.
            // For n = m = 3, N = 6 and a uniform of 0.48, r = 0.03 becomes 0.27, down is 0.45, and
            // the negative rest returns 0.
            double g = (np - k1) * (mp - k1);
            r *= g;
            up *= g;
            down *= k1 * (L1 + k1);
            r -= down;
            if (r <= 0.0)
                return hypMode - I;

            g = k2 * (L1 + k2);
            r *= g;
            down *= g;
            up *= (np - k2) * (mp - k2);
            r -= up;
            if (r <= 0.0)
                return hypMode + I;
        }
        // The paired loop has covered 0 to 2 * mode, so only the upper tail is left. If rounding
        // leaves r positive past hypBound, the outer loop starts again with a fresh uniform.
        for (int32_t k = 2 * hypMode + 1; k <= hypBound; ++k)
        {
            const double kd = k;
            r *= kd * (L1 + kd);
            up *= (np - kd) * (mp - kd);
            r -= up;
            if (r <= 0.0)
                return k;
        }
    }
}

int32_t RandomVariates::hypergeometricByRatio(int32_t n, int32_t m, int32_t N)
{
    const int32_t L = N - m - n;
    if (hypSetUp != SetUp::ratio || hypSampleSize != n || hypMarked != m || hypTotal != N)
    {
        hypSetUp = SetUp::ratio;
        hypSampleSize = n;
        hypMarked = m;
        hypTotal = N;
        const double Nd = N;
        const double w = 1.0 / (Nd * (Nd + 2.0));
        // The mean plus 0.5: k is x truncated, so count k owns the interval from k to k + 1 with
        // its middle at k + 0.5.
        hypCentre = double(n) * double(m) * w * (Nd + 2.0) + 0.5;
        const int32_t mode = int32_t((double(n) + 1.0) * (double(m) + 1.0) * w * Nd);
        const double var =
            double(n) * double(m) * double(N - m) * double(N - n) / (Nd * Nd * double(N - 1));
        hypHatWidth = std::sqrt(hatScale * (var + 0.5)) + hatOffset;
        // A log here but a plain probability in hypergeometricByInversion, which is why hypSetUp
        // is part of the reuse test.
        hypModeWeight = hypergeometricLogWeight(mode, L, m, n);
        hypBound = int32_t(hypCentre + 4.0 * hypHatWidth);
        if (hypBound > n)
            hypBound = n;
    }

    return ratioOfUniforms(
        generator, hypCentre, hypHatWidth,
        [this](double x, int32_t& k) {
            // Tested before the conversion, since -0.3 would truncate to 0 and a double outside
            // the int32_t range has no defined conversion. The cap at n keeps n - k from going
            // negative in LnFac.
            if (x < 0.0 || x > 2e9)
                return false;
            k = int32_t(x);
            return k <= hypBound;
        },
        [&](int32_t k) { return hypModeWeight - hypergeometricLogWeight(k, L, m, n); });
}

void RandomVariates::multiHypergeometric(int32_t* destination, const int32_t* source, int32_t n, int32_t colors)
{
    if (n < 0 || colors < 0)
        onFatalError("Parameter negative in multihypergeo function");
    if (colors == 0)
        return;
    int64_t sum = 0;
    for (int32_t i = 0; i < colors; ++i)
    {
        if (source[i] < 0)
            onFatalError("Parameter negative in multihypergeo function");
        sum += source[i];
    }
    // A total beyond the 32-bit range cannot be passed on to hypergeometric.
    if (sum > INT32_MAX)
        onFatalError("Parameter out of range in multihypergeo function");
    int32_t total = int32_t(sum);
    if (n > total)
        onFatalError("n > sum in multihypergeo function");

    // Each colour is drawn against the colours not yet handled, and the last takes the rest. With
    // source 3, 2, 5 and n = 4: a draw of 1 from hypergeometric(4, 3, 10) leaves n = 3 and total =
    // 7, then 1 from hypergeometric(3, 2, 7) leaves 2. destination must not overlap source,
    // because source[i] is read again after destination[i] is written.
    int32_t i = 0;
    for (; i < colors - 1; ++i)
    {
        const int32_t y = hypergeometric(n, source[i], total);
        destination[i] = y;
        n -= y;
        total -= source[i];
    }
    destination[i] = n;
}

// ---------------------------------------------------------------- Poisson

int32_t RandomVariates::poisson(double mean)
{
    // NaN fails the comparisons below and would end up in poissonSmallMean, so it is caught first.
    if (std::isnan(mean))
        onFatalError("Parameter out of range in poisson function");
    if (mean >= 17.0)
    {
        if (mean > 2e9)
            onFatalError("Parameter too big in poisson function");
        return poissonByRatio(mean);
    }
    if (mean >= 1e-6)
        return poissonByInversion(mean);
    if (mean == 0.0)
        return 0;
    if (mean < 0.0)
        onFatalError("Parameter negative in poisson function");
    return poissonSmallMean(mean);
}

int32_t RandomVariates::poissonSmallMean(double mean)
{
    // The small probability is split over two draws. With mean = 1e-8, d is 1e-4, so most calls
    // end after one draw, and the second passes with a chance of about 1e-4. A nonzero result has
    // probability mean * (1 - mean) in total.
    const double d = std::sqrt(mean);
    if (generator.uniform() >= d)
        return 0;
    const double r = generator.uniform() * d;
    if (r > mean * (1.0 - mean))
        return 0;
    if (r > 0.5 * mean * mean * (1.0 - mean))
        return 1;
    return 2;
}

int32_t RandomVariates::poissonByInversion(double mean)
{
    constexpr int32_t bound = 130;
    if (poissonSetUp != SetUp::inversion || poissonMean != mean)
    {
        poissonSetUp = SetUp::inversion;
        poissonMean = mean;
        poissonBase = std::exp(-mean);
    }
    for (;;)
    {
        double r = generator.uniform();
        int32_t x = 0;
        double f = poissonBase;
        do
        {
            r -= f;
            if (r <= 0.0)
                return x;
            // The step f(x) = f(x - 1) * mean / x avoids the division by scaling r with x. With
            // mean 1 and a uniform of 0.8, r is 0.432 after x = 0 and 0.064 after x = 1; doubled
            // to 0.128 it is below f = 0.368, giving 2.
            x += 1;
            f *= mean;
            r *= x;
        } while (x <= bound);
    }
}

int32_t RandomVariates::poissonByRatio(double mean)
{
    if (poissonSetUp != SetUp::ratio || poissonMean != mean)
    {
        poissonSetUp = SetUp::ratio;
        poissonMean = mean;
        poissonCentre = mean + 0.5;
        const int32_t mode = int32_t(mean);
        poissonLogMean = std::log(mean);
        // Log of mean^mode / mode!; exp(-mean) is left out because it cancels in f(k) / f(mode).
        // poissonByInversion keeps exp(-mean) in this same field.
        poissonBase = double(mode) * poissonLogMean - LnFac(mode);
        poissonHatWidth = std::sqrt(hatScale * (mean + 0.5)) + hatOffset;
        poissonBound = int32_t(poissonCentre + 6.0 * poissonHatWidth);
    }
    return ratioOfUniforms(
        generator, poissonCentre, poissonHatWidth,
        [this](double x, int32_t& k) {
            if (x < 0.0 || x >= poissonBound)
                return false;
            k = int32_t(x);
            return true;
        },
        [this](int32_t k) { return double(k) * poissonLogMean - LnFac(k) - poissonBase; });
}

// ---------------------------------------------------------------- binomial

int32_t RandomVariates::binomial(int32_t n, double p)
{
    const double np = double(n) * p; // with the p passed in
    bool reflected = false;
    if (p > 0.5)
    {
        p = 1.0 - p;
        reflected = true;
    }
    // The negation lets NaN in as well, and a p above 1 has been folded to a negative value; both
    // end the process unless n is 0. p = 1 folds to 0 and returns n.
    if (n <= 0 || !(p > 0.0))
    {
        if (n == 0 || p == 0.0)
            return reflected ? n : 0;
        onFatalError("Parameter out of range in binomial function");
    }
    int32_t x;
    if (np >= 35.0)
        x = binomialByRatio(n, p);
    else if (np >= 1e-6)
        x = binomialByInversion(n, p);
    else
        x = std::min(poissonSmallMean(np), n); // the small-mean method can give 2, even for one trial
    return reflected ? n - x : x;
}

// Stores nothing between calls. As binomial calls it, p is at most 0.5 and n * p below 35, so the
// start value stays above 2^-70 and cannot underflow.
int32_t RandomVariates::binomialByInversion(int32_t n, double p)
{
    // (1 - p)^n, the probability of no success.
    const double f0 = powerBySquaring(1.0 - p, uint32_t(n));
    const double mu = (double(n) + 1.0) * p;
    int32_t bound = int32_t(mu + 11.0 * (std::sqrt(mu) + 1.0));
    if (bound > n)
        bound = n;
    const double q = p / (1.0 - p);

    for (;;)
    {
        double r = generator.uniform();
        double f = f0;
        int32_t x = 0;
        int32_t i = n;
        do
        {
            r -= f;
            if (r <= 0.0)
                return x;
            // f(x) = f(x - 1) * q * (n - x + 1) / x, with i holding n - x + 1 and the division
            // moved to r. For n = 2, p = 0.5 and a uniform of 0.9, r is 0.65, then 0.15 after x =
            // 1; doubled to 0.3 it is below f = 0.5, giving 2.
            x += 1;
            f *= q * double(i);
            r *= x;
            i -= 1;
        } while (x <= bound);
    }
}

int32_t RandomVariates::binomialByRatio(int32_t n, double p)
{
    if (binomialTrials != n || binomialP != p)
    {
        binomialTrials = n;
        binomialP = p;
        const double q = 1.0 - p;
        const double np = double(n) * p;
        binomialMode = int32_t(np + p);
        binomialCentre = np + 0.5;
        binomialLogOdds = std::log(p / q);
        binomialModeWeight = LnFac(binomialMode) + LnFac(n - binomialMode);
        binomialHatWidth = std::sqrt(hatScale * (np * q + 0.5)) + hatOffset;
        binomialBound = int32_t(binomialCentre + 6.0 * binomialHatWidth);
        if (binomialBound > n)
            binomialBound = n;
    }
    return ratioOfUniforms(
        generator, binomialCentre, binomialHatWidth,
        [this](double x, int32_t& k) {
            if (x < 0.0 || x > binomialBound)
                return false;
            k = int32_t(x);
            return true;
        },
        [this, n](int32_t k) {
            // In f(k) / f(mode) the n! cancels, which leaves (k - mode) * ln(p / q) and the four
            // factorials.
            return double(k - binomialMode) * binomialLogOdds + binomialModeWeight - LnFac(k) - LnFac(n - k);
        });
}

// ---------------------------------------------------------------- multinomial

void RandomVariates::multinomial(int32_t* destination, const double* weights, int32_t n, int32_t colors)
{
    if (n < 0 || colors < 0)
        onFatalError("Parameter negative in multinomial function");
    if (colors == 0)
        return;
    double sum = 0.0;
    for (int32_t i = 0; i < colors; ++i)
    {
        const double w = weights[i];
        if (!(w >= 0.0))
            onFatalError("Parameter negative in multinomial function");
        sum += w;
    }
    if (sum == 0.0 && n > 0)
        onFatalError("Zero sum in multinomial function");

    int32_t i = 0;
    for (; i < colors - 1; ++i)
    {
        // w / sum is the chance of colour i among the colours still open. Once the running sum is
        // down to w, the rest goes here without a division, which also avoids 0 / 0: weights 1, 0,
        // 0 with n = 5 give 5, 0, 0.
        const double w = weights[i];
        const int32_t y = sum > w ? binomial(n, w / sum) : n;
        destination[i] = y;
        n -= y;
        sum -= w;
    }
    destination[i] = n;
}

void RandomVariates::multinomial(int32_t* destination, const int32_t* weights, int32_t n, int32_t colors)
{
    if (n < 0 || colors < 0)
        onFatalError("Parameter negative in multinomial function");
    if (colors == 0)
        return;
    int64_t sum = 0; // 64-bit: the sum of 32-bit weights may pass 2^31
    for (int32_t i = 0; i < colors; ++i)
    {
        if (weights[i] < 0)
            onFatalError("Parameter negative in multinomial function");
        sum += weights[i];
    }
    if (sum == 0 && n > 0)
        onFatalError("Zero sum in multinomial function");

    int32_t i = 0;
    for (; i < colors - 1; ++i)
    {
        // When no weight remains, n is 0 too, because the last positive weight was drawn with p =
        // 1 and took all of n. The test avoids 0 / 0 for trailing zero weights.
        if (sum == 0)
        {
            destination[i] = 0;
            continue;
        }
        const int32_t y = binomial(n, double(weights[i]) / double(sum));
        destination[i] = y;
        n -= y;
        sum -= weights[i];
    }
    destination[i] = n;
}

// ---------------------------------------------------------------- others

double RandomVariates::NormalTrunc(double mean, double deviation, double limit)
{
    // A negative limit, or a zero one with a nonzero deviation, admits no
    // deviate: refused like a limit below the deviation instead of looping forever.
    if (!(limit >= deviation) || limit < 0.0 || (limit == 0.0 && deviation != 0.0))
        onFatalError("limit out of range in NormalTrunc function");
    double x;
    // With a positive deviation equal to limit, the tightest case let through, about 68% of the
    // tries pass, so few repeats are needed.
    do
        x = normal(0.0, deviation);
    while (!(std::fabs(x) <= limit));
    return x + mean;
}

int32_t RandomVariates::bernoulli(double p)
{
    if (p < 0.0 || p > 1.0 || std::isnan(p))
        onFatalError("Parameter out of range in Bernoulli function");
    // uniform() stays below 1 and the comparison is strict, so p = 0 gives 0 and p = 1 gives 1 on
    // every draw.
    return generator.uniform() < p ? 1 : 0;
}

void RandomVariates::shuffle(int32_t* list, int32_t min, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        list[i] = int32_t(uint32_t(min) + uint32_t(i));
    // Each step swaps a random element of i to n - 1 into place i. j may equal i, or some orders
    // could not occur; for n = 3 the draws have 3 * 2 = 6 outcomes, one per order.
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const int32_t j = generator.uniformInt(i, n - 1);
        const int32_t t = list[i];
        list[i] = list[j];
        list[j] = t;
    }
}
