#include <xsi_value.h>

namespace XSI
{
CValue::operator CRef() const
{
    return held<CRef>();
}
} // namespace XSI
