#pragma once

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
        kTime = 3,
    };

    /// New unit attribute, attached to this set; a time default is in seconds.
    MObject create(const MString& longName, const MString& shortName, Type type, double defaultValue = 0.0,
                   MStatus* status = nullptr);
};
