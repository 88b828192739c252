// Loaded before the FFT library into a run of Kelvane, so that every array the
// engine asks it for is refused, as when memory runs out beyond what the
// memory check counts. The library's own allocations do not come this way.

#include <cstddef>

extern "C" void* fftwf_malloc(std::size_t)
{
    return nullptr;
}
