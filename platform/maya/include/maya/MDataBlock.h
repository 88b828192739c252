#pragma once

#include <cstddef>

#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// A node's attribute values during compute.
class KMAYA_API MDataBlock
{
public:
    /// Value of an attribute of this node; an invalid handle and kInvalidParameter when it has none.
    MDataHandle inputValue(const MPlug& plug, MStatus* ReturnStatus = NULL);
    MDataHandle inputValue(const MObject& attribute, MStatus* ReturnStatus = NULL);
    MDataHandle outputValue(const MPlug& plug, MStatus* ReturnStatus = NULL);
    MDataHandle outputValue(const MObject& attribute, MStatus* ReturnStatus = NULL);
    /// Marks a plug as computed.
    MStatus setClean(const MPlug& plug);

private:
    friend struct mayastandin::Access;
    explicit MDataBlock(mayastandin::Entity* node) : node(node) {}
    mayastandin::Entity* node;
};
