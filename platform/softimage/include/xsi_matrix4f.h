#pragma once
// Stand-in Softimage SDK: a 4 x 4 single-precision matrix.

namespace XSI
{
namespace MATH
{
/// 4 x 4 matrix of floats; a new matrix is all zeros.
class CMatrix4f
{
public:
    CMatrix4f() = default;

    void SetIdentity();
    /// Element at row and column 0 to 3; 0 for any other index.
    float GetValue(short row, short column) const;

    friend bool operator==(const CMatrix4f& a, const CMatrix4f& b);
    friend bool operator!=(const CMatrix4f& a, const CMatrix4f& b) { return !(a == b); }

private:
    float m_values[4][4] = {};
};
} // namespace MATH
} // namespace XSI
