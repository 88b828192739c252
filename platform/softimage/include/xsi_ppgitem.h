#pragma once
// Stand-in Softimage SDK: one entry (tab, group, item) of a property page layout.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>

namespace XSI
{
/// Handle to a layout entry.
class SICPPSDKDECL PPGItem : public CBase
{
public:
    PPGItem() = default;
    PPGItem(const CRef& in_ref);
};
} // namespace XSI
