#pragma once

#include <cstddef>

#include <maya/MFnAttribute.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates attributes that hold a value with a unit.
class KMAYA_API MFnUnitAttribute : public MFnAttribute
{
public:
    enum Type
    {
        kInvalid = 0,
        kAngle = 1,
        kDistance = 2,
        kTime = 3,
        kLast = 4,
    };

    MFnUnitAttribute() = default;

    /// New unit attribute, attached to this set; a time default is in seconds.
    MObject create(const MString& fullName, const MString& briefName, Type unitType, double defaultValue = 0.0,
                   MStatus* ReturnStatus = NULL);
};
