#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include "mayastandin/CheckedIndex.h"
#include "mayastandin/GrowableArray.h"

/// Array of host texts.
class KMAYA_API MStringArray : private mayastandin::GrowableArray<MString>
{
public:
    MStringArray() = default;

    const MString& operator[](unsigned int index) const
    {
        return items[mayastandin::checkedIndex("MStringArray", index, length())];
    }
    MString& operator[](unsigned int index)
    {
        return items[mayastandin::checkedIndex("MStringArray", index, length())];
    }
    MStatus append(const MString& element)
    {
        items.push_back(element);
        return MStatus::kSuccess;
    }
    using GrowableArray::clear;
    using GrowableArray::length;
    using GrowableArray::setLength;
};
