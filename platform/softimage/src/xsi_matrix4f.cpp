#include <xsi_matrix4f.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// The host does not check in its release builds, so a read outside the matrix
// would go unseen; the stand-in ends the process on it instead.
short checkedIndex(short index)
{
    if (index < 0 || index > 3)
    {
        std::fprintf(stderr, "CMatrix4f: index %d out of range for length 4\n", index);
        std::fflush(stderr);
        std::abort();
    }
    return index;
}
} // namespace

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
    return m_values[checkedIndex(row)][checkedIndex(column)];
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
