#pragma once

#include <maya/MFnBase.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Flags shared by every kind of attribute; each setter fails on an unattached set.
class KMAYA_API MFnAttribute : public MFnBase
{
public:
    MStatus setKeyable(bool state);
    MStatus setWritable(bool state);
    MStatus setStorable(bool state);
    MStatus setHidden(bool state);
    MStatus setConnectable(bool state);

    MString name() const;
    MString shortName() const;
    bool isKeyable() const;
    bool isWritable() const;
    bool isStorable() const;
    bool isHidden() const;
    bool isConnectable() const;
};
