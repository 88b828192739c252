#pragma once

#include <maya/MTypes.h>

class MPoint;

/// Direction or offset of three doubles.
class KMAYA_API MVector
{
public:
    MVector() = default;
    /// The x, y, z of a point (its w is not used).
    MVector(const MPoint& src);
    MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
