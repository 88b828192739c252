#pragma once
// Stand-in Softimage SDK: the layout of a property page, built by calls in order.

#include <xsi_ppgitem.h>
#include <xsi_ref.h>
#include <xsi_string.h>

namespace XSI
{
/// Tabs, groups and items in the order they are added.
class PPGLayout : public CBase
{
public:
    PPGLayout() = default;
    explicit PPGLayout(const CRef& ref);

    /// Starts a tab; what follows belongs to it until the next tab.
    PPGItem AddTab(const CString& label);
    /// Opens a group inside the current tab; width 0 leaves it to the host.
    PPGItem AddGroup(const CString& label, bool border, long width);
    /// Empty label and control type leave both to the host.
    PPGItem AddItem(const CString& parameterName, const CString& label, const CString& controlType);
    PPGItem EndGroup();
};
} // namespace XSI
