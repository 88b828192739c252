#pragma once

#include <maya/MFnBase.h>
#include <maya/MTypes.h>

/// Kinds of data object that typed attributes hold.
class KMAYA_API MFnData : public MFnBase
{
public:
    enum Type
    {
        kInvalid = 0,
        kNumeric = 1,
        kPlugin = 2,
        kPluginGeometry = 3,
        kString = 4,
    };
};
