// Tests of SfmtGenerator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "SfmtGenerator.h"
#include "SfmtRecursion.h"

// Compares SfmtGenerator with independent models: a stored list of 1000 outputs, the seeding
// recurrence in seedingWords, the carry model in mwcStep, and a second generator whose state is
// filled by hand and refilled. The access struct returns pointers and references into the live
// object, so tests can plant state words or move the read index before a draw. Where two
// generators run side by side, both must consume the same number of words, or all later
// comparisons are shifted. The last tests call the refill and recursion functions directly,
// without a generator.
struct SfmtGeneratorTestAccess
{
    static uint32_t* state(SfmtGenerator& g) { return g.state; }
    static const uint32_t* mask(SfmtGenerator& g) { return g.mask; }
    static uint32_t* carryWords(SfmtGenerator& g) { return g.carryWords; }
    static uint32_t& readIndex(SfmtGenerator& g) { return g.readIndex; }
    static uint32_t lastInterval(const SfmtGenerator& g) { return g.lastInterval; }
    static uint32_t rejectionLimit(const SfmtGenerator& g) { return g.rejectionLimit; }
    static int32_t combine(const SfmtGenerator& g) { return g.combine; }
    static void refill(SfmtGenerator& g) { g.refill(); }
};
using Access = SfmtGeneratorTestAccess;

namespace
{
// This is 352, so the last valid index is 351; several tests below write these numbers out and
// depend on them.
constexpr int words = SfmtGenerator::stateWords;

// The single-seed recurrence for `count` words.
std::vector<uint32_t> seedingWords(uint32_t seed, int count)
{
    std::vector<uint32_t> w(count);
    // Needs a count of at least 1. The products below wrap modulo 2^32: seed 0 gives w[1] = 1 and
    // w[2] = 1812433253 + 2 = 1812433255.
    w[0] = seed;
    for (int i = 1; i < count; ++i)
        w[i] = 1812433253u * (w[i - 1] ^ (w[i - 1] >> 30)) + uint32_t(i);
    return w;
}

uint32_t parityBit(const uint32_t* w)
{
    // Word 1 has an empty mask and never counts. Folding the masked words with XOR keeps the
    // parity of their set bits, so the words 1, 0, 0, 0 give 1. A result of 0 means that the
    // seeding has to flip a bit.
    const uint32_t parity[4] = {0x00000001u, 0x00000000u, 0xe8148000u, 0xd0c7afa3u};
    uint32_t p = 0;
    for (int k = 0; k < 4; ++k)
        p ^= w[k] & parity[k];
    int bits = 0;
    for (int b = 0; b < 32; ++b)
        bits += (p >> b) & 1u;
    return uint32_t(bits & 1);
}

// Independent multiply-with-carry model: x[0] newest .. x[3] oldest, x[4] carry.
uint32_t mwcStep(uint32_t* x)
{
    // The multipliers add up to 2111119494, so the sum stays below 2^63 and the new carry is at
    // most 2111119494. With x = {1, 0, 0, 0, 5}, t is 5120: the call returns 5120 and leaves
    // {5120, 1, 0, 0, 0}.
    const unsigned __int128 t = (unsigned __int128)2111111111u * x[3] + (unsigned __int128)1492u * x[2] +
                                (unsigned __int128)1776u * x[1] + (unsigned __int128)5115u * x[0] + x[4];
    // The shift runs from the oldest word down, so that no word is overwritten before it has been
    // copied.
    x[3] = x[2];
    x[2] = x[1];
    x[1] = x[0];
    x[0] = uint32_t(t);
    x[4] = uint32_t(t >> 32);
    return x[0];
}
} // namespace

TEST(SfmtGenerator, ReferenceSequenceSeed1234)
{
    std::ifstream in(std::string(KELVANE_TESTDATA_DIR) + "/sfmt11213-init1234.txt");
    ASSERT_TRUE(in.good());
    std::vector<uint32_t> expected;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        expected.push_back(uint32_t(std::stoul(line)));
    }
    // Without this check a short or empty list would let the comparison loop pass with little or
    // nothing compared.
    ASSERT_EQ(expected.size(), 1000u);

    // Combine is 0 because the list holds the plain output, without the carry step added.
    SfmtGenerator g(1234, 0);
    EXPECT_EQ(Access::combine(g), 0);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(g.bits32(), expected[i]) << "output " << i;
}

