#include <xsi_matrix4f.h>

namespace XSI
{
namespace MATH
{
void CMatrix4f::SetIdentity()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_values[row][column] = row == column ? 1.0f : 0.0f;
}

float CMatrix4f::GetValue(short row, short column) const
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return 0.0f;
    return m_values[row][column];
}

bool operator==(const CMatrix4f& a, const CMatrix4f& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (a.m_values[row][column] != b.m_values[row][column])
                return false;
    return true;
}
} // namespace MATH
} // namespace XSI
