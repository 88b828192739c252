// The node type's static data and its 22 attributes.

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MObject.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

#include "KelvaneDeformer.h"

// Defined in this order so that the handles are built first and destroyed last, the id in between.
MObject KelvaneDeformer::Resolution;
// Each handle is a null object until initialize stores an attribute in it. The handles are shared
// by all nodes of the type; the values are per node and are read through the data block.
MObject KelvaneDeformer::oceanSize;
MObject KelvaneDeformer::oceanDepth;
MObject KelvaneDeformer::surfaceTension;
MObject KelvaneDeformer::Seed;
MObject KelvaneDeformer::waveHeight;
MObject KelvaneDeformer::waveSize;
MObject KelvaneDeformer::waveSpeed;
MObject KelvaneDeformer::waveChop;
MObject KelvaneDeformer::waveSmooth;
MObject KelvaneDeformer::waveDirection;
MObject KelvaneDeformer::waveReflection;
MObject KelvaneDeformer::waveAlign;
MObject KelvaneDeformer::time;
MObject KelvaneDeformer::repeatTime;
MObject KelvaneDeformer::timeOffset;
MObject KelvaneDeformer::doFoam;
MObject KelvaneDeformer::invertFoam;
MObject KelvaneDeformer::uvMap;
MObject KelvaneDeformer::eigenVectorMap;
MObject KelvaneDeformer::eigenValueMap;
MObject KelvaneDeformer::InputTransform;

// Maya binary scenes name a node's type by this number, so changing it would cut saved scenes off
// from the type.
MTypeId KelvaneDeformer::id(0x20B6EF34u);

namespace
{
// Limits of a numeric attribute; hard limits only where the row has them.
struct Limits
{
    // Soft limits set the range of the slider; a value beyond them can still be typed unless a
    // hard limit stops it.
    double softMin;
    double softMax;
    // The flags default to false, so a row of two numbers sets a soft range and nothing else. Rows
    // are filled by position: soft pair, then flag and value for the minimum, then for the
    // maximum.
    bool hasMin = false;
    double min = 0.0;
    bool hasMax = false;
    double max = 0.0;
};

// Keyable, writable, then the soft range, then the hard range.
void addNumeric(MObject& handle, const char* longName, const char* shortName, MFnNumericData::Type type,
                double defaultValue, const Limits* limits)
{
    MFnNumericAttribute attribute;
    handle = attribute.create(longName, shortName, type, defaultValue);
    attribute.setKeyable(true);
    attribute.setWritable(true);
    if (limits)
    {
        attribute.setSoftMin(limits->softMin);
        attribute.setSoftMax(limits->softMax);
        if (limits->hasMin)
            attribute.setMin(limits->min);
        if (limits->hasMax)
            attribute.setMax(limits->max);
    }
    MPxNode::addAttribute(handle);
    // Ties the input to outputGeom, so that a change marks the output dirty and Maya calls compute
    // again. The attribute must already belong to the node type, hence after addAttribute.
    MPxNode::attributeAffects(handle, MPxDeformerNode::outputGeom);
}

void addString(MObject& handle, const char* longName, const char* defaultText)
{
    MFnStringData text;
    // A named object, whether the host takes the default data by value or by reference.
    MObject defaultData = text.create(defaultText);
    MFnTypedAttribute attribute;
    handle = attribute.create(longName, longName, MFnData::kString, defaultData);
    attribute.setWritable(true);
    MPxNode::addAttribute(handle);
    MPxNode::attributeAffects(handle, MPxDeformerNode::outputGeom);
}
} // namespace

