#pragma once

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "mayastandin/GrowableArray.h"

/// Growable array of MColor; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MColorArray : private mayastandin::GrowableArray<MColor>
{
public:
    MColorArray() = default;
    MColorArray(unsigned int initialSize, const MColor& initialValue) : GrowableArray(initialSize, initialValue) {}

    const MColor& operator[](unsigned int index) const { return items[index]; }
    MColor& operator[](unsigned int index) { return items[index]; }
    using GrowableArray::clear;
    using GrowableArray::length;
    using GrowableArray::setLength;

    /// Sets element index; distinct indices may be set from different threads.
    MStatus set(unsigned int index, float r, float g, float b, float a = 1)
    {
        if (index >= items.size())
            return MStatus::kFailure;
        items[index] = MColor(r, g, b, a);
        return MStatus::kSuccess;
    }
};
