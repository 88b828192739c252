#pragma once
// Shared declarations of the host layer: the export marker and the coordinate spaces.

// The layer is one shared library; plug-ins built with hidden visibility
// must still see its classes as the host's.
#define KMAYA_API __attribute__((visibility("default")))

/// Coordinate spaces of mesh point access.
class KMAYA_API MSpace
{
public:
    enum Space
    {
        kObject = 2,
    };
};
