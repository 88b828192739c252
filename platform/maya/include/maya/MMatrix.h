#pragma once

#include <maya/MTypes.h>

#include "mayastandin/CheckedIndex.h"

/// 4 x 4 double matrix, row-major; points multiply from the left, so row 3 is the translation.
class KMAYA_API MMatrix
{
public:
    /// The identity.
    MMatrix();
    MMatrix(const double m[4][4]);

    double* operator[](unsigned int row) { return matrix[mayastandin::checkedIndex("MMatrix", row, 4)]; }
    const double* operator[](unsigned int row) const { return matrix[mayastandin::checkedIndex("MMatrix", row, 4)]; }
    double operator()(unsigned int row, unsigned int column) const
    {
        return matrix[mayastandin::checkedIndex("MMatrix", row, 4)][mayastandin::checkedIndex("MMatrix", column, 4)];
    }
    bool operator==(const MMatrix& other) const;

    double matrix[4][4];
};
