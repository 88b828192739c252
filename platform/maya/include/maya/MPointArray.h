#pragma once

#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "mayastandin/CheckedIndex.h"
#include "mayastandin/GrowableArray.h"

/// Growable array of MPoint; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MPointArray : private mayastandin::GrowableArray<MPoint>
{
public:
    MPointArray() = default;
    MPointArray(unsigned int initialSize, const MPoint& initialValue = MPoint::origin)
        : GrowableArray(initialSize, initialValue)
    {
    }

    const MPoint& operator[](unsigned int index) const
    {
        return items[mayastandin::checkedIndex("MPointArray", index, length())];
    }
    MPoint& operator[](unsigned int index) { return items[mayastandin::checkedIndex("MPointArray", index, length())]; }
    using GrowableArray::clear;
    using GrowableArray::length;
    using GrowableArray::setLength;
};
