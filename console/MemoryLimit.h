#pragma once
// How much memory a run may have: the machine's, a container's limit, or the
// process's address-space or data-segment limit, whichever is lowest.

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
    dataSegment,  ///< the data-segment limit (RLIMIT_DATA, "ulimit -d")
};

/// The lowest limit and the bytes it leaves to a run's grid.
struct MemoryLimit
{
    MemoryLimitKind kind = MemoryLimitKind::none;
    uint64_t bytes = 0;
};

/// The lowest of physical memory, the limits written in limitFiles (a file that cannot be read or says "max" sets
/// none) and processRoom, what a process limit leaves to the grid (none when its kind is none). The first of equal
/// limits, in that order, is named.
MemoryLimit lowestMemoryLimit(const std::vector<std::string>& limitFiles, const MemoryLimit& processRoom);

/// Bytes of a field of procSelfStatus (the text of /proc/self/status) given in kB, such as "VmSize" (all the
/// process maps) or "VmData" (its private writable mappings); 0 without one.
uint64_t statusBytes(const std::string& procSelfStatus, const char* field);

/// A per-process limit on what a run maps, with what counts under it already.
struct ProcessLimit
{
    MemoryLimitKind kind = MemoryLimitKind::none; ///< addressSpace, dataSegment, or none without a limit
    uint64_t bytes = 0;                           ///< the limit
    uint64_t mapped = 0;                          ///< what the process counts under it already
};

/// Of the address-space limit, which counts every mapping (VmSize of procSelfStatus), and the data-segment limit,
/// which counts the private writable ones (VmData: the heap, the grid's arrays, the threads' stacks), the one that
/// leaves less room; the address-space limit when both leave the same. A limit of 0 is none.
ProcessLimit bindingProcessLimit(uint64_t addressSpace, uint64_t dataSegment, const std::string& procSelfStatus);

/// Bytes of a thread's stack as the GNU OpenMP runtime sets it: ompStackSize (OMP_STACKSIZE), else gompStackSize
/// (GOMP_STACKSIZE), a number with K when no unit of B, K, M or G follows, when set (not null) and valid, else
/// defaultBytes, the threads' default. A size below the threads' minimum stack gives the default, as the runtime
/// then keeps it and reads no other variable.
uint64_t gnuOpenMpStackBytes(const char* ompStackSize, const char* gompStackSize, uint64_t defaultBytes);

/// Bytes that one OpenMP thread beyond the first maps in a team of team threads, for the runtime in use: its stack
/// as that runtime sets it from its variables (OMP_STACKSIZE, GOMP_STACKSIZE, and for LLVM's runtime KMP_STACKSIZE)
/// or, without them, from the stack limit (ulimit -s), with its guard page and, for LLVM's runtime, the offset it
/// gives each thread's stack and what it keeps for each thread.
uint64_t threadStackBytes(int64_t team);

/// What a run maps under a process limit beside its grid arrays, given what counts under it before the run starts:
/// per thread beyond the first, stackBytes (threadStackBytes; the arenas of the allocator are capped,
/// capAllocatorArenas); the FFT plans with their scratch and the image writer's buffers.
uint64_t runAddressSpaceReserve(uint64_t mappedBefore, int64_t threads, uint64_t stackBytes);

/// The largest team, at most team threads, for which gridBytes and runAddressSpaceReserve fit under limit; 0 when
/// the grid does not fit even beside one thread.
int64_t threadsThatFit(uint64_t limit, uint64_t gridBytes, uint64_t mappedBefore, uint64_t stackBytes, int64_t team);

/// Allocator arenas, at most one per thread, whose 128 MiB each fit under limit beside what threadsThatFit counts
/// for threads; at least 1, the main arena, which costs nothing more.
int64_t arenasThatFit(uint64_t limit, uint64_t gridBytes, uint64_t mappedBefore, uint64_t stackBytes,
                      int64_t threads);

/// Threads a run may start: the OpenMP team (OMP_NUM_THREADS, else one per processor), at most the thread limit
/// (OMP_THREAD_LIMIT). The FFT's threads are the team's too: above N = 254 the transforms ask for one per
/// processor, but run in the team's parallel regions.
int64_t runThreadCount();

/// The address-space limit (RLIMIT_AS, "ulimit -v") in bytes; 0 when there is none.
uint64_t addressSpaceLimit();

/// The data-segment limit (RLIMIT_DATA, "ulimit -d") in bytes; 0 when there is none.
uint64_t dataSegmentLimit();

/// The cap on the allocator's arenas that the user set: the lowest valid one of mallocArenaMax (MALLOC_ARENA_MAX)
/// and the glibc.malloc.arena_max entries of glibcTunables (GLIBC_TUNABLES), each null when unset; 0 for none.
int64_t userArenaCap(const char* mallocArenaMax, const char* glibcTunables);

/// Lets the allocator make at most arenas arenas (1: every thread allocates from the main one). A thread's own
/// arena reserves 64 MiB of address space, and how many the allocator makes depends on timing, so under a
/// process limit the cap makes the room the threads take known. Takes effect for arenas made afterwards.
void capAllocatorArenas(int64_t arenas);

/// What a run of a grid may use in this process.
struct RunMemory
{
    /// The lowest limit and what it leaves to the grid, counting under a process limit what the process maps
    /// already, the FFT plans and the writer (programBytes), beside one thread.
    MemoryLimit grid;
    ProcessLimit process;      ///< the process limit that binds (bindingProcessLimit); kind none without one
    uint64_t programBytes = 0; ///< what the program takes under it on one thread: its mappings, plans and writer
    int64_t team = 1;          ///< the OpenMP team the run would start
    int64_t threads = 1;       ///< the largest team that fits beside the grid: team without a process limit
    int64_t arenas = 1;        ///< allocator arenas that fit beside the grid and the threads, within the user's cap
};

/// The memory of a run whose grid needs gridBytes.
RunMemory runMemory(uint64_t gridBytes);

/// How an ERROR line names the limit: "of this machine", "of the container's memory limit", "that the address-space
/// limit (ulimit -v) leaves", "that the data-segment limit (ulimit -d) leaves".
const char* memoryLimitName(MemoryLimitKind kind);

/// How a line names a process limit: "the address-space limit (ulimit -v)", "the data-segment limit (ulimit -d)".
const char* processLimitName(MemoryLimitKind kind);