TEST(SfmtGenerator, ConstructorFields)
{
    SfmtGenerator g(77, 0);
    // Index 0 means that a whole block is ready to read: the constructor has already refilled
    // once, as the certification tests below show.
    EXPECT_EQ(Access::readIndex(g), 0u);
    EXPECT_EQ(Access::lastInterval(g), 0u);
    const uint32_t mask[4] = {0xeffff7fbu, 0xffffffefu, 0xdfdfbfffu, 0x7fffdbfdu};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Access::mask(g)[k], mask[k]);
    // Aligned SSE2 loads need addresses that are multiples of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Access::state(g)) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Access::mask(g)) % 16, 0u);

    // Leaving out the second argument turns the combining on.
    SfmtGenerator on(77);
    EXPECT_NE(Access::combine(on), 0);
}

TEST(SfmtGenerator, SeedZeroCertificationFlipsBitZeroOfWordZero)
{
    std::vector<uint32_t> raw = seedingWords(0, words);
    EXPECT_EQ(raw[0], 0u);
    EXPECT_EQ(raw[1], 1u);
    EXPECT_EQ(parityBit(raw.data()), 0u); // even: certification must act

    SfmtGenerator g(0, 0);
    SfmtGenerator model(0, 0);
    // Flipped: w[0] = 1, then one refill gives the generator's first block.
    uint32_t* s = Access::state(model);
    // All state words of the model are overwritten, so the seed it was built with has no effect on
    // the block compared below.
    for (int i = 0; i < words; ++i)
        s[i] = raw[i];
    s[0] = 1u;
    Access::refill(model);
    for (int i = 0; i < words; ++i)
        ASSERT_EQ(Access::state(g)[i], s[i]) << "word " << i;

    // Unflipped words would give another block.
    for (int i = 0; i < words; ++i)
        s[i] = raw[i];
    Access::refill(model);
    // One word is enough here, since the recursion XORs the old first word into the new one and
    // the flipped bit shows there.
    EXPECT_NE(Access::state(g)[0], s[0]);
}

TEST(SfmtGenerator, SeedOneKeepsItsWords)
{
    std::vector<uint32_t> raw = seedingWords(1, words);
    // The test rests on this: with odd parity the certification leaves the words alone, so the raw
    // words go into the refill unchanged.
    EXPECT_EQ(parityBit(raw.data()), 1u);

    SfmtGenerator g(1, 0);
    SfmtGenerator model(1, 0);
    uint32_t* s = Access::state(model);
    for (int i = 0; i < words; ++i)
        s[i] = raw[i];
    Access::refill(model);
    for (int i = 0; i < words; ++i)
        ASSERT_EQ(Access::state(g)[i], s[i]) << "word " << i;
}

TEST(SfmtGenerator, NegativeSeedUsesItsBitPattern)
{
    SfmtGenerator a(-1, 0);
    SfmtGenerator model(0, 0);
    std::vector<uint32_t> raw = seedingWords(0xffffffffu, words);
    uint32_t* s = Access::state(model);
    for (int i = 0; i < words; ++i)
        s[i] = raw[i];
    // The certification step is done by hand, because this test does not assume which parity the
    // seed gives.
    if (parityBit(s) == 0)
        s[0] ^= 1u;
    Access::refill(model);
    for (int i = 0; i < words; ++i)
        ASSERT_EQ(Access::state(a)[i], s[i]);
}

TEST(SfmtGenerator, CarryWordsContinueTheSeedingRecurrence)
{
    SfmtGenerator g(1234);
    // 357 is the 352 state words plus 5 more; the recurrence simply runs on, with its index
    // continuing at 352.
    std::vector<uint32_t> raw = seedingWords(1234, 357);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Access::carryWords(g)[k], raw[352 + k]) << "carry word " << k;
}

