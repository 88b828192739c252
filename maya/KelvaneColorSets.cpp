// The eigenvector and foam colour sets: found on the mesh, sized, and written
// after the vertex loop has filled the per-vertex colours.

#include <algorithm>
#include <array>
#include <cstddef>

#include <maya/MColorArray.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "KelvaneDeformer.h"

namespace
{
unsigned int vertexCountOf(const MFnMesh& mesh)
{
    return static_cast<unsigned int>(std::max(0, mesh.numVertices()));
}
} // namespace

std::array<KelvaneDeformer::ColorSetTarget, 2> KelvaneDeformer::colorSetTargets()
{
    return {{
        {eigenVectorMap, hasEigenVectorSet, eigenVectorColors,
         "[Kelvane] Specified Color Set for Eigen Vectors not found on mesh. Skipping Eigen Vectors"},
        {eigenValueMap, hasEigenValueSet, eigenValueColors,
         "[Kelvane] Specified Color Set for Eigen Values not found on mesh. Skipping Eigen Values"},
    }};
}

void KelvaneDeformer::prepareColorSets(MFnMesh& mesh, MDataBlock& block)
{
    const std::array<ColorSetTarget, 2> sets = colorSetTargets();
    // Not const: the host's colour-set creation takes the name by non-const reference.
    std::array<MString, 2> wanted;
    for (size_t k = 0; k < sets.size(); ++k)
        wanted[k] = block.inputValue(sets[k].nameAttribute).asString();

    // Cleared first, so the flags always describe this mesh and these names.
    for (const ColorSetTarget& set : sets)
        set.found = false;

    const int count = mesh.numColorSets();
    MStringArray names;
    mesh.getColorSetNames(names);
    if (count == 0)
    {
        MGlobal::displayInfo("[Kelvane] No Color-At-Vertex Maps found. Skipping EigenVectors/Values");
        return;
    }

    for (size_t k = 0; k < sets.size(); ++k)
    {
        // Every name is compared, so one set may serve both.
        for (unsigned int n = 0; n < names.length(); ++n)
            if (names[n] == wanted[k])
                sets[k].found = true;
        if (!sets[k].found)
        {
            MGlobal::displayError(sets[k].missingMessage);
            continue;
        }
        const MStatus created = mesh.createColorSetDataMesh(wanted[k]);
        if (created != MStatus::kSuccess)
            MGlobal::displayInfo(created.errorString());
        sets[k].colors.setLength(vertexCountOf(mesh));
    }
}

void KelvaneDeformer::writeColorSets(MFnMesh& mesh, MDataBlock& block)
{
    if (!hasEigenVectorSet && !hasEigenValueSet)
        return;

    const int polygonCount = mesh.numPolygons();
    if (polygonCount != cachedPolygonCount)
        faceVertexMap.setLength(static_cast<unsigned int>(std::max(0, mesh.numFaceVertices())));
    fillFaceVertexMap(mesh, polygonCount, faceVertexMap, faceVertexScratch);

    // One map serves both sets: each face-vertex shows the colour of its own vertex.
    for (const ColorSetTarget& set : colorSetTargets())
    {
        if (!set.found)
            continue;
        const MString name = block.inputValue(set.nameAttribute).asString();
        mesh.setColors(set.colors, &name);
        mesh.assignColors(faceVertexMap, &name);
    }
}
