#pragma once
// Internal to the random source: the SFMT-11213 recursion and the
// block refill, as SSE2 intrinsics and as a portable four-lane version that gives
// the same bits. SfmtGenerator uses sfmtRefill; tests compare the two versions.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sfmt_internal
{
constexpr int stateValues = 88; // 128-bit values
constexpr int pos1 = 68;        // pick-up offset
constexpr int sl1 = 14;         // left shift inside each 32-bit lane
constexpr int sl2Bytes = 3;     // left shift of the 128-bit value, bytes
constexpr int sr1 = 7;          // right shift inside each 32-bit lane
constexpr int sr2Bytes = 3;     // right shift of the 128-bit value, bytes
} // namespace sfmt_internal

/// Portable recursion on four 32-bit lanes (lane 0 least significant):
/// out = a ^ (a << 24 as 128 bits) ^ ((b >> 7 per lane) & mask) ^ (c >> 24 as 128 bits) ^ (d << 14 per lane).
/// `out` may alias `a`.
inline void sfmtRecursion(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint32_t* c,
                          const uint32_t* d, const uint32_t* mask)
{
    constexpr int ls = sfmt_internal::sl2Bytes * 8; // 24
    constexpr int rs = sfmt_internal::sr2Bytes * 8; // 24
    uint32_t al[4], cr[4];
    al[0] = a[0] << ls;
    al[1] = (a[1] << ls) | (a[0] >> (32 - ls));
    al[2] = (a[2] << ls) | (a[1] >> (32 - ls));
    al[3] = (a[3] << ls) | (a[2] >> (32 - ls));
    cr[0] = (c[0] >> rs) | (c[1] << (32 - rs));
    cr[1] = (c[1] >> rs) | (c[2] << (32 - rs));
    cr[2] = (c[2] >> rs) | (c[3] << (32 - rs));
    cr[3] = c[3] >> rs;
    for (int k = 0; k < 4; ++k)
        out[k] = a[k] ^ al[k] ^ ((b[k] >> sfmt_internal::sr1) & mask[k]) ^ cr[k] ^ (d[k] << sfmt_internal::sl1);
}

/// Portable refill of the 352-word state in place.
inline void sfmtRefillPortable(uint32_t* w, const uint32_t* mask)
{
    using namespace sfmt_internal;
    uint32_t r1[4], r2[4];
    for (int k = 0; k < 4; ++k)
    {
        r1[k] = w[4 * (stateValues - 2) + k];
        r2[k] = w[4 * (stateValues - 1) + k];
    }
    for (int i = 0; i < stateValues; ++i)
    {
        uint32_t* s = w + 4 * i;
        const uint32_t* b = i < stateValues - pos1 ? w + 4 * (i + pos1) : w + 4 * (i + pos1 - stateValues);
        sfmtRecursion(s, s, b, r1, r2, mask);
        for (int k = 0; k < 4; ++k)
        {
            r1[k] = r2[k];
            r2[k] = s[k];
        }
    }
}

#if defined(__SSE2__)
/// The same recursion on whole 128-bit values.
inline __m128i sfmtRecursion(__m128i a, __m128i b, __m128i c, __m128i d, __m128i mask)
{
    using namespace sfmt_internal;
    __m128i y = _mm_srli_epi32(b, sr1);
    __m128i z = _mm_srli_si128(c, sr2Bytes);
    __m128i v = _mm_slli_epi32(d, sl1);
    z = _mm_xor_si128(z, a);
    z = _mm_xor_si128(z, v);
    __m128i x = _mm_slli_si128(a, sl2Bytes);
    y = _mm_and_si128(y, mask);
    z = _mm_xor_si128(z, x);
    return _mm_xor_si128(z, y);
}

/// SSE2 refill; `w` and `mask` 16-byte aligned.
inline void sfmtRefillSse2(uint32_t* w, const uint32_t* mask)
{
    using namespace sfmt_internal;
    __m128i* s = reinterpret_cast<__m128i*>(w);
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    __m128i r1 = _mm_load_si128(s + stateValues - 2);
    __m128i r2 = _mm_load_si128(s + stateValues - 1);
    int i = 0;
    for (; i < stateValues - pos1; ++i)
    {
        const __m128i r = sfmtRecursion(_mm_load_si128(s + i), _mm_load_si128(s + i + pos1), r1, r2, m);
        _mm_store_si128(s + i, r);
        r1 = r2;
        r2 = r;
    }
    for (; i < stateValues; ++i)
    {
        const __m128i r = sfmtRecursion(_mm_load_si128(s + i), _mm_load_si128(s + i + pos1 - stateValues), r1, r2, m);
        _mm_store_si128(s + i, r);
        r1 = r2;
        r2 = r;
    }
}
#endif

/// The refill SfmtGenerator uses: SSE2 where available, else portable.
inline void sfmtRefill(uint32_t* w, const uint32_t* mask)
{
#if defined(__SSE2__)
    sfmtRefillSse2(w, mask);
#else
    sfmtRefillPortable(w, mask);
#endif
}

/// Mixers of the array seeding.
inline uint32_t seedMixAdd(uint32_t x)
{
    return (x ^ (x >> 27)) * 1664525u;
}
inline uint32_t seedMixXor(uint32_t x)
{
    return (x ^ (x >> 27)) * 1566083941u;
}