// Maya runs this once, while the type is registered and before a node of it can exist, so compute
// finds the handles filled.
MStatus KelvaneDeformer::initialize()
{
    // The two small limits are the single-precision values, widened.
    const double smallestDepth = static_cast<double>(0.000001f);
    const double smallestHeight = static_cast<double>(0.001f);

    const Limits resolution{1, 6, true, 1, true, 6};
    const Limits size{1, 1000};
    const Limits depth{smallestDepth, 40000};
    const Limits tension{0, 5};
    // The slider ends at 32 but the hard maximum is 64: 50 can be typed, 65 cannot.
    const Limits seed{1, 32, true, 1, true, 64};
    // Only a hard minimum: 250 is accepted although the slider ends at 100, while 0 is not.
    const Limits height{smallestHeight, 100, true, smallestHeight};
    // Used for waveSize, despite its name.
    const Limits velocity{1, 30};
    const Limits speed{1, 10};
    const Limits chop{0, 6};
    const Limits smooth{0, 20};
    const Limits direction{0, 360, true, 0, true, 360};
    const Limits reflection{0, 1, true, 0, true, 1};
    const Limits align{0, 10, true, 0, true, 10};

    // Long and short name differ only in the case of the first letter, here and for Seed. Scenes
    // and scripts refer to attributes by name, so a rename breaks them.
    addNumeric(Resolution, "Resolution", "resolution", MFnNumericData::kInt, 2, &resolution);
    addNumeric(oceanSize, "oceanSize", "oceanSize", MFnNumericData::kFloat, 100, &size);
    addNumeric(oceanDepth, "oceanDepth", "oceanDepth", MFnNumericData::kFloat, 10000, &depth);
    addNumeric(surfaceTension, "surfaceTension", "surfaceTension", MFnNumericData::kFloat, 0, &tension);
    addNumeric(Seed, "Seed", "seed", MFnNumericData::kInt, 1, &seed);
    addNumeric(waveHeight, "waveHeight", "waveHeight", MFnNumericData::kFloat, 2, &height);
    addNumeric(waveSize, "waveSize", "waveSize", MFnNumericData::kFloat, 4, &velocity);
    addNumeric(waveSpeed, "waveSpeed", "waveSpeed", MFnNumericData::kFloat, 1, &speed);
    addNumeric(waveChop, "waveChop", "waveChop", MFnNumericData::kFloat, 2, &chop);
    addNumeric(waveSmooth, "waveSmooth", "waveSmooth", MFnNumericData::kFloat, 0, &smooth);
    addNumeric(waveDirection, "waveDirection", "waveDirection", MFnNumericData::kFloat, 45, &direction);
    addNumeric(waveReflection, "waveReflection", "waveReflection", MFnNumericData::kFloat, 0, &reflection);
    addNumeric(waveAlign, "waveAlign", "waveAlign", MFnNumericData::kInt, 1, &align);

    {
        // Driven by the scene time; not saved with the scene.
        MFnUnitAttribute attribute;
        // A unit attribute, so that compute gets an MTime and can ask for seconds whatever the
        // scene's frame rate.
        time = attribute.create("time", "time", MFnUnitAttribute::kTime, 0.0);
        attribute.setHidden(true);
        attribute.setStorable(false);
        attribute.setKeyable(false);
        MPxNode::addAttribute(time);
        MPxNode::attributeAffects(time, MPxDeformerNode::outputGeom);
    }

    addNumeric(repeatTime, "repeatTime", "repeatTime", MFnNumericData::kFloat, 1000, nullptr);
    addNumeric(timeOffset, "timeOffset", "timeOffset", MFnNumericData::kFloat, 0, nullptr);
    addNumeric(doFoam, "doFoam", "doFoam", MFnNumericData::kBoolean, 0, nullptr);
    addNumeric(invertFoam, "invertFoam", "invertFoam", MFnNumericData::kBoolean, 0, nullptr);

    // map1 is the name Maya gives a mesh's default UV set, so readUVSet finds it on an ordinary
    // mesh.
    addString(uvMap, "uvMap", "map1");
    addString(eigenVectorMap, "eigenVectorMap", "colorSetEigenVec");
    addString(eigenValueMap, "eigenValueMap", "colorSetEigenVal");

    {
        MFnMatrixAttribute attribute;
        // Hidden but connectable: the matrix can be driven by a connection without showing in the
        // channel box. displaceVertices multiplies each sampled offset by it.
        InputTransform = attribute.create("InputTransform", "InputTransform", MFnMatrixAttribute::kDouble);
        attribute.setConnectable(true);
        attribute.setHidden(true);
        MPxNode::addAttribute(InputTransform);
        MPxNode::attributeAffects(InputTransform, MPxDeformerNode::outputGeom);
    }

    return MStatus::kSuccess;
}
