// Life cycle and evaluation of the deformer node.

#include "KelvaneDeformer.h"

#include <cstdio>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MTypes.h>

// The engine is made in the initialiser list and lives until the destructor, so compute can use it
// without a null check.
KelvaneDeformer::KelvaneDeformer() : ocean(std::make_unique<OceanCore>())
{
    // Start length only: readUVSet refills the UV arrays and prepareColorSets sizes the colour
    // arrays for the mesh at hand.
    uArray.setLength(1);
    vArray.setLength(1);
    eigenVectorColors.setLength(1);
    eigenValueColors.setLength(1);
    MGlobal::displayInfo("[Kelvane Maya] Created a new ocean patch");
}

KelvaneDeformer::~KelvaneDeformer()
{
    if (ocean)
    {
        ocean.reset();
        MGlobal::displayInfo("[Kelvane Maya] Deleted ocean patch");
    }
}

void* KelvaneDeformer::creator()
{
    // Handed over as the host's base class, which is how the host takes it back.
    return static_cast<MPxNode*>(new KelvaneDeformer());
}

void KelvaneDeformer::postConstructor()
{
    setDeformationDetails(6);
}

MDataHandle KelvaneDeformer::copyInputGeometry(const MPlug& plug, MDataBlock& block)
{
    // Output element i is rebuilt from input element i, so displacements never accumulate.
    const unsigned int index = plug.logicalIndex();
    // Named objects: the host's constructors may take them by non-const reference.
    MObject node = thisMObject();
    // The plug starts as the whole input array and is narrowed to the output's element: computing
    // outputGeom[2] reads the inputGeom child of input[2].
    MPlug inputPlug(node, input);
    inputPlug.selectAncestorLogicalIndex(index, input);
    MDataHandle inputGeometry = block.inputValue(inputPlug).child(inputGeom);
    MDataHandle output = block.outputValue(plug);
    output.copy(inputGeometry);
    return output;
}

// Looks for the exact name among the mesh's sets and fills uArray and vArray from the first match.
// On a miss the arrays keep the UVs of an earlier evaluation, so the caller must stop when this
// returns false.
bool KelvaneDeformer::readUVSet(MFnMesh& mesh, MDataBlock& block)
{
    const MString name = block.inputValue(uvMap).asString();
    MStringArray names;
    mesh.getUVSetNames(names);
    for (unsigned int k = 0; k < names.length(); ++k)
    {
        if (names[k] == name)
        {
            mesh.getUVs(uArray, vArray, &names[k]);
            return true;
        }
    }
    MGlobal::displayError(MString("[Kelvane] uvset '") + name + "' not found on mesh");
    return false;
}

MStatus KelvaneDeformer::compute(const MPlug& plug, MDataBlock& block)
{
    // Returned as it stands for a foreign plug; for outputGeom the MFnMesh constructor overwrites
    // it, and that result is what the final return hands back.
    MStatus status = MStatus::kUnknownParameter;
    if (plug.attribute() != outputGeom)
    {
        block.setClean(plug);
        return status;
    }

    MDataHandle output = copyInputGeometry(plug, block);
    MObject meshData = output.asMesh();
    MFnMesh mesh(meshData, &status);
    // Leaves before the engine is updated and before the plug is marked clean; the output then
    // holds the undisplaced input.
    if (!readUVSet(mesh, block))
        return MStatus::kNotFound;

    const int resolutionValue = block.inputValue(Resolution).asInt();
    const int seedValue = block.inputValue(Seed).asInt();
    const float oceanSizeValue = block.inputValue(oceanSize).asFloat();
    const float oceanDepthValue = block.inputValue(oceanDepth).asFloat();
    const float surfaceTensionValue = block.inputValue(surfaceTension).asFloat();
    const float waveHeightValue = block.inputValue(waveHeight).asFloat();
    const float waveSizeValue = block.inputValue(waveSize).asFloat();
    const float waveSpeedValue = block.inputValue(waveSpeed).asFloat();
    const float waveChopValue = block.inputValue(waveChop).asFloat();
    const float waveSmoothValue = block.inputValue(waveSmooth).asFloat();
    const float waveDirectionValue = block.inputValue(waveDirection).asFloat();
    const float waveReflectionValue = block.inputValue(waveReflection).asFloat();
    const int waveAlignValue = block.inputValue(waveAlign).asInt();
    const float repeatTimeValue = block.inputValue(repeatTime).asFloat();
    const float timeOffsetValue = block.inputValue(timeOffset).asFloat();
    const bool doFoamValue = block.inputValue(doFoam).asBool();
    const bool invertFoamValue = block.inputValue(invertFoam).asBool();
    const MMatrix transform = block.inputValue(InputTransform).asMatrix();
    const MTime timeValue = block.inputValue(time).asTime();

    // The seconds narrowed to single precision first; the offset is added in single precision.
    const float seconds = static_cast<float>(timeValue.as(MTime::kSeconds)) + timeOffsetValue;

    // The arguments are matched by position, in an order unlike that of the reads above, and
    // neighbouring floats swapped by mistake would still compile.
    ocean->update(resolutionValue, seedValue, oceanSizeValue, oceanDepthValue, surfaceTensionValue, waveSizeValue,
                  waveSmoothValue, waveDirectionValue, waveAlignValue, waveReflectionValue, waveSpeedValue,
                  waveHeightValue, waveChopValue, seconds, repeatTimeValue, doFoamValue, false);

    // An engine without a grid has nothing to sample: leave the copy of the input as it is.
    if (ocean->resolution() == 0)
    {
        // The fixed text takes 54 characters and a 32-bit int at most 11, so 96 bytes hold it with
        // the terminator.
        char text[96];
        std::snprintf(text, sizeof(text), "[Kelvane] could not allocate the ocean for resolution %d", resolutionValue);
        MGlobal::displayError(text);
        return MStatus::kFailure;
    }

    // Has to run before the vertex loop: it sets the two found flags and gives the colour arrays
    // their length, and MColorArray::set refuses an index past the end.
    if (doFoamValue)
        prepareColorSets(mesh, block);

    MPointArray points;
    mesh.getPoints(points, MSpace::kObject);

    // Both pointers start null and stay so with foam off, because the found flags may still be
    // true from an earlier evaluation with foam on.
    VertexColorTargets colors;
    if (doFoamValue)
    {
        colors.eigenVectors = hasEigenVectorSet ? &eigenVectorColors : nullptr;
        colors.eigenValues = hasEigenValueSet ? &eigenValueColors : nullptr;
        colors.invertFoam = invertFoamValue;
    }
    if (displaceVertices(*ocean, uArray, vArray, transform, points, colors) > 0)
        MGlobal::displayError(MString("[Kelvane] uvset '") + block.inputValue(uvMap).asString() +
                              "' has fewer UVs than the mesh has vertices");

    if (doFoamValue)
        writeColorSets(mesh, block);

    // Same space as getPoints above, since the loop added its offsets to object-space positions.
    mesh.setPoints(points, MSpace::kObject);
    block.setClean(plug);
    return status;
}
