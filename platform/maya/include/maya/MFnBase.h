#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Base of the function sets: operations on the object a set is attached to.
class KMAYA_API MFnBase
{
public:
    MFnBase() = default;
    virtual ~MFnBase();

    /// The attached object (null when none).
    MObject object() const { return attached; }

protected:
    MObject attached;
};
