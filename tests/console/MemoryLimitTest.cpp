/*
 * Checks how a memory limit is found: first which cgroup files follow from the text of a process's
 * cgroup list, then which value wins among those files and the machine. The first part works on
 * strings alone, the second on small files in a temporary folder.
 */
#include "MemoryLimit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
        // The stream is a temporary, so it is flushed and closed before the path is returned.
        std::ofstream(folder + "/" + name) << text;
        return folder + "/" + name;
    };
    const std::string small = file("small", "1048576\n");
    const std::string smaller = file("smaller", "65536\n");
    const std::string none = file("none", "max\n");
    // This is 2^63 - 4096, far above the machine's memory, so it must not lower the result.
    const std::string v1None = file("v1-none", "9223372036854771712\n");
    const std::string garbage = file("garbage", "lots\n");
    const std::string missing = folder + "/missing";

    // Without any file the machine (or the address-space limit) decides.
    const uint64_t machine = memoryLimitBytes({});
    // The 1 MiB expectation below holds only if the machine's own limit is larger.
    ASSERT_GT(machine, uint64_t(1) << 20);
    EXPECT_EQ(memoryLimitBytes({small}), uint64_t(1) << 20);
    EXPECT_EQ(memoryLimitBytes({small, smaller, none}), uint64_t(65536));
    EXPECT_EQ(memoryLimitBytes({none, v1None, garbage, missing}), machine);
}
