#pragma once

#include <maya/MTypes.h>

/// 4 x 4 double matrix, row-major; points multiply from the left, so row 3 is the translation.
class KMAYA_API MMatrix
{
public:
    /// The identity.
    MMatrix();
    MMatrix(const double m[4][4]);

    double* operator[](unsigned int row) { return matrix[row]; }
    const double* operator[](unsigned int row) const { return matrix[row]; }
    double operator()(unsigned int row, unsigned int column) const { return matrix[row][column]; }
    bool operator==(const MMatrix& other) const;

    double matrix[4][4];
};
