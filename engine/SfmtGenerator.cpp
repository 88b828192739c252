// SFMT-11213 combined with a lag-4 multiply-with-carry generator.

#include "SfmtGenerator.h"

#include "SfmtRecursion.h"

namespace
{
constexpr uint32_t seedMultiplier = 1812433253u;
constexpr uint32_t maskWords[4] = {0xeffff7fbu, 0xffffffefu, 0xdfdfbfffu, 0x7fffdbfdu};
constexpr uint32_t parityWords[4] = {0x00000001u, 0x00000000u, 0xe8148000u, 0xd0c7afa3u};
constexpr int carryCount = 5;
constexpr int32_t badRange = INT32_MIN;
} // namespace

SfmtGenerator::SfmtGenerator(int32_t seedValue, int combineFlag)
{
    // combine is set before seed() runs, because seed() reads it to decide whether to fill the
    // carry words. A lastInterval of 0 makes the first uniformIntExact call that needs a limit
    // compute it.
    combine = combineFlag;
    lastInterval = 0;
    seed(seedValue);
}

SfmtGenerator::SfmtGenerator(int32_t seedValue) : SfmtGenerator(seedValue, 1)
{
}

void SfmtGenerator::seed(int32_t seedValue)
{
    uint32_t r = static_cast<uint32_t>(seedValue);
    state[0] = r;
    for (uint32_t i = 1; i < static_cast<uint32_t>(stateWords); ++i)
    {
        // Adding i keeps a zero seed from giving an all-zero state: words 0, 1 and 2 become 0, 1
        // and 1812433255.
        r = seedMultiplier * (r ^ (r >> 30)) + i;
        state[i] = r;
    }
    if (combine)
    {
        // Words 352 to 356 of the same recurrence: x0, x1, x2, x3, c.
        for (uint32_t k = 0; k < static_cast<uint32_t>(carryCount); ++k)
        {
            r = seedMultiplier * (r ^ (r >> 30)) + (static_cast<uint32_t>(stateWords) + k);
            carryWords[k] = r;
        }
    }
    certifyPeriod();
}

void SfmtGenerator::seedByArray(const int32_t* seeds, int32_t length)
{
    constexpr uint32_t size = stateWords;
    constexpr uint32_t lag = 7;
    constexpr uint32_t mid = 172;
    const uint32_t count = length < 0 ? 0u : static_cast<uint32_t>(length);

    uint32_t r = count;
    for (uint32_t i = 0; i < size; ++i)
    {
        r = seedMultiplier * (r ^ (r >> 30)) + i;
        state[i] = r;
    }

    // At least 351 steps, and more when there are more seeds, so each seed is mixed in while i
    // wraps round the state. Steps past the last seed add only i.
    const uint32_t additiveRuns = count > size - 1 ? count : size - 1;
    uint32_t i = 1;
    for (uint32_t j = 0; j < additiveRuns; ++j)
    {
        r = seedMixAdd(state[i] ^ state[(i + mid) % size] ^ state[(i + size - 1) % size]);
        state[(i + mid) % size] += r;
        if (j < count)
            r += static_cast<uint32_t>(seeds[j]);
        r += i;
        state[(i + mid + lag) % size] += r;
        state[i] = r;
        i = (i + 1) % size;
    }
    for (uint32_t j = 0; j < size; ++j)
    {
        r = seedMixXor(state[i] + state[(i + mid) % size] + state[(i + size - 1) % size]);
        state[(i + mid) % size] ^= r;
        r -= i;
        state[(i + mid + lag) % size] ^= r;
        state[i] = r;
        i = (i + 1) % size;
    }
    if (combine)
    {
        for (uint32_t k = 0; k < static_cast<uint32_t>(carryCount); ++k)
        {
            r = seedMixXor(r) + k;
            carryWords[k] = r + state[2 * k];
        }
    }
    certifyPeriod();
}

