#pragma once

#include <cstddef>

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates and edits numeric attributes; limits are kept as doubles.
class KMAYA_API MFnNumericAttribute : public MFnAttribute
{
public:
    MFnNumericAttribute() = default;

    /// New numeric attribute, attached to this set.
    MObject create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                   double defaultValue = 0, MStatus* ReturnStatus = NULL);
    MStatus setMin(double min1);
    MStatus setMax(double max1);
    MStatus setSoftMin(double min1);
    MStatus setSoftMax(double max1);
};
