#pragma once

#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Creates string data objects.
class KMAYA_API MFnStringData : public MFnBase
{
public:
    /// New data object holding text, attached to this set.
    MObject create(const MString& text, MStatus* status = nullptr);
    MString string() const;
};
