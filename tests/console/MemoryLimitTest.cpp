#include "MemoryLimit.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <omp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(MemoryLimit, CgroupFilesOfEveryLevel)
{
    using Files = std::vector<std::string>;
    EXPECT_EQ(cgroupMemoryLimitFiles("0::/\n", "/cg"), Files{"/cg/memory.max"});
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

    const auto bytes = [](const std::vector<std::string>& files) { return lowestMemoryLimit(files, 0).bytes; };
    // Without any file the machine (or the address-space limit) decides.
    const MemoryLimit lowest = lowestMemoryLimit({}, 0);
    EXPECT_NE(lowest.kind, MemoryLimitKind::none);
    const uint64_t machine = lowest.bytes;
    ASSERT_GT(machine, uint64_t(1) << 20);
    EXPECT_EQ(bytes({small}), uint64_t(1) << 20);
    EXPECT_EQ(bytes({small, smaller, none}), uint64_t(65536));
    EXPECT_EQ(bytes({none, v1None, garbage, missing}), machine);

    // The limit met is named; a file's limit is a container's.
    const MemoryLimit container = lowestMemoryLimit({none, small}, 0);
    EXPECT_EQ(container.kind, MemoryLimitKind::container);
    EXPECT_EQ(container.bytes, uint64_t(1) << 20);
}

TEST(MemoryLimit, MappedBytesFromTheStatusText)
{
    EXPECT_EQ(mappedBytes("Name:\tKelvane\nVmPeak:\t  20000 kB\nVmSize:\t   12368 kB\nVmRSS:\t 5 kB\n"),
              uint64_t(12368) * 1024);
    EXPECT_EQ(mappedBytes("VmPeak:\t  20000 kB\n"), 0u);
    EXPECT_EQ(mappedBytes("VmSize:\t lots\n"), 0u);
    EXPECT_EQ(mappedBytes(""), 0u);
    // The process's own: at least its code and stack.
    std::ifstream in("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(mappedBytes(text), uint64_t(1) << 20);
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

TEST(MemoryLimit, ThreadStackFromTheOpenMpVariables)
{
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    const char* saved = std::getenv("OMP_STACKSIZE");
    const std::string kept = saved ? saved : "";
    unsetenv("GOMP_STACKSIZE");
    unsetenv("OMP_STACKSIZE");
    const uint64_t byDefault = threadStackBytes();
    EXPECT_GT(byDefault, page);
    struct Case
    {
        const char* text;
        uint64_t bytes; // without the guard page; 0 for the default
    };
    // Below the threads' minimum stack (16 KiB here) the runtime keeps the default.
    const Case cases[] = {{"16M", 16u << 20}, {"512", 512u << 10}, {" 2 g ", uint64_t(2) << 30},
                          {"1048576B", 1u << 20}, {"100B", 0}, {"4k", 0}, {"0", 0}, {"lots", 0}, {"16Q", 0},
                          {"16 M M", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        setenv("OMP_STACKSIZE", c.text, 1);
        EXPECT_EQ(threadStackBytes(), c.bytes ? c.bytes + page : byDefault);
    }
    unsetenv("OMP_STACKSIZE");
    setenv("GOMP_STACKSIZE", "3M", 1);
    EXPECT_EQ(threadStackBytes(), (3u << 20) + page);
    // One too small is not passed over for the other: the default holds.
    setenv("OMP_STACKSIZE", "4k", 1);
    EXPECT_EQ(threadStackBytes(), byDefault);
    unsetenv("OMP_STACKSIZE");
    unsetenv("GOMP_STACKSIZE");
    if (saved)
        setenv("OMP_STACKSIZE", kept.c_str(), 1);
}
