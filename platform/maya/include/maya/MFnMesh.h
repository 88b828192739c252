#pragma once

#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFnBase.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MTypes.h>

namespace mayastandin
{
struct MeshData;
}

/// Operations on polygonal mesh data. The const queries may run on many threads at once.
class KMAYA_API MFnMesh : public MFnBase
{
public:
    /// Attaches to a mesh data object; kInvalidParameter when the object holds no mesh.
    explicit MFnMesh(const MObject& object, MStatus* status = nullptr);

    int numVertices(MStatus* status = nullptr) const;
    int numPolygons(MStatus* status = nullptr) const;
    int numFaceVertices(MStatus* status = nullptr) const;
    MStatus getPoints(MPointArray& points, MSpace::Space space = MSpace::kObject) const;
    /// Replaces every vertex position; the array must hold one point per vertex.
    MStatus setPoints(const MPointArray& points, MSpace::Space space = MSpace::kObject);
    /// Replaces vertexList by the vertices of one polygon, in order.
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;

    MStatus getUVSetNames(MStringArray& names) const;
    /// U and V of every UV of a set (the current one when uvSet is null).
    MStatus getUVs(MFloatArray& u, MFloatArray& v, const MString* uvSet = nullptr) const;

    int numColorSets(MStatus* status = nullptr) const;
    MStatus getColorSetNames(MStringArray& names) const;
    /// Makes a colour set on mesh data; succeeds without change when the set exists.
    MStatus createColorSetDataMesh(const MString& colorSetName);
    /// Colour index of face-vertex (faceIndex, localVertex) in a set (the current one when null).
    MStatus getFaceVertexColorIndex(int faceIndex, int localVertex, int& colorIndex,
                                    const MString* colorSetName = nullptr) const;
    /// Replaces the colours of a set (the current one when null).
    MStatus setColors(const MColorArray& colors, const MString* colorSetName = nullptr);
    /// Gives every face-vertex, in polygon order, the colour index of its entry; one entry per face-vertex.
    MStatus assignColors(const MIntArray& colorIds, const MString* colorSetName = nullptr);

private:
    mayastandin::MeshData* mesh = nullptr;
};
