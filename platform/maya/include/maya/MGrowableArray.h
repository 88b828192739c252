#pragma once
// Stand-in layer only: the element storage shared by the host's array classes.

#include <vector>

#include <maya/MStatus.h>

/// Growable array of T; setLength keeps existing elements and value-initialises new ones.
template <typename T>
class MGrowableArray
{
public:
    MGrowableArray() = default;
    MGrowableArray(unsigned int length, const T& value) : items(length, value) {}

    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    MStatus setLength(unsigned int length)
    {
        items.resize(length);
        return MStatus::kSuccess;
    }
    const T& operator[](unsigned int index) const { return items[index]; }
    T& operator[](unsigned int index) { return items[index]; }
    MStatus append(const T& value)
    {
        items.push_back(value);
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        items.clear();
        return MStatus::kSuccess;
    }

protected:
    std::vector<T> items;
};
