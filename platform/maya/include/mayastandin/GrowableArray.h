#pragma once
// Stand-in layer only: the element storage behind the host's array classes,
// which take from it exactly the members the host API declares.

#include <vector>

#include <maya/MStatus.h>

namespace mayastandin
{

/// Growable array of T; setLength keeps existing elements and value-initialises new ones.
template <typename T>
class GrowableArray
{
protected:
    GrowableArray() = default;
    GrowableArray(unsigned int length, const T& value) : items(length, value) {}

    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    MStatus setLength(unsigned int length)
    {
        items.resize(length);
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        items.clear();
        return MStatus::kSuccess;
    }

    std::vector<T> items;
};

} // namespace mayastandin
