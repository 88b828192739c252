#pragma once

#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Base of deformers: an array of input geometries and the matching array of outputs.
class KMAYA_API MPxDeformerNode : public MPxNode
{
public:
    MPxDeformerNode();
    ~MPxDeformerNode() override;

    /// Tells the host which parts of the geometry the deformer changes.
    MStatus setDeformationDetails(unsigned int details);

    /// Array of compounds, one per deformed geometry; child inputGeom.
    static MObject input;
    /// The geometry of one input element.
    static MObject inputGeom;
    /// Array of output geometries, element i computed from input element i.
    static MObject outputGeom;
};
