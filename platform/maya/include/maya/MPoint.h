/*
 * Transforms and offsets homogeneous points: a matrix product uses all four components, while
 * adding a vector changes x, y and z and leaves w as it was.
 */
#pragma once

#include <maya/MMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

/// Homogeneous point of four doubles.
class KMAYA_API MPoint
{
public:
    MPoint() = default;
    MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0) : x(xx), y(yy), z(zz), w(ww) {}

    /// Row vector times matrix; the result keeps its w (no division).
    MPoint operator*(const MMatrix& right) const
    {
        // w scales the translation row: with row 3 = (10, 0, 0, 1) and the rest identity, (1, 2,
        // 3, 1) becomes (11, 2, 3, 1), but with w = 0 x stays 1.
        return MPoint(x * right.matrix[0][0] + y * right.matrix[1][0] + z * right.matrix[2][0] + w * right.matrix[3][0],
                      x * right.matrix[0][1] + y * right.matrix[1][1] + z * right.matrix[2][1] + w * right.matrix[3][1],
                      x * right.matrix[0][2] + y * right.matrix[1][2] + z * right.matrix[2][2] + w * right.matrix[3][2],
                      x * right.matrix[0][3] + y * right.matrix[1][3] + z * right.matrix[2][3] + w * right.matrix[3][3]);
    }
    MPoint& operator+=(const MVector& offset)
    {
        x += offset.x;
        y += offset.y;
        z += offset.z;
        return *this;
    }
    MPoint operator+(const MVector& offset) const { return MPoint(*this) += offset; }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    /// (0, 0, 0, 1).
    static const MPoint origin;
};

// Defined here because it reads the members of MPoint, which MVector's header only
// forward-declares.
inline MVector::MVector(const MPoint& point) : x(point.x), y(point.y), z(point.z) {}
