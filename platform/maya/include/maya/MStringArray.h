#pragma once

#include <vector>

#include <maya/MString.h>
#include <maya/MTypes.h>

/// Array of host texts.
class KMAYA_API MStringArray
{
public:
    unsigned int length() const { return static_cast<unsigned int>(items.size()); }
    const MString& operator[](unsigned int index) const { return items[index]; }
    MString& operator[](unsigned int index) { return items[index]; }
    void append(const MString& text) { items.push_back(text); }
    void clear() { items.clear(); }

private:
    std::vector<MString> items;
};
