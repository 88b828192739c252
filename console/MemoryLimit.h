#pragma once
// How much memory a run may have: the machine's, a container's limit, or the
// process's address-space limit, whichever is lowest.

#include <cstdint>
#include <string>
#include <vector>

/// The memory limit files of the cgroups that hold the process, innermost first, for each level up to the root:
/// "memory.max" (cgroup v2) and "memory/.../memory.limit_in_bytes" (v1, memory controller). procSelfCgroup is the
/// text of /proc/self/cgroup, root the folder the cgroup file systems are mounted in.
std::vector<std::string> cgroupMemoryLimitFiles(const std::string& procSelfCgroup,
                                                const std::string& root = "/sys/fs/cgroup");

/// Which limit bounds a run's memory.
enum class MemoryLimitKind
{
    none,         ///< no limit is known
    machine,      ///< the machine's physical memory
    container,    ///< a cgroup's memory limit
    addressSpace, ///< the address-space limit (RLIMIT_AS, "ulimit -v")
};

/// The lowest limit and the bytes it leaves to a run's grid.
struct MemoryLimit
{
    MemoryLimitKind kind = MemoryLimitKind::none;
    uint64_t bytes = 0;
};

/// The lowest of physical memory, the limits written in limitFiles (a file that cannot be read or says "max" sets
/// none) and the address-space limit (RLIMIT_AS) less addressSpaceReserve, the address space that is not the grid's
/// (0 left when the reserve reaches the limit). The first of equal limits, in that order, is named.
MemoryLimit lowestMemoryLimit(const std::vector<std::string>& limitFiles, uint64_t addressSpaceReserve);

/// Bytes the process maps: the VmSize line of procSelfStatus (the text of /proc/self/status); 0 without one.
uint64_t mappedBytes(const std::string& procSelfStatus);

/// Bytes of one OpenMP thread's stack: OMP_STACKSIZE or GOMP_STACKSIZE (a number, K when no unit of B, K, M or G
/// follows) if one is set and valid, else the threads' default stack size, each with its guard page.
uint64_t threadStackBytes();

/// Address space a run maps beside its grid arrays, given what the process maps before it starts: per thread
/// beyond the first, its stack and its allocator arena; the FFT plans with their scratch and the image writer's
/// buffers.
uint64_t runAddressSpaceReserve(uint64_t mappedBefore, int64_t threads, uint64_t stackBytes);

/// Threads a run may start: the OpenMP team (OMP_NUM_THREADS, else one per processor). The FFT's threads are the
/// team's too: above N = 254 the transforms ask for one per processor, but run in the team's parallel regions.
int64_t runThreadCount();

/// The limit that bounds a run's grid in this process, counting what it maps already, its threads and the FFT
/// planner's scratch under an address-space limit.
MemoryLimit gridMemoryLimit();

/// How an ERROR line names the limit: "of this machine", "of the container's memory limit", "that the address-space
/// limit (ulimit -v) leaves".
const char* memoryLimitName(MemoryLimitKind kind);
