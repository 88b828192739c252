#pragma once

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "mayastandin/CheckedIndex.h"
#include "mayastandin/GrowableArray.h"

/// Growable array of MColor; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MColorArray : private mayastandin::GrowableArray<MColor>
{
public:
    MColorArray() = default;
    MColorArray(unsigned int initialSize, const MColor& initialValue) : GrowableArray(initialSize, initialValue) {}

    const MColor& operator[](unsigned int index) const
    {
        return items[mayastandin::checkedIndex("MColorArray", index, length())];
    }
    MColor& operator[](unsigned int index) { return items[mayastandin::checkedIndex("MColorArray", index, length())]; }
    using GrowableArray::clear;
    using GrowableArray::length;
    using GrowableArray::setLength;

    /// Sets element index, which must lie inside the array; distinct indices may be set from different threads.
    MStatus set(unsigned int index, float r, float g, float b, float a = 1)
    {
        items[mayastandin::checkedIndex("MColorArray", index, length())] = MColor(r, g, b, a);
        return MStatus::kSuccess;
    }
};
