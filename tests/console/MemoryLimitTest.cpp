#include "MemoryLimit.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <malloc.h>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(MemoryLimit, CgroupFilesOfEveryLevel)
{
    using Files = std::vector<std::string>;
    EXPECT_EQ(cgroupMemoryLimitFiles("0::/\n", "/cg"), Files{"/cg/memory.max"});
    // The list runs from the innermost group up to the root, since a limit at any level applies.
    EXPECT_EQ(cgroupMemoryLimitFiles("0::/user.slice/run-1.scope\n", "/cg"),
              (Files{"/cg/user.slice/run-1.scope/memory.max", "/cg/user.slice/memory.max", "/cg/memory.max"}));
    // cgroup v1: only the memory controller's line counts.
    EXPECT_EQ(cgroupMemoryLimitFiles("5:cpu,cpuacct:/a\n4:memory:/docker/abc\n1:name=systemd:/\n", "/cg"),
              (Files{"/cg/memory/docker/abc/memory.limit_in_bytes", "/cg/memory/docker/memory.limit_in_bytes",
                     "/cg/memory/memory.limit_in_bytes"}));
    EXPECT_EQ(cgroupMemoryLimitFiles("", "/cg"), Files{});
    EXPECT_EQ(cgroupMemoryLimitFiles("garbage\n3:pids:/\n", "/cg"), Files{});
}

TEST(MemoryLimit, LowestOfMachineAndLimitFiles)
{
    const kelvanetest::TempFolder temp("kelvane-memory");
    ASSERT_FALSE(temp.path().empty());
    const std::string folder = temp.path();
    auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name) << text;
        return folder + "/" + name;
    };
    const std::string small = file("small", "1048576\n");
    const std::string smaller = file("smaller", "65536\n");
    const std::string none = file("none", "max\n");
    const std::string v1None = file("v1-none", "9223372036854771712\n");
    const std::string garbage = file("garbage", "lots\n");
    const std::string missing = folder + "/missing";

    const auto bytes = [](const std::vector<std::string>& files) { return lowestMemoryLimit(files, {}).bytes; };
    // Without any file or process limit the machine decides.
    const MemoryLimit lowest = lowestMemoryLimit({}, {});
    EXPECT_EQ(lowest.kind, MemoryLimitKind::machine);
    const uint64_t machine = lowest.bytes;
    ASSERT_GT(machine, uint64_t(1) << 20);
    EXPECT_EQ(bytes({small}), uint64_t(1) << 20);
    EXPECT_EQ(bytes({small, smaller, none}), uint64_t(65536));
    EXPECT_EQ(bytes({none, v1None, garbage, missing}), machine);

    // The limit met is named; a file's limit is a container's; of equal ones the container's comes first.
    const MemoryLimit container = lowestMemoryLimit({none, small}, {MemoryLimitKind::dataSegment, 1u << 20});
    EXPECT_EQ(container.kind, MemoryLimitKind::container);
    EXPECT_EQ(container.bytes, uint64_t(1) << 20);
    for (const MemoryLimitKind kind : {MemoryLimitKind::addressSpace, MemoryLimitKind::dataSegment})
    {
        const MemoryLimit process = lowestMemoryLimit({small}, {kind, 4096});
        EXPECT_EQ(process.kind, kind);
        EXPECT_EQ(process.bytes, 4096u);
    }
}

