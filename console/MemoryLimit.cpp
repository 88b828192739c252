#include "MemoryLimit.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <malloc.h>
#include <omp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// What a run maps beside its grid under an address-space limit, measured with
// the FFT library's OpenMP threads: every thread beyond the first maps its
// stack (its allocations go to the shared main arena); the plans of the six
// transforms with their scratch took under 2 MiB up to N = 4096 on 15 threads,
// and the image writer's buffers are a few rows. A failed thread or planner
// allocation ends the process, so this errs high.
constexpr uint64_t planAndWriterBytes = uint64_t(16) << 20;
// A glibc arena beyond the main one reserves a heap of 64 MiB, and maps twice
// that for a moment to align it; the threads may make theirs at the same time.
constexpr uint64_t arenaBytes = uint64_t(128) << 20;
// The usual default thread stack, for when the default cannot be read.
constexpr uint64_t defaultStackBytes = uint64_t(8) << 20;

uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

uint64_t saturatingMultiply(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

std::string readText(const char* path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The limit written in a cgroup file: decimal bytes; "max", anything else or no file set none.
uint64_t limitInFile(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtoull(word.c_str(), nullptr, 10);
}
} // namespace

std::vector<std::string> cgroupMemoryLimitFiles(const std::string& procSelfCgroup, const std::string& root)
{
    std::vector<std::string> files;
    std::istringstream lines(procSelfCgroup);
    std::string line;
    // Lines read "hierarchy:controllers:path"; v2 has hierarchy 0 and no controllers.
    while (std::getline(lines, line))
    {
        const std::string::size_type first = line.find(':');
        const std::string::size_type second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        std::string folder, name;
        if (controllers == ",," && line.compare(0, first, "0") == 0)
        {
            folder = root;
            name = "memory.max";
        }
        else if (controllers.find(",memory,") != std::string::npos)
        {
            folder = root + "/memory";
            name = "memory.limit_in_bytes";
        }
        else
            continue;
        // A cgroup is bound by the limits of every level above it too; inside a
        // container the path may not exist below the mount, whose own file then holds.
        std::string path = line.substr(second + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        for (;;)
        {
            files.push_back(folder + path + "/" + name);
            if (path.empty())
                break;
            const std::string::size_type slash = path.find_last_of('/');
            path.erase(slash == std::string::npos ? 0 : slash);
        }
    }
    return files;
}

MemoryLimit lowestMemoryLimit(const std::vector<std::string>& limitFiles, uint64_t addressSpaceReserve)
{
    MemoryLimit lowest;
    auto lowerTo = [&](MemoryLimitKind kind, uint64_t bytes) {
        if (lowest.kind == MemoryLimitKind::none || bytes < lowest.bytes)
            lowest = {kind, bytes};
    };
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        lowerTo(MemoryLimitKind::machine, uint64_t(pages) * uint64_t(pageSize));
    for (const std::string& file : limitFiles)
        if (const uint64_t bytes = limitInFile(file))
            lowerTo(MemoryLimitKind::container, bytes);
    if (const uint64_t limit = addressSpaceLimit())
        lowerTo(MemoryLimitKind::addressSpace, limit > addressSpaceReserve ? limit - addressSpaceReserve : 0);
    return lowest;
}

uint64_t mappedBytes(const std::string& procSelfStatus)
{
    std::istringstream lines(procSelfStatus);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 7, "VmSize:") != 0)
            continue;
        std::istringstream fields(line.substr(7));
        uint64_t kibibytes = 0;
        std::string unit;
        if (fields >> kibibytes >> unit && unit == "kB" && kibibytes <= UINT64_MAX / 1024)
            return kibibytes * 1024;
        return 0;
    }
    return 0;
}

