#pragma once

#include <cstddef>

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// One attribute of one node, or one element of an array attribute.
class KMAYA_API MPlug
{
public:
    MPlug() = default;
    MPlug(const MObject& node, const MObject& attribute);

    MObject node(MStatus* ReturnStatus = NULL) const;
    MObject attribute(MStatus* ReturnStatus = NULL) const;
    bool isElement(MStatus* ReturnStatus = NULL) const;
    /// Logical index of an element plug; 0 with kFailure for other plugs.
    unsigned int logicalIndex(MStatus* ReturnStatus = NULL) const;
    /// Selects element index of this plug's array attribute, or of the named ancestor.
    MStatus selectAncestorLogicalIndex(unsigned int index, const MObject& attribute = MObject::kNullObj);

private:
    friend struct mayastandin::Access;
    MObject owner;
    MObject attr;
    unsigned int index = 0;
    bool hasIndex = false;
};
