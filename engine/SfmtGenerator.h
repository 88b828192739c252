#pragma once
// SFMT-11213 (SIMD-oriented Fast Mersenne Twister, Mersenne exponent 11213),
// optionally combined with a lag-4 multiply-with-carry generator.

#include <cstdint>

/// Uniform random source. One object per thread; no shared state.
class SfmtGenerator
{
public:
    /// Seeds at once; the bit pattern of `seed` is used as unsigned.
    SfmtGenerator(int32_t seed, int combine);
    /// The same with the multiply-with-carry combination on.
    explicit SfmtGenerator(int32_t seed);

    /// Restarts the sequence from one seed.
    void seed(int32_t seed);
    /// Restarts the sequence from `length` seeds (a negative length counts as 0).
    void seedByArray(const int32_t* seeds, int32_t length);

    /// Next 32-bit output.
    uint32_t bits32();
    /// Next multiply-with-carry word.
    uint32_t carryStep();
    /// Double in [0, 1), a multiple of 2^-52.
    double uniform();
    /// Integer in [min, max] by multiplication; min when equal, INT32_MIN when max < min.
    int32_t uniformInt(int32_t min, int32_t max);
    /// Exactly uniform integer in [min, max] by rejection; same guard as uniformInt.
    int32_t uniformIntExact(int32_t min, int32_t max);

    static constexpr int stateWords = 352;

private:
    friend struct SfmtGeneratorTestAccess;

    void certifyPeriod();
    void refill();

    uint32_t readIndex = 0;
    uint32_t lastInterval = 0;
    uint32_t rejectionLimit = 0;
    int32_t combine = 0;
    alignas(16) uint32_t mask[4];
    alignas(16) uint32_t state[stateWords];
    uint32_t carryWords[5]; // x0 (newest), x1, x2, x3 (oldest), carry
};
