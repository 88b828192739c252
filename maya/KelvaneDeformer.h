#pragma once
// The deformer node: wires its attributes to one ocean engine per node and
// displaces the vertices of its input mesh by the ocean at their UVs.

#include <array>
#include <memory>

#include <maya/MColorArray.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

#include "OceanCore.h"
#include "OceanDeformation.h"

/// Ocean deformer node type "KelvaneDeformer"; the host makes nodes through creator and deletes them.
class KelvaneDeformer : public MPxDeformerNode
{
public:
    /// Creates the node's engine and shows "[Kelvane Maya] Created a new ocean patch".
    KelvaneDeformer();
    /// Deletes the engine and shows "[Kelvane Maya] Deleted ocean patch".
    ~KelvaneDeformer() override;

    void postConstructor() override;
    /// Computes outputGeom elements; every other plug is marked clean with kUnknownParameter.
    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    /// A new node, owned by the host.
    static void* creator();
    /// Creates the 22 attributes of the type; always succeeds.
    static MStatus initialize();

    /// Type id 0x20B6EF34.
    static MTypeId id;

    static MObject Resolution;
    static MObject oceanSize;
    static MObject oceanDepth;
    static MObject surfaceTension;
    static MObject Seed;
    static MObject waveHeight;
    static MObject waveSize;
    static MObject waveSpeed;
    static MObject waveChop;
    static MObject waveSmooth;
    static MObject waveDirection;
    static MObject waveReflection;
    static MObject waveAlign;
    static MObject time;
    static MObject repeatTime;
    static MObject timeOffset;
    static MObject doFoam;
    static MObject invertFoam;
    static MObject uvMap;
    static MObject eigenVectorMap;
    static MObject eigenValueMap;
    static MObject InputTransform;

private:
    /// One of the two colour sets the node writes, as both colour-set operations walk them.
    struct ColorSetTarget
    {
        const MObject& nameAttribute;
        bool& found;
        MColorArray& colors;
        const char* missingMessage;
    };
    /// The eigenvector set, then the foam set.
    std::array<ColorSetTarget, 2> colorSetTargets();

    MDataHandle copyInputGeometry(const MPlug& plug, MDataBlock& block);
    bool readUVSet(MFnMesh& mesh, MDataBlock& block);
    void prepareColorSets(MFnMesh& mesh, MDataBlock& block);
    void writeColorSets(MFnMesh& mesh, MDataBlock& block);

    std::unique_ptr<OceanCore> ocean;
    MFloatArray uArray;
    MFloatArray vArray;
    MColorArray eigenVectorColors;
    MColorArray eigenValueColors;
    bool hasEigenVectorSet = false;
    bool hasEigenValueSet = false;
    MIntArray faceVertexMap;
    // Compared with the polygon count before the map is resized; never updated,
    // so any mesh with polygons gets the map sized to its face-vertices each time.
    int cachedPolygonCount = 0;
    FaceVertexScratch faceVertexScratch;
};
