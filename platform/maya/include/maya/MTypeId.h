#pragma once

#include <maya/MTypes.h>

/// Unique 32-bit identifier of a node type.
class KMAYA_API MTypeId
{
public:
    MTypeId(unsigned int id) : value(id) {}

    unsigned int id() const { return value; }
    bool operator==(const MTypeId& other) const { return value == other.value; }
    bool operator!=(const MTypeId& other) const { return value != other.value; }

private:
    unsigned int value;
};
