// Per-frame cost of the console program at N = 512, 1024, 2048: engine update,
// copy and transposition into the map planes, writing the file, and the whole
// frame; the peak resident memory of a whole run at N = 2048; and whole runs
// with and without an address-space limit.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ConsoleOcean.h"
#include "ConsoleSettings.h"
#include "FrameMaps.h"
#include "MemoryLimit.h"
#include "OceanCore.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace
{
// The console's default ocean at grid size n (16 or more, so the resolution
// setting n) and the given time.
void update(OceanCore& ocean, int64_t n, float time)
{
    ConsoleSettings settings;
    setDefaultSettings(settings);
    settings.resolution = int32_t(n);
    updateOcean(ocean, settings, time);
}

void engineUpdate(benchmark::State& state)
{
    const int64_t n = state.range(0);
    OceanCore ocean;
    update(ocean, n, 0.0f);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += 1.0f / 24.0f;
        update(ocean, n, time);
    }
}

void copyAndTranspose(benchmark::State& state)
{
    const int64_t n = state.range(0);
    OceanCore ocean;
    update(ocean, n, 0.5f);
    FrameMapPlanes planes(int32_t(ocean.resolution()));
    for (auto _ : state)
    {
        fillFramePlanes(ocean, planes);
        benchmark::DoNotOptimize(planes.a[0][0]);
        benchmark::ClobberMemory();
    }
}

void writeFile(benchmark::State& state)
{
    const int64_t n = state.range(0);
    OceanCore ocean;
    update(ocean, n, 0.5f);
    FrameMapPlanes planes(int32_t(ocean.resolution()));
    fillFramePlanes(ocean, planes);
    const kelvanetest::TempFolder folder("kelvane-bench");
    const std::string path = folder.path() + "/map.exr";
    std::string error;
    for (auto _ : state)
    {
        if (!writeExrImage(path, planes.r[0], planes.g[0], planes.b[0], planes.a[0], int(n), int(n), error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

void wholeFrame(benchmark::State& state)
{
    const int64_t n = state.range(0);
    OceanCore ocean;
    update(ocean, n, 0.0f); // the first frame's allocation, draws and spectrum happen once per run
    const kelvanetest::TempFolder folder("kelvane-bench");
    std::string path, error;
    float time = 0.0f;
    int32_t frame = 1;
    for (auto _ : state)
    {
        time += 1.0f / 24.0f;
        update(ocean, n, time);
        if (!writeFrameMaps(ocean, folder.path(), "", frame++, path, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

// Runs Kelvane quietly with the arguments, under an address-space limit when
// limit is not 0; false when it fails.
bool runKelvane(const std::vector<std::string>& arguments, uint64_t limit, struct rusage& usage)
{
    std::vector<char*> argv = {const_cast<char*>(KELVANE_EXECUTABLE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0)
    {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        struct rlimit addressSpace = {rlim_t(limit), rlim_t(limit)};
        if (limit != 0 && setrlimit(RLIMIT_AS, &addressSpace) != 0)
            _exit(126);
        execv(KELVANE_EXECUTABLE, argv.data());
        _exit(127);
    }
    int status = 0;
    usage = {};
    wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Peak resident memory of Kelvane writing three 2048 x 2048 maps, against the
// budget of 1.2 x 124 N^2 bytes (bytesPerGridPoint) plus 30 MB.
void peakMemoryWholeRun(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const kelvanetest::TempFolder folder("kelvane-bench");
    const std::vector<std::string> arguments = {"--resolution=" + std::to_string(n), "--startframe=1",
                                                "--endframe=3", "--outputfolder=" + folder.path()};
    double peakMB = 0.0;
    for (auto _ : state)
    {
        struct rusage usage = {};
        if (!runKelvane(arguments, 0, usage))
        {
            state.SkipWithError("Kelvane failed");
            break;
        }
        peakMB = double(usage.ru_maxrss) * 1024.0 / 1e6; // ru_maxrss is in KiB
    }
    const double modelMB = double(bytesPerGridPoint) * double(n) * double(n) / 1e6;
    state.counters["peak_MB"] = peakMB;
    state.counters["budget_MB"] = 1.2 * modelMB + 30.0;
    state.counters["model_124N2_MB"] = modelMB;
}

// Six frames of Kelvane with the machine's team: without an address-space
// limit (0), under one that leaves room for an allocator arena a thread (1),
// and under one that leaves room only for the threads' stacks, so that all
// threads allocate from one arena (2).
void wholeRunUnderAddressSpaceLimit(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const int64_t kind = state.range(1);
    const kelvanetest::TempFolder folder("kelvane-bench");
    const std::vector<std::string> arguments = {"--resolution=" + std::to_string(n), "--startframe=1",
                                                "--endframe=6", "--outputfolder=" + folder.path()};
    const uint64_t mebibyte = uint64_t(1) << 20;
    const int64_t team = runThreadCount();
    const uint64_t stacks = runAddressSpaceReserve(0, team, threadStackBytes(team));
    const uint64_t grid = uint64_t(bytesPerGridPoint) * uint64_t(n) * uint64_t(n);
    const uint64_t limit = kind == 0   ? 0
                           : kind == 1 ? grid + stacks + uint64_t(team) * 128 * mebibyte + 64 * mebibyte
                                       : grid + stacks + 64 * mebibyte;
    for (auto _ : state)
    {
        struct rusage usage = {};
        if (!runKelvane(arguments, limit, usage))
        {
            state.SkipWithError("Kelvane failed");
            break;
        }
    }
    state.counters["limit_MB"] = double(limit) / 1e6;
    state.counters["threads"] = double(team);
}
} // namespace

BENCHMARK(engineUpdate)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyAndTranspose)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeFile)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholeFrame)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(peakMemoryWholeRun)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholeRunUnderAddressSpaceLimit)
    ->ArgsProduct({{1024, 2048}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
