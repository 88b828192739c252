#pragma once

#include <cstddef>

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates attributes that hold a data object.
class KMAYA_API MFnTypedAttribute : public MFnAttribute
{
public:
    MFnTypedAttribute() = default;

    /// New typed attribute, attached to this set; the default data is copied.
    MObject create(const MString& fullName, const MString& briefName, MFnData::Type type,
                   MObject defaultData = MObject::kNullObj, MStatus* ReturnStatus = NULL);
};
