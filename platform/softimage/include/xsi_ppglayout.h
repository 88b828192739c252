#pragma once
// Stand-in Softimage SDK: the layout of a property page, built by calls in order.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ppgitem.h>
#include <xsi_ref.h>
#include <xsi_string.h>

namespace XSI
{
/// Tabs, groups and items in the order they are added.
class SICPPSDKDECL PPGLayout : public CBase
{
public:
    PPGLayout() = default;
    PPGLayout(const CRef& in_ref);

    /// Starts a tab; what follows belongs to it until the next tab.
    PPGItem AddTab(const CString& in_label);
    /// Opens a group inside the current tab; width 0 leaves it to the host.
    PPGItem AddGroup(const CString& in_label = CString(), bool in_border = true, LONG in_width = 0);
    /// Empty label and control type leave both to the host.
    PPGItem AddItem(const CString& in_name, const CString& in_label = CString(),
                    const CString& in_uiType = CString());
    PPGItem EndGroup();
};
} // namespace XSI
