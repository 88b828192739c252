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
/// follows) if one is set and valid, else the threads' default stack size, each with its guard page. A size below
/// the threads' minimum stack gives the default, as the OpenMP runtime then keeps it.
uint64_t threadStackBytes();

/// Address space a run maps beside its grid arrays, given what the process maps before it starts: per thread
/// beyond the first, its stack with its guard page (the arenas of the allocator are capped, capAllocatorArenas);
/// the FFT plans with their scratch and the image writer's buffers.
uint64_t runAddressSpaceReserve(uint64_t mappedBefore, int64_t threads, uint64_t stackBytes);

/// The largest team, at most team threads, for which gridBytes and runAddressSpaceReserve fit under limit; 0 when
/// the grid does not fit even beside one thread.
int64_t threadsThatFit(uint64_t limit, uint64_t gridBytes, uint64_t mappedBefore, uint64_t stackBytes, int64_t team);

/// Allocator arenas, at most one per thread, whose 128 MiB each fit under limit beside what threadsThatFit counts
/// for threads; at least 1, the main arena, which costs nothing more.
int64_t arenasThatFit(uint64_t limit, uint64_t gridBytes, uint64_t mappedBefore, uint64_t stackBytes,
                      int64_t threads);

/// Threads a run may start: the OpenMP team (OMP_NUM_THREADS, else one per processor). The FFT's threads are the
/// team's too: above N = 254 the transforms ask for one per processor, but run in the team's parallel regions.
int64_t runThreadCount();

/// The address-space limit (RLIMIT_AS, "ulimit -v") in bytes; 0 when there is none.
uint64_t addressSpaceLimit();

/// Lets the allocator make at most arenas arenas (1: every thread allocates from the main one). A thread's own
/// arena reserves 64 MiB of address space, and how many the allocator makes depends on timing, so under an
/// address-space limit the cap makes the room the threads take known. Takes effect for arenas made afterwards.
void capAllocatorArenas(int64_t arenas);

/// What a run of a grid may use in this process.
struct RunMemory
{
    /// The lowest limit and what it leaves to the grid, counting under an address-space limit what the process
    /// maps already, the FFT plans and the writer (programBytes), beside one thread.
    MemoryLimit grid;
    uint64_t addressSpace = 0; ///< the address-space limit (RLIMIT_AS); 0 when there is none
    uint64_t programBytes = 0; ///< what the program takes under it on one thread: its mappings, plans and writer
    int64_t team = 1;          ///< the OpenMP team the run would start
    int64_t threads = 1;       ///< the largest team that fits beside the grid: team without an address-space limit
    int64_t arenas = 1;        ///< allocator arenas that fit beside the grid and the threads (with a limit)
};

/// The memory of a run whose grid needs gridBytes.
RunMemory runMemory(uint64_t gridBytes);

/// How an ERROR line names the limit: "of this machine", "of the container's memory limit", "that the address-space
/// limit (ulimit -v) leaves".
const char* memoryLimitName(MemoryLimitKind kind);
