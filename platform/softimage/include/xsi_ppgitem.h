#pragma once
// Stand-in Softimage SDK: one entry (tab, group, item) of a property page layout.

#include <xsi_ref.h>

namespace XSI
{
/// Handle to a layout entry.
class PPGItem : public CBase
{
public:
    PPGItem() = default;
    explicit PPGItem(const CRef& ref);
};
} // namespace XSI
