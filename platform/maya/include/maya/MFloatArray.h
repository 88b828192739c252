#pragma once

#include <vector>


#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Growable array of float; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MFloatArray
{
public:
    MFloatArray() = default;
    MFloatArray(unsigned int length, const float& value) : items(length, value) {}

    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    MStatus setLength(unsigned int length)
    {
        items.resize(length);
        return MStatus::kSuccess;
    }
    const float& operator[](unsigned int index) const { return items[index]; }
    float& operator[](unsigned int index) { return items[index]; }
    MStatus append(const float& value)
    {
        items.push_back(value);
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        items.clear();
        return MStatus::kSuccess;
    }

private:
    std::vector<float> items;
};