TEST(MemoryLimit, StatusFieldsInBytes)
{
    const std::string status = "Name:\tKelvane\nVmPeak:\t  20000 kB\nVmSize:\t   12368 kB\nVmRSS:\t 5 kB\n"
                               "VmData:\t    2040 kB\nVmStk:\t 132 kB\n";
    EXPECT_EQ(statusBytes(status, "VmSize"), uint64_t(12368) * 1024);
    EXPECT_EQ(statusBytes(status, "VmData"), uint64_t(2040) * 1024);
    EXPECT_EQ(statusBytes("VmPeak:\t  20000 kB\n", "VmSize"), 0u);
    EXPECT_EQ(statusBytes("VmSize:\t lots\n", "VmSize"), 0u);
    EXPECT_EQ(statusBytes("VmDataX:\t 7 kB\n", "VmData"), 0u);
    EXPECT_EQ(statusBytes("", "VmSize"), 0u);
    // The process's own: at least its code and stack, of which its data is a part.
    std::ifstream in("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(statusBytes(text, "VmSize"), uint64_t(1) << 20);
    EXPECT_GT(statusBytes(text, "VmData"), 0u);
    EXPECT_LT(statusBytes(text, "VmData"), statusBytes(text, "VmSize"));
}

TEST(MemoryLimit, TheProcessLimitLeavingLessRoomBinds)
{
    using Kind = MemoryLimitKind;
    const uint64_t mebibyte = uint64_t(1) << 20;
    // 100 MiB mapped in all, 30 MiB of it data.
    const std::string status = "VmSize:\t  102400 kB\nVmData:\t   30720 kB\n";
    struct Case
    {
        uint64_t addressSpace, dataSegment;
        Kind kind;
        uint64_t bytes, mapped;
    };
    const Case cases[] = {
        {0, 0, Kind::none, 0, 0},
        {400 * mebibyte, 0, Kind::addressSpace, 400 * mebibyte, 100 * mebibyte},
        {0, 400 * mebibyte, Kind::dataSegment, 400 * mebibyte, 30 * mebibyte},
        // The same limit leaves the data limit more room: what is mapped beside the data counts only under -v.
        {400 * mebibyte, 400 * mebibyte, Kind::addressSpace, 400 * mebibyte, 100 * mebibyte},
        {400 * mebibyte, 329 * mebibyte, Kind::dataSegment, 329 * mebibyte, 30 * mebibyte},
        {400 * mebibyte, 330 * mebibyte, Kind::addressSpace, 400 * mebibyte, 100 * mebibyte}, // equal room
        {50 * mebibyte, 10 * mebibyte, Kind::addressSpace, 50 * mebibyte, 100 * mebibyte},    // neither has any
        {UINT64_MAX, 1, Kind::dataSegment, 1, 30 * mebibyte},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.addressSpace) + " and " + std::to_string(c.dataSegment));
        const ProcessLimit limit = bindingProcessLimit(c.addressSpace, c.dataSegment, status);
        EXPECT_EQ(limit.kind, c.kind);
        EXPECT_EQ(limit.bytes, c.bytes);
        EXPECT_EQ(limit.mapped, c.mapped);
    }
}

TEST(MemoryLimit, RunReserveCountsEveryOtherThreadsStackAndThePlanner)
{
    const uint64_t mebibyte = uint64_t(1) << 20;
    const uint64_t stack = 8 * mebibyte + 4096;
    // Each thread beyond the first: its stack, no arena of its own; 16 MiB for plans and writer.
    EXPECT_EQ(runAddressSpaceReserve(12 * mebibyte, 1, stack), 28 * mebibyte);
    EXPECT_EQ(runAddressSpaceReserve(12 * mebibyte, 2, stack), 28 * mebibyte + stack);
    EXPECT_EQ(runAddressSpaceReserve(0, 64, stack), 16 * mebibyte + 63 * stack);
    EXPECT_EQ(runAddressSpaceReserve(UINT64_MAX - 1, 2, stack), UINT64_MAX);
    EXPECT_EQ(runAddressSpaceReserve(0, INT64_MAX, UINT64_MAX / 2), UINT64_MAX);

    // The FFT's threads are the OpenMP team's, however many processors there are.
    const int saved = omp_get_max_threads();
    for (const int team : {1, 2, 3})
    {
        omp_set_num_threads(team);
        EXPECT_EQ(runThreadCount(), team);
    }
    omp_set_num_threads(saved);
}

TEST(MemoryLimit, LargestTeamWhoseStacksFitBesideTheGrid)
{
    const uint64_t mebibyte = uint64_t(1) << 20;
    const uint64_t stack = 8 * mebibyte;
    const uint64_t grid = 124 * mebibyte;
    const uint64_t mapped = 12 * mebibyte;
    const uint64_t oneThread = grid + mapped + 16 * mebibyte; // the grid beside the main thread alone
    struct Case
    {
        uint64_t limit;
        int64_t team;
        int64_t threads;
    };
    const Case cases[] = {
        {oneThread - 1, 64, 0},              // the grid does not fit even beside one thread
        {oneThread, 64, 1},                  // exactly one thread
        {oneThread + stack - 1, 64, 1},      // one byte short of a second stack
        {oneThread + stack, 64, 2},
        {oneThread + 20 * stack + 5, 64, 21},
        {oneThread + 63 * stack, 64, 64},    // the whole team, to the byte
        {oneThread + 1000 * stack, 64, 64},  // never more than the team
        {oneThread, 1, 1},
        {oneThread + 5 * stack, 0, 1},       // a team below one is one
        {UINT64_MAX, 64, 64},
        {0, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.limit) + " bytes, team " + std::to_string(c.team));
        EXPECT_EQ(threadsThatFit(c.limit, grid, mapped, stack, c.team), c.threads);
    }
    // A grid so large that the sums saturate never fits.
    EXPECT_EQ(threadsThatFit(UINT64_MAX - 1, UINT64_MAX - 1, mapped, stack, 4), 0);
}

