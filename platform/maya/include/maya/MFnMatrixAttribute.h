#pragma once

#include <cstddef>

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
        kFloat = 0,
        kDouble = 1,
    };

    MFnMatrixAttribute() = default;

    /// New matrix attribute, attached to this set.
    MObject create(const MString& fullName, const MString& briefName, Type matrixType = kDouble,
                   MStatus* ReturnStatus = NULL);
};
