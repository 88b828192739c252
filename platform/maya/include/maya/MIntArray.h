#pragma once

#include <vector>


#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Growable array of int; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MIntArray
{
public:
    MIntArray() = default;
    MIntArray(unsigned int length, const int& value) : items(length, value) {}

    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    MStatus setLength(unsigned int length)
    {
        items.resize(length);
        return MStatus::kSuccess;
    }
    const int& operator[](unsigned int index) const { return items[index]; }
    int& operator[](unsigned int index) { return items[index]; }
    MStatus append(const int& value)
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
    std::vector<int> items;
};
