// Engine cost per frame against the bare transforms it is built on.

#include "OceanCore.h"

#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <omp.h>

#include <memory>
#include <vector>

namespace
{
// The engine's resolutionExponent input for a grid of n by n points (n a power
// of two, 16 or more): N = 2^(exponent + 4). The benchmarks state grid sizes;
// the hosts' own settings rules do not apply here.
int32_t resolutionExponentForGridSize(int64_t n)
{
    int32_t exponent = 0;
    while ((int64_t(16) << exponent) < n)
        ++exponent;
    return exponent;
}

void update(OceanCore& engine, int32_t exponent, float time)
{
    engine.update(exponent, 1, 500.0f, 200.0f, 0.0f, 25.0f, 1.0f, 30.0f, 1, 0.5f, 1.0f, 100.0f, 150.0f, time,
                  1000.0f, true, false);
}

// A time-only update with displacement and foam: height, two displacement and
// three Jacobian transforms plus the linear passes.
void timeOnlyUpdate(benchmark::State& state)
{
    const int32_t exponent = resolutionExponentForGridSize(state.range(0));
    OceanCore engine;
    update(engine, exponent, 0.0f);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += 1.0f / 24.0f;
        update(engine, exponent, time);
        benchmark::ClobberMemory();
    }
}

// The first update: allocation, one generator per grid point, the spectrum,
// then the time-dependent stages.
void firstUpdate(benchmark::State& state)
{
    const int32_t exponent = resolutionExponentForGridSize(state.range(0));
    for (auto _ : state)
    {
        auto engine = std::make_unique<OceanCore>();
        update(*engine, exponent, 0.0f);
        benchmark::ClobberMemory();
    }
}

// Six in-place inverse transforms with the engine's thread rule.
void sixBareTransforms(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (n > 254)
    {
        fftwf_init_threads();
        fftwf_plan_with_nthreads(omp_get_num_procs());
    }
    else
    {
        fftwf_plan_with_nthreads(1);
    }
    std::vector<fftwf_complex*> arrays;
    std::vector<fftwf_plan> plans;
    for (int k = 0; k < 6; ++k)
    {
        arrays.push_back(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n) * n)));
        plans.push_back(fftwf_plan_dft_2d(n, n, arrays.back(), arrays.back(), FFTW_BACKWARD, FFTW_ESTIMATE));
        for (size_t p = 0; p < size_t(n) * n; ++p)
        {
            arrays.back()[p][0] = float(p % 7);
            arrays.back()[p][1] = 0.0f;
        }
    }
    for (auto _ : state)
    {
        for (fftwf_plan plan : plans)
            fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    for (int k = 0; k < 6; ++k)
    {
        fftwf_destroy_plan(plans[k]);
        fftwf_free(arrays[k]);
    }
}
} // namespace

BENCHMARK(timeOnlyUpdate)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sixBareTransforms)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(firstUpdate)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
