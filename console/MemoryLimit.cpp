#include "MemoryLimit.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <dlfcn.h>
#include <malloc.h>
#include <omp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// What a run maps beside its grid under a process limit, measured with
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
// LLVM's OpenMP runtime moves each thread's stack by twice its stack offset
// (64 bytes unless KMP_STKOFFSET says otherwise) times the thread's number,
// and keeps some 16 KiB of its own for each thread, measured up to 1024
// threads; this errs high.
constexpr uint64_t llvmStackOffsetBytes = 128;
constexpr uint64_t llvmThreadBookkeepingBytes = uint64_t(32) << 10;

uint64_t pageBytes()
{
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? uint64_t(page) : 4096;
}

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

MemoryLimit lowestMemoryLimit(const std::vector<std::string>& limitFiles, const MemoryLimit& processRoom)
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
    if (processRoom.kind != MemoryLimitKind::none)
        lowerTo(processRoom.kind, processRoom.bytes);
    return lowest;
}

uint64_t statusBytes(const std::string& procSelfStatus, const char* field)
{
    const std::string head = std::string(field) + ":";
    std::istringstream lines(procSelfStatus);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, head.size(), head) != 0)
            continue;
        std::istringstream fields(line.substr(head.size()));
        uint64_t kibibytes = 0;
        std::string unit;
        if (fields >> kibibytes >> unit && unit == "kB" && kibibytes <= UINT64_MAX / 1024)
            return kibibytes * 1024;
        return 0;
    }
    return 0;
}

ProcessLimit bindingProcessLimit(uint64_t addressSpace, uint64_t dataSegment, const std::string& procSelfStatus)
{
    ProcessLimit binding;
    auto room = [](const ProcessLimit& limit) { return limit.bytes > limit.mapped ? limit.bytes - limit.mapped : 0; };
    if (addressSpace != 0)
        binding = {MemoryLimitKind::addressSpace, addressSpace, statusBytes(procSelfStatus, "VmSize")};
    if (dataSegment != 0)
    {
        const ProcessLimit data = {MemoryLimitKind::dataSegment, dataSegment, statusBytes(procSelfStatus, "VmData")};
        if (binding.kind == MemoryLimitKind::none || room(data) < room(binding))
            binding = data;
    }
    return binding;
}

uint64_t gnuOpenMpStackBytes(const char* ompStackSize, const char* gompStackSize, uint64_t defaultBytes)
{
    for (const char* text : {ompStackSize, gompStackSize})
    {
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
        if (scale == 0 || size > UINT64_MAX / scale)
            continue;
        // The runtime cannot set a stack below the threads' minimum and keeps
        // the default instead; it then reads no other variable.
        const long minimum = sysconf(_SC_THREAD_STACK_MIN);
        if (size * scale < uint64_t(minimum > 0 ? minimum : 16384))
            break;
        return size * scale;
    }
    return defaultBytes;
}

uint64_t threadStackBytes(int64_t team)
{
    const uint64_t page = pageBytes();
    // LLVM's runtime sizes its threads' stacks itself: from KMP_STACKSIZE,
    // OMP_STACKSIZE or GOMP_STACKSIZE, else from the stack limit (64 MiB when
    // it is unlimited), and says what it chose. The GNU runtime offers no such
    // call and leaves the size to the thread library unless a variable sets it.
    using StackSizeQuery = size_t (*)();
    if (const auto llvmStackSize = reinterpret_cast<StackSizeQuery>(dlsym(RTLD_DEFAULT, "kmp_get_stacksize_s")))
    {
        const uint64_t threads = team > 1 ? uint64_t(team) : 1;
        const uint64_t offset = saturatingMultiply(threads, llvmStackOffsetBytes);
        const uint64_t offsetPages = offset / page + (offset % page != 0 ? 1 : 0);
        return saturatingAdd(saturatingAdd(uint64_t(llvmStackSize()), saturatingMultiply(offsetPages + 1, page)),
                             llvmThreadBookkeepingBytes);
    }
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_default_np(&attributes) == 0)
    {
        if (pthread_attr_getstacksize(&attributes, &size) != 0)
            size = 0;
        pthread_attr_destroy(&attributes);
    }
    const uint64_t stack = gnuOpenMpStackBytes(std::getenv("OMP_STACKSIZE"), std::getenv("GOMP_STACKSIZE"),
                                               size != 0 ? uint64_t(size) : defaultStackBytes);
    return saturatingAdd(stack, page);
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
    // thread's stack. No team grows beyond the thread limit.
    const int64_t asked = omp_get_max_threads();
    const int64_t limit = omp_get_thread_limit();
    const int64_t team = limit > 0 && limit < asked ? limit : asked;
    return team > 1 ? team : 1;
}

