#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates 4 x 4 matrix attributes; their host default is the identity.
class KMAYA_API MFnMatrixAttribute : public MFnAttribute
{
public:
    enum Type
    {
        kDouble = 1,
    };

    /// New matrix attribute, attached to this set.
    MObject create(const MString& longName, const MString& shortName, Type type = kDouble, MStatus* status = nullptr);
};