TEST(SfmtGenerator, CombinedOutputAddsTheCarryStep)
{
    SfmtGenerator plain(1234, 0);
    SfmtGenerator combined(1234, 1);
    std::vector<uint32_t> raw = seedingWords(1234, 357);
    uint32_t x[5] = {raw[352], raw[353], raw[354], raw[355], raw[356]};
    for (int i = 0; i < 1000; ++i)
    {
        // The 32-bit addition wraps, and that wrapped sum is the expected output.
        const uint32_t expected = plain.bits32() + mwcStep(x);
        ASSERT_EQ(combined.bits32(), expected) << "output " << i;
    }
    // Catches a wrong carry or history word that has not yet reached an output.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Access::carryWords(combined)[k], x[k]);
}

TEST(SfmtGenerator, CarryStepAlone)
{
    SfmtGenerator g(99);
    uint32_t x[5];
    // The words are copied first because carryStep changes them in place.
    for (int k = 0; k < 5; ++k)
        x[k] = Access::carryWords(g)[k];
    const uint32_t before = Access::readIndex(g);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(g.carryStep(), mwcStep(x));
    // The carry step advances on its own and takes no word from the block.
    EXPECT_EQ(Access::readIndex(g), before);
}

TEST(SfmtGenerator, UniformCombinedFormula)
{
    SfmtGenerator plain(5, 0);
    SfmtGenerator combined(5, 1);
    std::vector<uint32_t> raw = seedingWords(5, 357);
    uint32_t x[5] = {raw[352], raw[353], raw[354], raw[355], raw[356]};
    for (int i = 0; i < 1000; ++i)
    {
        // Same block in both; read the two words of the plain one directly.
        uint32_t& ri = Access::readIndex(plain);
        // A uniform needs two words, so at index 351 the single one left is not enough. The code
        // relies on refill setting the index back to 0; otherwise the reads below would run past
        // the block.
        if (ri >= 351)
            Access::refill(plain);
        const uint64_t lo = Access::state(plain)[ri], hi = Access::state(plain)[ri + 1];
        ri += 2;
        const uint32_t k = mwcStep(x);
        // Read after mwcStep, so this is the new carry and not the one that went into the step.
        const uint32_t c = x[4];
        // The step's output is added to the high half and the carry, with its 16-bit halves
        // swapped, to the low half: 0x12345678 becomes 0x56781234. The sum wraps modulo 2^64, and
        // an overflow of the low half moves into the high one.
        const uint64_t r = (lo | (hi << 32)) + ((uint64_t(k) << 32) | ((c << 16) | (c >> 16)));
        // The 52 bits that remain fit a double exactly, so neither the conversion nor the scaling
        // rounds.
        const double expected = std::ldexp(double(r >> 12), -52);
        ASSERT_EQ(combined.uniform(), expected) << "draw " << i;
    }
}

TEST(SfmtGenerator, UniformAtReadIndex351RefillsFirst)
{
    SfmtGenerator g(42, 0);
    SfmtGenerator model(42, 0);
    // Word 351 is still unread here, but it is dropped rather than paired with a word of the next
    // block.
    Access::readIndex(g) = 351;
    Access::refill(model); // the next block
    const double u = g.uniform();
    EXPECT_EQ(Access::readIndex(g), 2u);
    const uint64_t r = uint64_t(Access::state(model)[0]) | (uint64_t(Access::state(model)[1]) << 32);
    EXPECT_EQ(u, std::ldexp(double(r >> 12), -52));
}

TEST(SfmtGenerator, UniformAtReadIndex350ReadsTheLastTwoWords)
{
    SfmtGenerator g(42, 0);
    const uint64_t r = uint64_t(Access::state(g)[350]) | (uint64_t(Access::state(g)[351]) << 32);
    Access::readIndex(g) = 350;
    const double u = g.uniform();
    EXPECT_EQ(u, std::ldexp(double(r >> 12), -52));
    // 352 is a legal resting value: the block is used up, and the refill waits for the next draw.
    EXPECT_EQ(Access::readIndex(g), 352u);

    SfmtGenerator model(42, 0);
    Access::refill(model);
    EXPECT_EQ(g.bits32(), Access::state(model)[0]); // bits32 refilled
    EXPECT_EQ(Access::readIndex(g), 1u);
}

