// The eigenvector and foam colour sets: found on the mesh, sized, and written
// after the vertex loop has filled the per-vertex colours.

#include <algorithm>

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

void KelvaneDeformer::prepareColorSets(MFnMesh& mesh, MDataBlock& block)
{
    // Not const: the host's colour-set creation takes the name by non-const reference.
    MString vectorName = block.inputValue(eigenVectorMap).asString();
    MString valueName = block.inputValue(eigenValueMap).asString();

    // Cleared first, so the flags always describe this mesh and these names.
    hasEigenValueSet = false;
    hasEigenVectorSet = false;

    const int count = mesh.numColorSets();
    MStringArray names;
    mesh.getColorSetNames(names);
    if (count == 0)
    {
        MGlobal::displayInfo("[Kelvane] No Color-At-Vertex Maps found. Skipping EigenVectors/Values");
        return;
    }

    // One set may serve both names.
    for (unsigned int k = 0; k < names.length(); ++k)
    {
        if (names[k] == vectorName)
            hasEigenVectorSet = true;
        if (names[k] == valueName)
            hasEigenValueSet = true;
    }

    if (hasEigenVectorSet)
    {
        const MStatus created = mesh.createColorSetDataMesh(vectorName);
        if (created != MStatus::kSuccess)
            MGlobal::displayInfo(created.errorString());
        eigenVectorColors.setLength(vertexCountOf(mesh));
    }
    else
    {
        MGlobal::displayError("[Kelvane] Specified Color Set for Eigen Vectors not found on mesh. Skipping Eigen Vectors");
    }

    if (hasEigenValueSet)
    {
        const MStatus created = mesh.createColorSetDataMesh(valueName);
        if (created != MStatus::kSuccess)
            MGlobal::displayInfo(created.errorString());
        eigenValueColors.setLength(vertexCountOf(mesh));
    }
    else
    {
        MGlobal::displayError("[Kelvane] Specified Color Set for Eigen Values not found on mesh. Skipping Eigen Values");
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
    if (hasEigenVectorSet)
    {
        const MString name = block.inputValue(eigenVectorMap).asString();
        mesh.setColors(eigenVectorColors, &name);
        mesh.assignColors(faceVertexMap, &name);
    }
    if (hasEigenValueSet)
    {
        const MString name = block.inputValue(eigenValueMap).asString();
        mesh.setColors(eigenValueColors, &name);
        mesh.assignColors(faceVertexMap, &name);
    }
}
