#pragma once
// The deformer's per-evaluation work, apart from the node so that tests and
// benchmarks can run it on plain host values: the vertex loop that displaces
// points by the ocean, and the face-vertex map behind the colour sets.

#include <utility>
#include <vector>

#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPointArray.h>

#include "OceanCore.h"

/// Colour arrays the vertex loop fills, element i for vertex i; null arrays are left alone.
struct VertexColorTargets
{
    MColorArray* eigenVectors = nullptr;
    MColorArray* eigenValues = nullptr;
    bool invertFoam = false; ///< foam written as 1 - foam
};

/// Adds to points[i] the x, y, z of (displacementX, height, displacementZ, 1) times transform, sampled at
/// UV i. Without displacement x and z are 0 and no colours are written. Vertices with no UV keep their
/// position. Parallel over vertices; the engine is only read. Returns how many vertices had no UV.
unsigned int displaceVertices(const OceanCore& ocean, const MFloatArray& u, const MFloatArray& v,
                              const MMatrix& transform, MPointArray& points, const VertexColorTargets& colors);

/// Per-worker writes of fillFaceVertexMap, kept between calls so they are not reallocated.
struct FaceVertexScratch
{
    struct Worker
    {
        int firstPolygon = 0;
        std::vector<std::pair<int, int>> writes; // colour index, vertex id
    };
    std::vector<Worker> workers;
};

/// map[c] = the vertex of the face-vertex that the mesh's current colour set gives colour index c.
/// Face-vertices without an index inside the map are skipped; where several share an index the
/// later one in polygon order wins, whatever the thread timing. Parallel over polygons.
/// The mesh is only read, though through the host's non-const colour-index lookup.
void fillFaceVertexMap(MFnMesh& mesh, int polygonCount, MIntArray& map, FaceVertexScratch& scratch);
