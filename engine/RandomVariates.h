#pragma once
// Random variates on top of SfmtGenerator: polar normal deviates and further
// discrete and continuous distributions.

#include <cstdint>

#include "SfmtGenerator.h"

/// ln(k!): 0 for k = 0 and 1, a process-wide table for 2 to 1023, the Stirling
/// series from 1024. Ends the process for k < 0.
double LnFac(int32_t k);
/// LnFac(k) + LnFac(m - k) + LnFac(n - k) + LnFac(L + k).
double hypergeometricLogWeight(int32_t k, int32_t L, int32_t m, int32_t n);
/// Writes a line break to standard output.
void onProgramEnd();
/// Reports `message` on standard error and ends the process with status 1.
[[noreturn]] void onFatalError(const char* message);

/// Random deviates drawn from one combined SFMT generator. One object per thread.
class RandomVariates
{
public:
    explicit RandomVariates(int32_t seed);

    /// Normal deviate by the polar method; every second call returns the cached
    /// partner of the previous pair.
    double normal(double mean, double deviation);

    /// Marked items in a sample of n drawn without replacement from N items, m marked.
    int32_t hypergeometric(int32_t n, int32_t m, int32_t N);
    int32_t hypergeometricByInversion(int32_t n, int32_t m, int32_t N);
    int32_t hypergeometricByRatio(int32_t n, int32_t m, int32_t N);
    /// destination[i]: drawn count of colour i when n items are drawn from source.
    void multiHypergeometric(int32_t* destination, const int32_t* source, int32_t n, int32_t colors);

    int32_t poisson(double mean);
    int32_t poissonSmallMean(double mean);
    int32_t poissonByInversion(double mean);
    int32_t poissonByRatio(double mean);

    int32_t binomial(int32_t n, double p);
    int32_t binomialByInversion(int32_t n, double p);
    int32_t binomialByRatio(int32_t n, double p);

    void multinomial(int32_t* destination, const double* weights, int32_t n, int32_t colors);
    void multinomial(int32_t* destination, const int32_t* weights, int32_t n, int32_t colors);

    /// Normal deviate within mean +- limit (limit at least the deviation).
    double NormalTrunc(double mean, double deviation, double limit);
    /// 1 with probability p, else 0.
    int32_t bernoulli(double p);
    /// list[0 .. n-1] receives min ... min + n - 1 in random order.
    void shuffle(int32_t* list, int32_t min, int32_t n);

private:
    friend struct RandomVariatesTestAccess;

    SfmtGenerator generator;
    double cachedNormal;
    int32_t cachedNormalValid = 0;

    // The two methods of a distribution keep different set-ups under the same
    // parameters; a set-up is reused only by the method that made it.
    enum class SetUp : int32_t
    {
        none,
        inversion,
        ratio,
    };

    SetUp hypSetUp = SetUp::none;
    int32_t hypSampleSize = -1;
    int32_t hypMarked = -1;
    int32_t hypTotal = -1;
    int32_t hypMode;
    int32_t hypModeNext;
    int32_t hypBound;
    double hypCentre;
    double hypHatWidth;
    double hypModeWeight;

    SetUp poissonSetUp = SetUp::none;
    double poissonMean = -1.0;
    double poissonBase;
    double poissonCentre;
    double poissonHatWidth;
    double poissonLogMean;
    int32_t poissonBound;

    int32_t binomialTrials = -1;
    double binomialP = -1.0;
    int32_t binomialMode;
    int32_t binomialBound;
    double binomialCentre;
    double binomialHatWidth;
    double binomialModeWeight;
    double binomialLogOdds;
};
