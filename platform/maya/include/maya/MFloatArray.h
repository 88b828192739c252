#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "mayastandin/CheckedIndex.h"
#include "mayastandin/GrowableArray.h"

/// Growable array of float; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MFloatArray : private mayastandin::GrowableArray<float>
{
public:
    MFloatArray() = default;
    MFloatArray(unsigned int initialSize, float initialValue = 0) : GrowableArray(initialSize, initialValue) {}

    float operator[](unsigned int index) const
    {
        return items[mayastandin::checkedIndex("MFloatArray", index, length())];
    }
    float& operator[](unsigned int index) { return items[mayastandin::checkedIndex("MFloatArray", index, length())]; }
    using GrowableArray::clear;
    using GrowableArray::length;
    using GrowableArray::setLength;
};
