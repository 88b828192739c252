#pragma once

#include <maya/MTypes.h>

class MPoint;

/// Direction or offset of three doubles.
class KMAYA_API MVector
{
public:
    MVector() = default;
    MVector(double x, double y, double z) : x(x), y(y), z(z) {}
    /// The x, y, z of a point (its w is not used).
    explicit MVector(const MPoint& point);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