TEST(MemoryLimit, ArenasOnlyFromTheRoomTheThreadsLeave)
{
    // One arena beyond the main one takes 128 MiB of what the grid and the threads' stacks leave.
    const uint64_t mebibyte = uint64_t(1) << 20;
    const uint64_t stack = 8 * mebibyte;
    const uint64_t grid = 124 * mebibyte;
    const uint64_t mapped = 12 * mebibyte;
    const uint64_t used = grid + mapped + 16 * mebibyte + 7 * stack; // eight threads
    struct Case
    {
        uint64_t limit;
        int64_t threads;
        int64_t arenas;
    };
    const Case cases[] = {
        {used - 1, 8, 1},                    // not even the threads fit: the main arena alone
        {used + 128 * mebibyte - 1, 8, 1},
        {used + 128 * mebibyte, 8, 2},
        {used + 3 * 128 * mebibyte + 5, 8, 4},
        {used + 100 * 128 * mebibyte, 8, 8}, // never more than one a thread
        {UINT64_MAX, 8, 8},
        {UINT64_MAX, 1, 1},                  // one thread needs only the main arena
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.limit) + " bytes, " + std::to_string(c.threads) + " threads");
        EXPECT_EQ(arenasThatFit(c.limit, grid, mapped, stack, c.threads), c.arenas);
    }
}

TEST(MemoryLimit, GnuOpenMpStackFromItsVariables)
{
    const uint64_t byDefault = 8u << 20;
    struct Case
    {
        const char* omp;
        const char* gomp;
        uint64_t bytes;
    };
    // Below the threads' minimum stack (16 KiB here) the runtime keeps the default.
    const Case cases[] = {
        {nullptr, nullptr, byDefault},
        {"16M", nullptr, 16u << 20},
        {"512", nullptr, 512u << 10},
        {" 2 g ", nullptr, uint64_t(2) << 30},
        {"1048576B", nullptr, 1u << 20},
        {"100B", nullptr, byDefault},
        {"4k", nullptr, byDefault},
        {"0", nullptr, byDefault},
        {"lots", nullptr, byDefault},
        {"16Q", nullptr, byDefault},
        {"16 M M", nullptr, byDefault},
        {"99999999999999999999", nullptr, byDefault},
        {nullptr, "3M", 3u << 20},
        {"lots", "3M", 3u << 20}, // one that is not a size is passed over
        {"5M", "3M", 5u << 20},   // OMP_STACKSIZE first
        {"4k", "3M", byDefault},  // one too small is not passed over for the other: the default holds
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.omp ? c.omp : "(unset)") + ", " + (c.gomp ? c.gomp : "(unset)"));
        EXPECT_EQ(gnuOpenMpStackBytes(c.omp, c.gomp, byDefault), c.bytes);
    }
}

namespace
{
uint64_t statusOfThisProcess(const char* field)
{
    std::ifstream in("/proc/self/status");
    return statusBytes(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), field);
}

int64_t threadsOfThisProcess()
{
    int64_t threads = 0;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task"))
        threads += task.is_directory() ? 1 : 0;
    return threads;
}
} // namespace