TEST(SfmtGenerator, UniformOddReadIndex)
{
    SfmtGenerator g(8, 0);
    // One 32-bit draw moves the index to 1, so the uniform has to take words 1 and 2 without first
    // rounding up to an even index.
    g.bits32();
    const uint64_t r = uint64_t(Access::state(g)[1]) | (uint64_t(Access::state(g)[2]) << 32);
    EXPECT_EQ(g.uniform(), std::ldexp(double(r >> 12), -52));
    EXPECT_EQ(Access::readIndex(g), 3u);
}

TEST(SfmtGenerator, UniformRangeAndGrid)
{
    SfmtGenerator g(2024);
    double lo = 1.0, hi = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        const double u = g.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const double scaled = std::ldexp(u, 52);
        ASSERT_EQ(scaled, std::floor(scaled));
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    // The chance that 200000 uniforms all miss an end strip of width 1e-4 is about e^-20.
    EXPECT_LT(lo, 1e-4);
    EXPECT_GT(hi, 1.0 - 1e-4);

    // Exactly 0.0 when the top 52 bits of the word pair are zero.
    SfmtGenerator z(3, 0);
    // These 12 low bits are just the ones the shift by 12 discards. Combine is off for z, so
    // planted words reach the result unaltered.
    Access::state(z)[0] = 0x00000fffu;
    Access::state(z)[1] = 0u;
    EXPECT_EQ(z.uniform(), 0.0);
    // And the largest value is 1 - 2^-52, never 1.0.
    Access::state(z)[2] = 0xffffffffu;
    Access::state(z)[3] = 0xffffffffu;
    EXPECT_EQ(z.uniform(), 1.0 - std::ldexp(1.0, -52));
}

TEST(SfmtGenerator, SameSeedSameSequence)
{
    SfmtGenerator a(31337), b(31337), c(31338);
    bool differs = false;
    for (int i = 0; i < 2000; ++i)
    {
        const uint32_t x = a.bits32();
        ASSERT_EQ(x, b.bits32());
        differs |= x != c.bits32();
        ASSERT_EQ(a.uniform(), b.uniform());
        // Keeps c at the same position as a and b. Each pass takes three words, so uniforms start
        // at both even and odd indexes.
        c.uniform();
    }
    EXPECT_TRUE(differs);

    // Seeding again restarts the sequence.
    SfmtGenerator d(31337);
    const uint32_t first = d.bits32();
    d.bits32();
    // Two words have been drawn by now, so seeding has to reset the read position as well as the
    // state.
    d.seed(31337);
    EXPECT_EQ(d.bits32(), first);
}

TEST(SfmtGenerator, UniformIntGuards)
{
    SfmtGenerator g(1);
    const uint32_t before = Access::readIndex(g);
    EXPECT_EQ(g.uniformInt(3, 3), 3);
    EXPECT_EQ(g.uniformInt(4, 3), INT32_MIN);
    EXPECT_EQ(g.uniformIntExact(3, 3), 3);
    EXPECT_EQ(g.uniformIntExact(4, 3), INT32_MIN);
    // Shows that the bounds are compared as signed values: max - min + 1 in unsigned arithmetic
    // would be 2 here and look like a valid interval. INT32_MIN is also a possible regular result,
    // so callers can't always tell the two apart.
    EXPECT_EQ(g.uniformInt(INT32_MAX, INT32_MIN), INT32_MIN);
    EXPECT_EQ(Access::readIndex(g), before); // nothing drawn
    EXPECT_EQ(Access::lastInterval(g), 0u);
}

