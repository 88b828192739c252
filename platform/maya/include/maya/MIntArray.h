#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "mayastandin/CheckedIndex.h"
#include "mayastandin/GrowableArray.h"

/// Growable array of int; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MIntArray : private mayastandin::GrowableArray<int>
{
public:
    MIntArray() = default;
    MIntArray(unsigned int initialSize, int initialValue = 0) : GrowableArray(initialSize, initialValue) {}

    int operator[](unsigned int index) const { return items[mayastandin::checkedIndex("MIntArray", index, length())]; }
    int& operator[](unsigned int index) { return items[mayastandin::checkedIndex("MIntArray", index, length())]; }
    using GrowableArray::clear;
    using GrowableArray::length;
    using GrowableArray::setLength;
};
