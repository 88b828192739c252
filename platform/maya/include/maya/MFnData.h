#pragma once

#include <maya/MTypes.h>

/// Kinds of data object that typed attributes hold.
class KMAYA_API MFnData
{
public:
    enum Type
    {
        kString = 4,
    };
};