TEST(SfmtGenerator, UniformIntByMultiplication)
{
    SfmtGenerator g(6, 0);
    SfmtGenerator model(6, 0);
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t y = model.bits32();
        // The high half of the product picks the value: y = 0x80000000 gives 8 and so 3, and y =
        // 0xffffffff gives 15 and so 10.
        ASSERT_EQ(g.uniformInt(-5, 10), -5 + int32_t((uint64_t(y) * 16u) >> 32));
    }
    // Extreme ranges stay in range without overflow.
    for (int i = 0; i < 1000; ++i)
    {
        // Here the interval is 2^32 - 1, the largest that fits 32 bits; including INT32_MAX as
        // well would make it 2^32.
        const int32_t v = g.uniformInt(INT32_MIN, INT32_MAX - 1);
        ASSERT_LE(v, INT32_MAX - 1);
        const int32_t w = g.uniformInt(INT32_MAX - 1, INT32_MAX);
        ASSERT_GE(w, INT32_MAX - 1);
    }
    // Every value of a small range appears.
    int seen[7] = {};
    for (int i = 0; i < 7000; ++i)
    {
        const int32_t v = g.uniformInt(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 6);
        ++seen[v];
    }
    // About 1000 hits are expected for each value, with a deviation near 29, so 800 leaves a wide
    // margin.
    for (int v = 0; v < 7; ++v)
        EXPECT_GT(seen[v], 800);
}

TEST(SfmtGenerator, UniformIntExactByRejection)
{
    SfmtGenerator g(6, 0);
    SfmtGenerator model(6, 0);
    const uint32_t interval = 3u << 30; // 3221225472: rejects about a quarter of the words
    // The division comes first and gives 1, so the limit is interval - 1 = 3221225471.
    const uint32_t limit = uint32_t((uint64_t(1) << 32) / interval * interval - 1u);
    int rejected = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // The upper bound is computed unsigned to avoid signed overflow, and comes to 1073741823.
        const int32_t v = g.uniformIntExact(INT32_MIN, int32_t(uint32_t(INT32_MIN) + interval - 1u));
        uint64_t t;
        for (;;)
        {
            t = uint64_t(model.bits32()) * interval;
            // The low half of the product decides and the high half is the result. Word 0 gives 0,
            // word 1 has the low half 3221225472 and is rejected, word 2 gives 1 and word 3 gives
            // 2, so each value keeps one word in four.
            if (uint32_t(t) <= limit)
                break;
            ++rejected;
        }
        ASSERT_EQ(v, int32_t(uint32_t(INT32_MIN) + uint32_t(t >> 32)));
    }
    // At one rejection in four, 1000 accepted values cost about 333 rejected words.
    EXPECT_GT(rejected, 100);
    EXPECT_EQ(Access::lastInterval(g), interval);
    EXPECT_EQ(Access::rejectionLimit(g), limit);

    // Interval 1 (min == max handled by the guard); interval 2 keeps every word.
    EXPECT_EQ(g.uniformIntExact(10, 11) >= 10, true);
    EXPECT_EQ(Access::lastInterval(g), 2u);
    EXPECT_EQ(Access::rejectionLimit(g), 0xffffffffu);
    // Small interval: limit = floor(2^32 / 7) * 7 - 1.
    g.uniformIntExact(1, 7);
    // The product is 4294967292, so the limit is 4294967291 and just four low halves lie above it.
    EXPECT_EQ(Access::rejectionLimit(g), uint32_t(613566756u * 7u - 1u));
    for (int i = 0; i < 1000; ++i)
    {
        const int32_t v = g.uniformIntExact(1, 7);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 7);
    }
}