// Makes the parity of the state bits selected by parityWords odd, the SFMT condition for the
// guaranteed period. Both seeding methods finish here, since the first block must be made from the
// corrected state.
void SfmtGenerator::certifyPeriod()
{
    for (int k = 0; k < 4; ++k)
        mask[k] = maskWords[k];

    uint32_t p = 0;
    for (int k = 0; k < 4; ++k)
        p ^= state[k] & parityWords[k];
    // Folds the XOR of all 32 bits into bit 0.
    for (int shift = 16; shift > 0; shift >>= 1)
        p ^= p >> shift;

    if ((p & 1u) == 0)
    {
        bool flipped = false;
        for (int k = 0; k < 4 && !flipped; ++k)
        {
            if (parityWords[k] == 0)
                continue;
            // Isolates the lowest set bit; for parityWords[0] = 1 that is bit 0 of state[0].
            // Flipping one selected bit turns the even parity odd.
            const uint32_t lowest = parityWords[k] & (~parityWords[k] + 1u);
            state[k] ^= lowest;
            flipped = true;
        }
    }
    refill();
}

void SfmtGenerator::refill()
{
    sfmtRefill(state, mask);
    readIndex = 0;
}

uint32_t SfmtGenerator::bits32()
{
    if (readIndex >= static_cast<uint32_t>(stateWords))
        refill();
    uint32_t y = state[readIndex];
    readIndex += 1;
    if (combine)
        y += carryStep();
    return y;
}

uint32_t SfmtGenerator::carryStep()
{
    // The multipliers add up to 2111119494, so the sum stays below 2^64 even with every word at
    // its maximum. The words then move oldest first; the reverse order would overwrite values
    // still needed.
    const uint64_t t = uint64_t(2111111111u) * carryWords[3] + uint64_t(1492u) * carryWords[2] +
                       uint64_t(1776u) * carryWords[1] + uint64_t(5115u) * carryWords[0] + carryWords[4];
    carryWords[3] = carryWords[2];
    carryWords[2] = carryWords[1];
    carryWords[1] = carryWords[0];
    carryWords[4] = static_cast<uint32_t>(t >> 32);
    carryWords[0] = static_cast<uint32_t>(t);
    return carryWords[0];
}

double SfmtGenerator::uniform()
{
    // Two words are needed, so a single word left at index 351 is dropped and a new block is made.
    if (readIndex >= static_cast<uint32_t>(stateWords) - 1)
        refill();
    uint64_t r = uint64_t(state[readIndex]) | (uint64_t(state[readIndex + 1]) << 32);
    readIndex += 2;
    if (combine)
    {
        const uint32_t k = carryStep();
        const uint32_t c = carryWords[4];
        r += (uint64_t(k) << 32) + ((c << 16) | (c >> 16));
    }
    // The 52 bits kept fit a double exactly, so the largest result is 1 - 2^-52 and no rounding
    // reaches 1.
    return static_cast<double>(r >> 12) * (1.0 / 4503599627370496.0); // 2^-52
}

int32_t SfmtGenerator::uniformInt(int32_t min, int32_t max)
{
    if (max <= min)
        return max == min ? min : badRange;
    // Unsigned arithmetic avoids signed overflow: min = -1 and max = 1 give 3. The high half of
    // the product is then 0, 1 or 2; bits of 0x80000000 give 1, so the result is 0.
    const uint32_t interval = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    uint32_t offset;
    if (interval == 0) // the whole 32-bit range: 2^32 values do not fit the interval
        offset = bits32();
    else
        offset = static_cast<uint32_t>((uint64_t(bits32()) * interval) >> 32);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + offset);
}

int32_t SfmtGenerator::uniformIntExact(int32_t min, int32_t max)
{
    if (max <= min)
        return max == min ? min : badRange;
    const uint32_t interval = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    if (interval == 0) // the whole 32-bit range: 2^32 values do not fit the interval
        return static_cast<int32_t>(static_cast<uint32_t>(min) + bits32());
    if (interval != lastInterval)
    {
        // The highest low half accepted: the largest multiple of interval within 2^32, minus 1.
        // For 3 that is 4294967294, so only a low half of 4294967295 is redrawn, and each result
        // is left with exactly 1431655765 of the 32-bit draws.
        rejectionLimit = static_cast<uint32_t>(((uint64_t(1) << 32) / interval) * interval - 1u);
        lastInterval = interval;
    }
    uint64_t t;
    do
        t = uint64_t(bits32()) * interval;
    while (static_cast<uint32_t>(t) > rejectionLimit);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(t >> 32));
}
