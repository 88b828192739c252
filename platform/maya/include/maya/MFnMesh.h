#pragma once

#include <cstddef>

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

/// Operations on polygonal mesh data. The queries may run on many threads at once on one set.
class KMAYA_API MFnMesh : public MFnBase
{
public:
    /// Channels a colour set holds.
    enum MColorRepresentation
    {
        kAlpha = 1,
        kRGB = 3,
        kRGBA = 4,
    };

    /// Attaches to a mesh data object; kInvalidParameter when the object holds no mesh.
    MFnMesh(const MObject& object, MStatus* ReturnStatus = NULL);

    int numVertices(MStatus* ReturnStatus = NULL) const;
    int numPolygons(MStatus* ReturnStatus = NULL) const;
    int numFaceVertices(MStatus* ReturnStatus = NULL) const;
    MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    /// Replaces every vertex position; the array must hold one point per vertex.
    MStatus setPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    /// Replaces vertexList by the vertices of one polygon, in order.
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;

    MStatus getUVSetNames(MStringArray& setNames) const;
    /// U and V of every UV of a set (the current one when uvSet is null).
    MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = NULL) const;

    int numColorSets(MStatus* ReturnStatus = NULL) const;
    MStatus getColorSetNames(MStringArray& setNames) const;
    /// Makes a colour set on mesh data; succeeds without change when the set exists.
    MStatus createColorSetDataMesh(MString& colorSetName, bool clamped = false,
                                   MFnMesh::MColorRepresentation rep = MFnMesh::kRGBA);
    /// Colour index of face-vertex (faceIndex, localVertexIndex) in a set (the current one when null).
    MStatus getFaceVertexColorIndex(int faceIndex, int localVertexIndex, int& colorIndex,
                                    const MString* colorSet = NULL);
    /// Replaces the colours of a set (the current one when null).
    MStatus setColors(MColorArray& colors, const MString* colorSet = NULL,
                      MFnMesh::MColorRepresentation rep = MFnMesh::kRGBA);
    /// Gives every face-vertex, in polygon order, the colour index of its entry; one entry per face-vertex.
    MStatus assignColors(MIntArray& colorIds, const MString* colorSet = NULL);

private:
    mayastandin::MeshData* mesh = nullptr;
};
