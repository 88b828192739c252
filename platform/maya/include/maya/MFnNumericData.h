/*
 * Supplies the value-type enumerators that MFnNumericAttribute::create takes as its unitType.
 */
#pragma once

#include <maya/MFnData.h>
#include <maya/MTypes.h>

/// Numeric value types of attributes.
class KMAYA_API MFnNumericData : public MFnData
{
public:
    enum Type
    {
        kInvalid = 0,
        kBoolean = 1,
        kByte = 2,
        kChar = 3,
        kShort = 4,
        k2Short = 5,
        k3Short = 6,
        kLong = 7,
        // Same value as kLong, so a switch with a case for each does not compile.
        kInt = kLong,
        k2Long = 8,
        k2Int = k2Long,
        k3Long = 9,
        k3Int = k3Long,
        kFloat = 10,
        k2Float = 11,
        k3Float = 12,
        kDouble = 13,
    };
};
