#pragma once
// Stand-in Softimage SDK: one item (here a shader) registered by a plug-in.

#include <xsi_ref.h>

namespace XSI
{
/// Handle to a registered item.
class PluginItem : public CBase
{
public:
    PluginItem() = default;
    explicit PluginItem(const CRef& ref);
};
} // namespace XSI
