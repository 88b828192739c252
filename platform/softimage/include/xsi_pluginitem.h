#pragma once
// Stand-in Softimage SDK: one item (here a shader) registered by a plug-in.

#include <sicppsdk.h>
#include <xsi_base.h>
#include <xsi_ref.h>

namespace XSI
{
/// Handle to a registered item.
class SICPPSDKDECL PluginItem : public CBase
{
public:
    PluginItem() = default;
    PluginItem(const CRef& in_ref);
};
} // namespace XSI