uint64_t threadStackBytes()
{
    const uint64_t guard = uint64_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    for (const char* name : {"OMP_STACKSIZE", "GOMP_STACKSIZE"})
    {
        const char* text = std::getenv(name);
        if (!text)
            continue;
        std::istringstream in(text);
        uint64_t size = 0;
        std::string unit;
        if (!(in >> size))
            continue;
        in >> unit;
        std::string rest;
        if (in >> rest)
            continue;
        const uint64_t scale = unit.empty() || unit == "k" || unit == "K" ? uint64_t(1) << 10
                               : unit == "b" || unit == "B"               ? uint64_t(1)
                               : unit == "m" || unit == "M"               ? uint64_t(1) << 20
                               : unit == "g" || unit == "G"               ? uint64_t(1) << 30
                                                                          : 0;
        if (scale == 0 || size > (UINT64_MAX - guard) / scale)
            continue;
        // The runtime cannot set a stack below the threads' minimum and keeps
        // the default instead; it then reads no other variable.
        const long minimum = sysconf(_SC_THREAD_STACK_MIN);
        if (size * scale < uint64_t(minimum > 0 ? minimum : 16384))
            break;
        return size * scale + guard;
    }
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_default_np(&attributes) == 0)
    {
        if (pthread_attr_getstacksize(&attributes, &size) != 0)
            size = 0;
        pthread_attr_destroy(&attributes);
    }
    return (size != 0 ? uint64_t(size) : defaultStackBytes) + guard;
}

uint64_t runAddressSpaceReserve(uint64_t mappedBefore, int64_t threads, uint64_t stackBytes)
{
    const uint64_t others = threads > 1 ? uint64_t(threads - 1) : 0;
    return saturatingAdd(saturatingAdd(mappedBefore, saturatingMultiply(others, stackBytes)), planAndWriterBytes);
}

namespace
{
// One, and as many more of each bytes as room holds, at most most (at least 1) in all.
int64_t oneAndMoreThatFit(uint64_t room, uint64_t each, int64_t most)
{
    const int64_t wanted = most > 1 ? most : 1;
    if (each == 0)
        return wanted;
    const uint64_t more = room / each;
    return more < uint64_t(wanted - 1) ? int64_t(more) + 1 : wanted;
}
} // namespace

int64_t threadsThatFit(uint64_t limit, uint64_t gridBytes, uint64_t mappedBefore, uint64_t stackBytes, int64_t team)
{
    const uint64_t oneThread = saturatingAdd(gridBytes, runAddressSpaceReserve(mappedBefore, 1, stackBytes));
    return oneThread > limit ? 0 : oneAndMoreThatFit(limit - oneThread, stackBytes, team);
}

int64_t arenasThatFit(uint64_t limit, uint64_t gridBytes, uint64_t mappedBefore, uint64_t stackBytes,
                      int64_t threads)
{
    const uint64_t used = saturatingAdd(gridBytes, runAddressSpaceReserve(mappedBefore, threads, stackBytes));
    return used > limit ? 1 : oneAndMoreThatFit(limit - used, arenaBytes, threads);
}

int64_t runThreadCount()
{
    // The FFT library's OpenMP loops take the team's size whatever thread count
    // the plans ask for: with a team of one a 1024 x 1024 run maps no other
    // thread's stack.
    const int64_t team = omp_get_max_threads();
    return team > 1 ? team : 1;
}

uint64_t addressSpaceLimit()
{
    struct rlimit addressSpace = {};
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur == RLIM_INFINITY)
        return 0;
    return uint64_t(addressSpace.rlim_cur);
}

void capAllocatorArenas(int64_t arenas)
{
    mallopt(M_ARENA_MAX, arenas < 1 ? 1 : arenas > INT_MAX ? INT_MAX : int(arenas));
}

RunMemory runMemory(uint64_t gridBytes)
{
    RunMemory memory;
    const uint64_t mapped = mappedBytes(readText("/proc/self/status"));
    const uint64_t stack = threadStackBytes();
    memory.addressSpace = addressSpaceLimit();
    memory.programBytes = runAddressSpaceReserve(mapped, 1, stack);
    memory.team = runThreadCount();
    memory.threads = memory.team;
    // Refused only when the grid does not fit beside one thread; a team too
    // large for the limit is made smaller instead.
    memory.grid = lowestMemoryLimit(cgroupMemoryLimitFiles(readText("/proc/self/cgroup")), memory.programBytes);
    if (memory.addressSpace != 0)
    {
        memory.threads = threadsThatFit(memory.addressSpace, gridBytes, mapped, stack, memory.team);
        memory.arenas = arenasThatFit(memory.addressSpace, gridBytes, mapped, stack, memory.threads);
    }
    return memory;
}

const char* memoryLimitName(MemoryLimitKind kind)
{
    switch (kind)
    {
    case MemoryLimitKind::container: return "of the container's memory limit";
    case MemoryLimitKind::addressSpace: return "that the address-space limit (ulimit -v) leaves";
    default: return "of this machine";
    }
}
