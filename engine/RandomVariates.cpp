// RandomVariates: construction and polar normal deviates.

#include "RandomVariates.h"

#include <cmath>

RandomVariates::RandomVariates(int32_t seed) : generator(seed, 1)
{
    // The remaining fields take their initial values from the class definition:
    // cachedNormalValid 0, the hypergeometric parameters -1, poissonMean -1.0,
    // binomialTrials -1 and binomialP -1.0; cachedNormal and the set-up fields
    // stay unset.
}

double RandomVariates::normal(double mean, double deviation)
{
    if (cachedNormalValid)
    {
        cachedNormalValid = 0;
        return cachedNormal * deviation + mean;
    }
    double x, y, q;
    do
    {
        x = 2.0 * generator.uniform() - 1.0;
        y = 2.0 * generator.uniform() - 1.0;
        q = x * x + y * y;
    } while (!(q < 1.0 && q >= 1e-30));
    const double f = std::sqrt(std::log(q) * (-2.0 / q));
    cachedNormal = y * f;
    cachedNormalValid = 1;
    return (x * f) * deviation + mean;
}
