#pragma once
// Small helpers of the ocean engine: aligned blocks, clamping, angle conversion.

#include <cstdint>
#include <cstdlib>

/// Uninitialised block of `size` bytes aligned to `alignment`. Alignment rule:
/// (alignment & (alignment-1)) == 0 with alignment above 0, a power of two; any
/// other alignment gives null, as does a platform that cannot supply the block.
/// Release only with alignedFree. The size is a full-width byte count, so
/// arrays of 2^30 points and more are sized right.
inline void* alignedAlloc(size_t size, uint32_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment.
    const size_t rounded = (size + alignment - 1) & ~(size_t(alignment) - 1);
    if (rounded < size)
        return nullptr;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

/// Releases a block from alignedAlloc; null is ignored.
inline void alignedFree(void* block)
{
    std::free(block);
}

/// True when the address of `pointer` is a multiple of `alignment`.
inline bool isAligned(const void* pointer, int32_t alignment)
{
    // alignment - 1 is sign-extended to pointer width.
    const uintptr_t maskBits = uintptr_t(intptr_t(alignment) - 1);
    return (reinterpret_cast<uintptr_t>(pointer) & maskBits) == 0;
}

/// Radians to degrees in one single-precision multiplication.
inline float radiansToDegrees(float radians)
{
    return radians * 57.29578f;
}

/// The larger of a and b; on a tie (or NaN) the second argument.
template <typename T>
inline const T& maxOf(const T& a, const T& b)
{
    return a > b ? a : b;
}

/// The smaller of a and b; on a tie (or NaN) the second argument.
template <typename T>
inline const T& minOf(const T& a, const T& b)
{
    return a < b ? a : b;
}
