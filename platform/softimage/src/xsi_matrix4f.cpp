/*
 * Fills, reads and compares a four-by-four float matrix.
 */
#include <xsi_matrix4f.h>

namespace XSI
{
namespace MATH
{
CMatrix4f& CMatrix4f::SetIdentity()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_values[row][column] = row == column ? 1.0f : 0.0f;
    return *this;
}

float CMatrix4f::GetValue(short row, short column) const
{
    // Indices run from 0 to 3; one outside gives 0.0f, which a caller cannot tell from a stored
    // zero.
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return 0.0f;
    return m_values[row][column];
}

// Exact comparison without tolerance; a NaN element makes a matrix unequal even to itself.
bool CMatrix4f::operator==(const CMatrix4f& in_matrix) const
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (m_values[row][column] != in_matrix.m_values[row][column])
                return false;
    return true;
}
} // namespace MATH
} // namespace XSI
