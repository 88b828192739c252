#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates and edits numeric attributes; limits are kept as doubles.
class KMAYA_API MFnNumericAttribute : public MFnAttribute
{
public:
    /// New numeric attribute, attached to this set.
    MObject create(const MString& longName, const MString& shortName, MFnNumericData::Type type,
                   double defaultValue = 0.0, MStatus* status = nullptr);
    MStatus setMin(double value);
    MStatus setMax(double value);
    MStatus setSoftMin(double value);
    MStatus setSoftMax(double value);
};
