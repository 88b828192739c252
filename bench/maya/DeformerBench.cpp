// One deformer evaluation of a 512 x 512-vertex grid with a time-only change,
// stage by stage: the engine update, the vertex loop (with and without the
// colour values, over 1 to all threads) and the colour-set writing; then the
// whole evaluation as the host asks for it through the loaded plug-in.
//
// Every engine lives inside one benchmark function: the plug-in carries its
// own copy of the engine, and the two copies count their FFT plans apart.

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>

#include "GridMesh.h"
#include "OceanCore.h"
#include "OceanDeformation.h"
#include "mayastandin/Host.h"

namespace
{
constexpr int gridVertices = 512;

// The grid spans the ocean patch once; both colour sets give face-vertex k colour index k.
const mayastandin::Mesh& grid()
{
    static const mayastandin::Mesh mesh = kelvanetest::gridMesh(
        gridVertices, gridVertices, {"colorSetEigenVec", "colorSetEigenVal"}, kelvanetest::GridUVs::unitSquare);
    return mesh;
}

// The node's defaults, as an evaluation passes them, at a given Resolution and time.
void updateLikeTheNode(OceanCore& ocean, int resolution, bool foam, float time)
{
    ocean.update(resolution, 1, 100.0f, 10000.0f, 0.0f, 4.0f, 0.0f, 45.0f, 1, 0.0f, 1.0f, 2.0f, 2.0f, time, 1000.0f,
                 foam, false);
}

// Restores the OpenMP team size when a benchmark has changed it.
class ThreadCount
{
public:
    explicit ThreadCount(int threads) : saved(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~ThreadCount() { omp_set_num_threads(saved); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

private:
    int saved;
};

// Arguments: Resolution, colour sets (0 or 1).
void engineUpdate(benchmark::State& state)
{
    const int resolution = int(state.range(0));
    const bool foam = state.range(1) != 0;
    OceanCore ocean;
    float time = 0.0f;
    updateLikeTheNode(ocean, resolution, foam, time);
    for (auto _ : state)
    {
        time += 1.0f / 24.0f;
        updateLikeTheNode(ocean, resolution, foam, time);
        benchmark::ClobberMemory();
    }
}

// Arguments: Resolution, colour sets (0 or 1), threads.
void vertexLoop(benchmark::State& state)
{
    const int resolution = int(state.range(0));
    const bool foam = state.range(1) != 0;
    const mayastandin::Mesh& mesh = grid();
    OceanCore ocean;
    updateLikeTheNode(ocean, resolution, foam, 0.5f);

    MFloatArray u(unsigned(mesh.points.size()), 0.0f);
    MFloatArray v(unsigned(mesh.points.size()), 0.0f);
    MPointArray points(unsigned(mesh.points.size()), MPoint());
    for (unsigned i = 0; i < points.length(); ++i)
    {
        u[i] = mesh.uvSets[0].u[i];
        v[i] = mesh.uvSets[0].v[i];
        points[i] = MPoint(mesh.points[i][0], mesh.points[i][1], mesh.points[i][2]);
    }
    MColorArray eigenVectors(points.length(), MColor());
    MColorArray eigenValues(points.length(), MColor());
    VertexColorTargets colors;
    if (foam)
        colors = {&eigenVectors, &eigenValues, false};

    ThreadCount threads(int(state.range(2)));
    const MMatrix transform;
    for (auto _ : state)
    {
        displaceVertices(ocean, u, v, transform, points, colors);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * points.length());
}

// The writing after the vertex loop: the face-vertex map, then colours and
// assignment of both sets. Argument: threads.
void colorSetWriting(benchmark::State& state)
{
    MFnMesh mesh(mayastandin::createMeshData(grid()));
    MColorArray colors(unsigned(mesh.numVertices()), MColor(0.25f, 0.5f, 0.75f, 1.0f));
    MIntArray map;
    FaceVertexScratch scratch;
    const MString vectorSet("colorSetEigenVec");
    const MString valueSet("colorSetEigenVal");

    ThreadCount threads(int(state.range(0)));
    for (auto _ : state)
    {
        map.setLength(unsigned(mesh.numFaceVertices()));
        fillFaceVertexMap(mesh, mesh.numPolygons(), map, scratch);
        mesh.setColors(colors, &vectorSet);
        mesh.assignColors(map, &vectorSet);
        mesh.setColors(colors, &valueSet);
        mesh.assignColors(map, &valueSet);
        benchmark::ClobberMemory();
    }
}

// The whole evaluation through the loaded plug-in, the stand-in host's copy
// of the input mesh included. Arguments: Resolution, colour sets (0 or 1).
void pluginEvaluation(benchmark::State& state)
{
    void* module = dlopen(KELVANE_DEFORMER_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        state.SkipWithError(dlerror());
        return;
    }
    using EntryPoint = MStatus (*)(MObject);
    auto initialize = reinterpret_cast<EntryPoint>(dlsym(module, mayastandin::initializePluginSymbol));
    auto uninitialize = reinterpret_cast<EntryPoint>(dlsym(module, mayastandin::uninitializePluginSymbol));
    MObject plugin = mayastandin::createPluginObject(KELVANE_DEFORMER_MODULE);
    if (!initialize || !uninitialize || !initialize(plugin))
    {
        state.SkipWithError("the plug-in did not register");
        dlclose(module);
        return;
    }
    {
        MObject node = mayastandin::createNode("KelvaneDeformer");
        mayastandin::setNumber(node, "Resolution", double(state.range(0)));
        mayastandin::setNumber(node, "doFoam", double(state.range(1)));
        mayastandin::setInputMesh(node, 0, grid());
        double seconds = 0.0;
        mayastandin::evaluate(node, "outputGeometry", 0u);
        for (auto _ : state)
        {
            seconds += 1.0 / 24.0;
            mayastandin::setTime(node, "time", seconds);
            if (!mayastandin::evaluate(node, "outputGeometry", 0u))
                state.SkipWithError("evaluation failed");
        }
        mayastandin::deleteNode(node);
    }
    uninitialize(plugin);
    mayastandin::clearMessages();
    dlclose(module);
}

// 1, 2, 4, 8 and all processors, as far as the machine has them.
std::vector<int> threadCounts()
{
    const int all = omp_get_num_procs();
    std::vector<int> counts;
    for (int threads : {1, 2, 4, 8})
        if (threads < all)
            counts.push_back(threads);
    counts.push_back(all);
    return counts;
}
} // namespace

BENCHMARK(engineUpdate)
    ->ArgNames({"Resolution", "colorSets"})
    ->ArgsProduct({{5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(vertexLoop)
    ->ArgNames({"Resolution", "colorSets", "threads"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int resolution : {5, 6})
            for (int foam : {0, 1})
                for (int threads : threadCounts())
                    b->Args({resolution, foam, threads});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(colorSetWriting)
    ->ArgNames({"threads"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int threads : threadCounts())
            b->Arg(threads);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(pluginEvaluation)
    ->ArgNames({"Resolution", "colorSets"})
    ->ArgsProduct({{5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
