#pragma once

#include <maya/MColor.h>
#include <maya/MGrowableArray.h>
#include <maya/MTypes.h>

/// Growable array of MColor; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MColorArray : public MGrowableArray<MColor>
{
public:
    using MGrowableArray::MGrowableArray;

    /// Sets element index; distinct indices may be set from different threads.
    MStatus set(unsigned int index, float r, float g, float b, float a = 1.0f)
    {
        if (index >= items.size())
            return MStatus::kFailure;
        items[index] = MColor(r, g, b, a);
        return MStatus::kSuccess;
    }
};
