#pragma once
// Stand-in Softimage SDK: a 4 x 4 single-precision matrix.

#include <sicppsdk.h>

namespace XSI
{
namespace MATH
{
/// 4 x 4 matrix of floats; a new matrix is all zeros.
class SICPPSDKDECL CMatrix4f
{
public:
    CMatrix4f() = default;

    CMatrix4f& SetIdentity();
    /// Element at row and column 0 to 3; any other index ends the process, naming it.
    float GetValue(short in_sRow, short in_sCol) const;

    bool operator==(const CMatrix4f& in_matrix) const;
    bool operator!=(const CMatrix4f& in_matrix) const { return !(*this == in_matrix); }

private:
    float m_values[4][4] = {};
};
} // namespace MATH
} // namespace XSI
