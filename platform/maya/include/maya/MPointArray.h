#pragma once

#include <vector>

#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Growable array of MPoint; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MPointArray
{
public:
    MPointArray() = default;
    MPointArray(unsigned int length, const MPoint& value) : items(length, value) {}

    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    MStatus setLength(unsigned int length)
    {
        items.resize(length);
        return MStatus::kSuccess;
    }
    const MPoint& operator[](unsigned int index) const { return items[index]; }
    MPoint& operator[](unsigned int index) { return items[index]; }
    MStatus append(const MPoint& value)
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
    std::vector<MPoint> items;
};