namespace
{
// The soft limit of a resource in bytes; 0 when there is none.
uint64_t softLimit(int resource)
{
    struct rlimit limit = {};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return uint64_t(limit.rlim_cur);
}
} // namespace

uint64_t addressSpaceLimit()
{
    return softLimit(RLIMIT_AS);
}

uint64_t dataSegmentLimit()
{
    return softLimit(RLIMIT_DATA);
}

namespace
{
// An arena cap as glibc reads it: a whole number, hexadecimal after 0x and
// octal after 0, nothing after it, at least 1; 0 when the text sets none.
int64_t arenaCapIn(const std::string& text)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value == 0)
        return 0;
    return value > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(value);
}
} // namespace

int64_t userArenaCap(const char* mallocArenaMax, const char* glibcTunables)
{
    int64_t cap = 0;
    auto lowerTo = [&](int64_t arenas) {
        if (arenas != 0 && (cap == 0 || arenas < cap))
            cap = arenas;
    };
    if (mallocArenaMax)
        lowerTo(arenaCapIn(mallocArenaMax));
    // GLIBC_TUNABLES holds name=value entries between colons.
    std::istringstream entries(glibcTunables ? glibcTunables : "");
    const std::string name = "glibc.malloc.arena_max=";
    std::string entry;
    while (std::getline(entries, entry, ':'))
        if (entry.compare(0, name.size(), name) == 0)
            lowerTo(arenaCapIn(entry.substr(name.size())));
    return cap;
}

void capAllocatorArenas(int64_t arenas)
{
    mallopt(M_ARENA_MAX, arenas < 1 ? 1 : arenas > INT_MAX ? INT_MAX : int(arenas));
}

RunMemory runMemory(uint64_t gridBytes)
{
    RunMemory memory;
    // The OpenMP runtime is started first, so that what it maps for itself
    // counts among what the process maps.
    memory.team = runThreadCount();
    memory.threads = memory.team;
    const uint64_t stack = threadStackBytes(memory.team);
    memory.process = bindingProcessLimit(addressSpaceLimit(), dataSegmentLimit(), readText("/proc/self/status"));
    memory.programBytes = runAddressSpaceReserve(memory.process.mapped, 1, stack);
    // Refused only when the grid does not fit beside one thread; a team too
    // large for the limit is made smaller instead.
    MemoryLimit room;
    if (memory.process.kind != MemoryLimitKind::none)
        room = {memory.process.kind,
                memory.process.bytes > memory.programBytes ? memory.process.bytes - memory.programBytes : 0};
    memory.grid = lowestMemoryLimit(cgroupMemoryLimitFiles(readText("/proc/self/cgroup")), room);
    if (memory.process.kind != MemoryLimitKind::none)
    {
        const ProcessLimit& limit = memory.process;
        memory.threads = threadsThatFit(limit.bytes, gridBytes, limit.mapped, stack, memory.team);
        memory.arenas = arenasThatFit(limit.bytes, gridBytes, limit.mapped, stack, memory.threads);
        // A cap of the user's own (farms set one to keep a job's size down) is never raised.
        const int64_t cap = userArenaCap(std::getenv("MALLOC_ARENA_MAX"), std::getenv("GLIBC_TUNABLES"));
        if (cap != 0 && cap < memory.arenas)
            memory.arenas = cap;
    }
    return memory;
}

const char* memoryLimitName(MemoryLimitKind kind)
{
    switch (kind)
    {
    case MemoryLimitKind::container: return "of the container's memory limit";
    case MemoryLimitKind::addressSpace: return "that the address-space limit (ulimit -v) leaves";
    case MemoryLimitKind::dataSegment: return "that the data-segment limit (ulimit -d) leaves";
    default: return "of this machine";
    }
}

const char* processLimitName(MemoryLimitKind kind)
{
    return kind == MemoryLimitKind::dataSegment ? "the data-segment limit (ulimit -d)"
                                                : "the address-space limit (ulimit -v)";
}