TEST(SfmtGenerator, SeedByArray)
{
    const int32_t seeds[4] = {1, -2, 3, 400000};
    SfmtGenerator a(0), b(12345);
    // The two generators start from different seeds, so equal output shows that nothing of the
    // earlier state survives.
    a.seedByArray(seeds, 4);
    b.seedByArray(seeds, 4);
    EXPECT_EQ(Access::readIndex(a), 0u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.bits32(), b.bits32());

    // A different array, a different length, give other sequences.
    const int32_t other[4] = {1, -2, 3, 400001};
    SfmtGenerator c(0), d(0);
    c.seedByArray(other, 4);
    d.seedByArray(seeds, 3);
    // Seeded again because a has drawn 1000 words, while c and d are at their first.
    a.seedByArray(seeds, 4);
    const uint32_t x = a.bits32();
    EXPECT_NE(x, c.bits32());
    EXPECT_NE(x, d.bits32());

    // A negative length counts as 0 (the pointer is then never read).
    SfmtGenerator e(0), f(0);
    e.seedByArray(nullptr, -3);
    f.seedByArray(nullptr, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(e.bits32(), f.bits32());

    // Long arrays (more than 351 entries) are read to their end.
    std::vector<int32_t> longSeeds(400, 7);
    SfmtGenerator g(0), h(0);
    g.seedByArray(longSeeds.data(), 400);
    // Only the last entry differs, at a position beyond the number of state words.
    longSeeds[399] = 8;
    h.seedByArray(longSeeds.data(), 400);
    EXPECT_NE(g.bits32(), h.bits32());
}

TEST(SfmtGenerator, SeedByArrayWithoutCombineLeavesCarryWords)
{
    SfmtGenerator g(5, 0);
    // Points into g itself, so the check at the end reads the live words and not a copy.
    uint32_t* cw = Access::carryWords(g);
    for (int k = 0; k < 5; ++k)
        cw[k] = 1000u + uint32_t(k);
    const int32_t seeds[2] = {9, 10};
    g.seedByArray(seeds, 2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(cw[k], 1000u + uint32_t(k));
}

#if defined(__SSE2__)
TEST(SfmtGenerator, Sse2AndPortableRefillGiveTheSameBits)
{
    SfmtGenerator source(2718);
    alignas(16) uint32_t a[words];
    alignas(16) uint32_t b[words];
    alignas(16) const uint32_t mask[4] = {0xeffff7fbu, 0xffffffefu, 0xdfdfbfffu, 0x7fffdbfdu};
    for (int trial = 0; trial < 20; ++trial)
    {
        // One draw fills both arrays, so the two refills start from the same block.
        for (int i = 0; i < words; ++i)
            a[i] = b[i] = source.bits32();
        if (trial == 0)
            for (int i = 0; i < words; ++i)
                a[i] = b[i] = 0xffffffffu; // every bit crosses the lane borders
        // Each round refills the previous result, so a difference would also carry forward into
        // later blocks.
        for (int round = 0; round < 5; ++round)
        {
            sfmtRefillSse2(a, mask);
            sfmtRefillPortable(b, mask);
            for (int i = 0; i < words; ++i)
                ASSERT_EQ(a[i], b[i]) << "trial " << trial << " round " << round << " word " << i;
        }
    }
}
#endif

TEST(SfmtGenerator, PortableRecursionSingleBits)
{
    // One set bit at a time through each term, against the definition.
    const uint32_t ones[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    const uint32_t zero[4] = {0, 0, 0, 0};
    for (int bit = 0; bit < 128; ++bit)
    {
        uint32_t v[4] = {0, 0, 0, 0};
        v[bit / 32] = 1u << (bit % 32);
        uint32_t out[4];
        // c shifted right by 24 bits as one 128-bit value.
        sfmtRecursion(out, zero, zero, v, zero, ones);
        // Bit 40 is bit 8 of word 1 and must arrive at bit 16 of word 0, across the word border.
        // Bits below 24 fall out and leave zero.
        uint32_t expected[4] = {0, 0, 0, 0};
        if (bit >= 24)
            expected[(bit - 24) / 32] = 1u << ((bit - 24) % 32);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(out[k], expected[k]) << "c bit " << bit;
        // a ^ (a << 24 as one 128-bit value).
        sfmtRecursion(out, v, zero, zero, zero, ones);
        // Bit 20 stays set and is copied to bit 44, which is bit 12 of word 1. From bit 104 up the
        // copy is shifted out and only the original remains.
        uint32_t e2[4] = {v[0], v[1], v[2], v[3]};
        if (bit + 24 < 128)
            e2[(bit + 24) / 32] ^= 1u << ((bit + 24) % 32);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(out[k], e2[k]) << "a bit " << bit;
    }
}
