#pragma once

#include <cstddef>

#include <maya/MFnData.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates string data objects.
class KMAYA_API MFnStringData : public MFnData
{
public:
    MFnStringData() = default;

    /// New data object holding str, attached to this set.
    MObject create(const MString& str, MStatus* ReturnStatus = NULL);
    MString string(MStatus* ReturnStatus = NULL) const;
};
