#pragma once

#include <cstddef>

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Base of the function sets: operations on the object a set is attached to. Function sets are not copied.
class KMAYA_API MFnBase
{
public:
    virtual ~MFnBase();
    MFnBase(const MFnBase&) = delete;
    MFnBase& operator=(const MFnBase&) = delete;

    /// The attached object (null when none).
    MObject object(MStatus* ReturnStatus = NULL) const;

protected:
    MFnBase() = default;

    MObject attached;
};
