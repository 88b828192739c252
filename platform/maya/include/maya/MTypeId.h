/*
 * Wraps a node type's number for registration and comparison by value; a plain unsigned int
 * converts to it implicitly.
 */
#pragma once

#include <cstddef>

#include <maya/MTypes.h>

/// Unique 32-bit identifier of a node type.
class KMAYA_API MTypeId
{
public:
    MTypeId(unsigned int id) : value(id) {}

    unsigned int id(MStatus* ReturnStatus = NULL) const;
    bool operator==(const MTypeId& rhs) const { return value == rhs.value; }
    bool operator!=(const MTypeId& rhs) const { return value != rhs.value; }

private:
    unsigned int value;
};
