// Per-frame cost of the console program at N = 512, 1024, 2048: engine update,
// copy and transposition into the map planes, writing the file, and the whole
// frame; and the peak resident memory of a whole run at N = 2048.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ConsoleOcean.h"
#include "ConsoleSettings.h"
#include "FrameMaps.h"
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

// Peak resident memory of Kelvane writing three 2048 x 2048 maps, against the
// budget of 1.2 x 124 N^2 bytes (bytesPerGridPoint) plus 30 MB.
void peakMemoryWholeRun(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const kelvanetest::TempFolder folder("kelvane-bench");
    const std::string resolution = "--resolution=" + std::to_string(n);
    const std::string output = "--outputfolder=" + folder.path();
    double peakMB = 0.0;
    for (auto _ : state)
    {
        pid_t child = fork();
        if (child == 0)
        {
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl(KELVANE_EXECUTABLE, KELVANE_EXECUTABLE, resolution.c_str(), "--startframe=1", "--endframe=3",
                  output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage = {};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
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
} // namespace

BENCHMARK(engineUpdate)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyAndTranspose)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeFile)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholeFrame)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(peakMemoryWholeRun)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
