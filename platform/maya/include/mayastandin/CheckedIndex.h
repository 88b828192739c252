#pragma once
// Stand-in layer only: the index check behind the host's arrays and matrices.
// The host does not check in its release builds, so a read or write past the
// end would go unseen; the stand-in ends the process on it instead.

#include <cstdio>
#include <cstdlib>

namespace mayastandin
{

/// index when it lies in 0 to length - 1; otherwise names the type, the index and the length on
/// stderr and aborts, in every build.
inline unsigned int checkedIndex(const char* type, unsigned int index, unsigned int length)
{
    if (index >= length)
    {
        std::fprintf(stderr, "%s: index %u out of range for length %u\n", type, index, length);
        std::fflush(stderr);
        std::abort();
    }
    return index;
}

} // namespace mayastandin