TEST(MemoryLimit, ThreadStacksCountedAsTheRuntimeInUseMapsThem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer maps more for each thread than the runtime does";
#endif
    // What the threads of a new team really map, under this process's stack
    // limit and variables: not more than counted, and not much less. The
    // allocator's arenas, which the run caps, stay out of it.
    mallopt(M_ARENA_MAX, 1);
    const int team = 24;
    const int64_t before = threadsOfThisProcess();
    const uint64_t mappedBefore = statusOfThisProcess("VmSize"), dataBefore = statusOfThisProcess("VmData");
    int started = 0;
#pragma omp parallel num_threads(team)
    {
#pragma omp single
        started = omp_get_num_threads();
    }
    ASSERT_EQ(started, team);
    const int64_t made = threadsOfThisProcess() - before;
    ASSERT_GT(made, 0);
    const uint64_t counted = threadStackBytes(team);
    for (const uint64_t grown : {statusOfThisProcess("VmSize") - mappedBefore, statusOfThisProcess("VmData") - dataBefore})
    {
        // Beside the team's own structures, made once, which the run's reserve holds.
        EXPECT_LE(grown, uint64_t(made) * counted + (uint64_t(1) << 20));
        EXPECT_GE(grown + uint64_t(made) * (uint64_t(64) << 10), uint64_t(made) * counted);
    }
}

TEST(MemoryLimit, ArenaCapsTheUserSet)
{
    struct Case
    {
        const char* mallocArenaMax;
        const char* tunables;
        int64_t cap; // 0 for none
    };
    const Case cases[] = {
        {nullptr, nullptr, 0},
        {"1", nullptr, 1},
        {"8", nullptr, 8},
        {"0x10", nullptr, 16},
        {"010", nullptr, 8},
        {"0", nullptr, 0},      // below glibc's least cap, which then ignores it
        {"-2", nullptr, 0},
        {"4 arenas", nullptr, 0},
        {"", nullptr, 0},
        {nullptr, "glibc.malloc.arena_max=2", 2},
        {nullptr, "glibc.malloc.tcache_count=0:glibc.malloc.arena_max=3:glibc.malloc.check=0", 3},
        {nullptr, "glibc.malloc.arena_test=1", 0},
        {nullptr, "glibc.malloc.arena_max=", 0},
        {"6", "glibc.malloc.arena_max=2", 2}, // the lower of the two forms
        {"2", "glibc.malloc.arena_max=6", 2},
        {"lots", "glibc.malloc.arena_max=5", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mallocArenaMax ? c.mallocArenaMax : "(unset)") + ", " +
                     (c.tunables ? c.tunables : "(unset)"));
        EXPECT_EQ(userArenaCap(c.mallocArenaMax, c.tunables), c.cap);
    }
}

TEST(MemoryLimit, ARunsArenasStayWithinTheUsersCap)
{
    // A high address-space limit leaves room for an arena a thread; a cap the
    // user set, in either form, is never raised.
    struct rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    if (saved.rlim_cur != RLIM_INFINITY || saved.rlim_max != RLIM_INFINITY || dataSegmentLimit() != 0)
        GTEST_SKIP() << "the tests run under a process limit of their own";
    omp_set_num_threads(8);
    const int64_t team = runThreadCount();
    const uint64_t grid = uint64_t(16) << 20;
    struct Case
    {
        const char* mallocArenaMax;
        const char* tunables;
        int64_t arenas;
    };
    const Case cases[] = {
        {nullptr, nullptr, team},
        {"1", nullptr, 1},
        {"3", nullptr, 3},
        {nullptr, "glibc.malloc.arena_max=1", 1},
        {"5", "glibc.malloc.arena_max=2", 2},
        {"100", nullptr, team},
    };
    // Above what the process maps already, which under AddressSanitizer is much.
    struct rlimit high = {rlim_t(statusOfThisProcess("VmSize") + (uint64_t(1) << 40)), saved.rlim_max};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mallocArenaMax ? c.mallocArenaMax : "(unset)") + ", " +
                     (c.tunables ? c.tunables : "(unset)"));
        c.mallocArenaMax ? setenv("MALLOC_ARENA_MAX", c.mallocArenaMax, 1) : unsetenv("MALLOC_ARENA_MAX");
        c.tunables ? setenv("GLIBC_TUNABLES", c.tunables, 1) : unsetenv("GLIBC_TUNABLES");
        ASSERT_EQ(setrlimit(RLIMIT_AS, &high), 0);
        const RunMemory limited = runMemory(grid);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
        EXPECT_EQ(limited.process.kind, MemoryLimitKind::addressSpace);
        EXPECT_EQ(limited.threads, team);
        EXPECT_EQ(limited.arenas, c.arenas);
    }
    unsetenv("MALLOC_ARENA_MAX");
    unsetenv("GLIBC_TUNABLES");
}
