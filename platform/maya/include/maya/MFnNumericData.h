#pragma once

#include <maya/MFnData.h>
#include <maya/MTypes.h>

/// Numeric value types of attributes.
class KMAYA_API MFnNumericData
{
public:
    enum Type
    {
        kBoolean = 1,
        kInt = 7,
        kFloat = 10,
    };
};
