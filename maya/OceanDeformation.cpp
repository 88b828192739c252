/*
 * Moves mesh points by the sampled ocean, takes vertex colours from the same engine, and builds
 * the table that spreads those colours over the face corners. displaceVertices reads the engine
 * and writes element i only for vertex i, so its threads share no output element.
 * fillFaceVertexMap splits into a parallel gathering pass, where each thread appends to its own
 * worker in the scratch, and a serial pass that writes the map. The ocean must be updated, and the
 * colour arrays sized, before the vertex loop runs.
 */
#include "OceanDeformation.h"

#include <algorithm>
#include <climits>

#include <omp.h>

#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

unsigned int displaceVertices(const OceanCore& ocean, const MFloatArray& u, const MFloatArray& v,
                              const MMatrix& transform, MPointArray& points, const VertexColorTargets& colors)
{
    const unsigned int count = points.length();
    // The shortest of the three arrays sets the range: 10 points with 8 UVs give 8 displaced
    // vertices and a return value of 2.
    const unsigned int withUV = std::min(count, std::min(u.length(), v.length()));
    const bool displaced = ocean.hasDisplacement();
    // Without displacement the colours are not sampled: the arrays keep the last values computed.
    MColorArray* const vectors = displaced ? colors.eigenVectors : nullptr;
    MColorArray* const values = displaced ? colors.eigenValues : nullptr;
    const bool invertFoam = colors.invertFoam;
    // The loop counter is a signed int, so the count is capped at INT_MAX before the cast.
    const int last = static_cast<int>(std::min<unsigned int>(withUV, INT_MAX));

#pragma omp parallel
    {
        MPoint offset;
        MPoint moved;
#pragma omp for schedule(static)
        for (int i = 0; i < last; ++i)
        {
            const unsigned int vertex = static_cast<unsigned int>(i);
            const float s = u[vertex];
            const float t = v[vertex];
            offset = MPoint(0.0, ocean.sample(s, t, OceanChannel::height), 0.0, 1.0);
            if (displaced)
            {
                offset.x = ocean.sample(s, t, OceanChannel::displacementX);
                offset.z = ocean.sample(s, t, OceanChannel::displacementZ);
                if (vectors)
                    vectors->set(vertex, ocean.sample(s, t, OceanChannel::eigenVectorMinusX),
                                 ocean.sample(s, t, OceanChannel::eigenVectorMinusZ),
                                 ocean.sample(s, t, OceanChannel::eigenVectorPlusX),
                                 ocean.sample(s, t, OceanChannel::eigenVectorPlusZ));
                if (values)
                {
                    const float foam = ocean.sample(s, t, OceanChannel::foam);
                    // Inverting turns foam 0.25 into grey 0.75; nothing is clamped here.
                    const float grey = invertFoam ? 1.0f - foam : foam;
                    values->set(vertex, grey, grey, grey, 1.0f);
                }
            }
            // Point on the left, w = 1: the matrix's translation moves every vertex too.
            moved = offset * transform;
            // MVector drops w. With a pure translation by (10, 0, 0), an offset of (1, 2, 3)
            // becomes (11, 2, 3) and takes a point at (5, 5, 5) to (16, 7, 8).
            points[vertex] += MVector(moved);
        }
    }
    return count - withUV;
}

void fillFaceVertexMap(MFnMesh& mesh, int polygonCount, MIntArray& map, FaceVertexScratch& scratch)
{
    // Signed and wider than int, so comparing it with a colour index involves no unsigned
    // conversion.
    const long long mapLength = map.length();
    scratch.workers.resize(static_cast<size_t>(std::max(1, omp_get_max_threads())));
    for (FaceVertexScratch::Worker& worker : scratch.workers)
    {
        // A worker that gets no polygon keeps INT_MAX and sorts behind those that did. Clearing
        // the writes keeps their capacity for this call.
        worker.firstPolygon = INT_MAX;
        worker.writes.clear();
    }

    // Workers only gather; the map is written afterwards on one thread, so two
    // face-vertices sharing a colour index never race for its entry.
#pragma omp parallel
    {
        const int thread = omp_get_thread_num();
        FaceVertexScratch::Worker* worker =
            thread < static_cast<int>(scratch.workers.size()) ? &scratch.workers[static_cast<size_t>(thread)] : nullptr;
        MIntArray vertices;
#pragma omp for schedule(static)
        for (int polygon = 0; polygon < polygonCount; ++polygon)
        {
            if (!worker)
                continue;
            worker->firstPolygon = std::min(worker->firstPolygon, polygon);
            vertices.clear();
            mesh.getPolygonVertices(polygon, vertices);
            for (unsigned int position = 0; position < vertices.length(); ++position)
            {
                int colorIndex = -1;
                if (mesh.getFaceVertexColorIndex(polygon, static_cast<int>(position), colorIndex) != MStatus::kSuccess)
                    continue;
                if (colorIndex < 0 || colorIndex >= mapLength)
                    continue;
                worker->writes.emplace_back(colorIndex, vertices[position]);
            }
        }
    }

    // A static schedule gives each worker one contiguous run of polygons;
    // replaying the runs in polygon order lets the later face-vertex win.
    std::vector<FaceVertexScratch::Worker*> order;
    order.reserve(scratch.workers.size());
    for (FaceVertexScratch::Worker& worker : scratch.workers)
        order.push_back(&worker);
    // If polygon 3 on one worker and polygon 8 on another both write colour index 5, the run
    // holding 8 is replayed last and its vertex stays.
    std::stable_sort(order.begin(), order.end(), [](const FaceVertexScratch::Worker* a, const FaceVertexScratch::Worker* b) {
        return a->firstPolygon < b->firstPolygon;
    });
    // Entries that no face-vertex names keep the value they had.
    for (const FaceVertexScratch::Worker* worker : order)
        for (const auto& [colorIndex, vertex] : worker->writes)
            map[static_cast<unsigned int>(colorIndex)] = vertex;
}
