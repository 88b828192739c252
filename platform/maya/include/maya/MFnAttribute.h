#pragma once

#include <maya/MFnBase.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Flags shared by every kind of attribute; each setter fails on an unattached set.
class KMAYA_API MFnAttribute : public MFnBase
{
public:
    MFnAttribute() = default;

    MStatus setKeyable(bool state);
    MStatus setWritable(bool state);
    MStatus setStorable(bool state);
    MStatus setHidden(bool state);
    MStatus setConnectable(bool state);
};
