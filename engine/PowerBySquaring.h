#pragma once
// Integer powers by repeated squaring, shared by the engine's stages.

#include <cstdint>

/// base^exponent by repeated squaring, rounding after every product in the
/// type of base; the order of the products is fixed, so results are the same
/// on every platform.
template <typename Real>
inline Real powerBySquaring(Real base, uint32_t exponent)
{
    Real result = Real(1);
    while (exponent != 0)
    {
        if (exponent & 1u)
            result = result * base;
        base = base * base;
        exponent >>= 1;
    }
    return result;
}
