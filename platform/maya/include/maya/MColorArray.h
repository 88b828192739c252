#pragma once

#include <vector>

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Growable array of MColor; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MColorArray
{
public:
    MColorArray() = default;
    MColorArray(unsigned int length, const MColor& value) : items(length, value) {}

    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    MStatus setLength(unsigned int length)
    {
        items.resize(length);
        return MStatus::kSuccess;
    }
    const MColor& operator[](unsigned int index) const { return items[index]; }
    MColor& operator[](unsigned int index) { return items[index]; }
    MStatus append(const MColor& value)
    {
        items.push_back(value);
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        items.clear();
        return MStatus::kSuccess;
    }
    /// Sets element index; distinct indices may be set from different threads.
    MStatus set(unsigned int index, float r, float g, float b, float a = 1.0f)
    {
        if (index >= items.size())
            return MStatus::kFailure;
        items[index] = MColor(r, g, b, a);
        return MStatus::kSuccess;
    }

private:
    std::vector<MColor> items;
};
