#pragma once
// Stand-in Softimage SDK: the host's maker of new, free-standing objects.

#include <xsi_ref.h>

namespace XSI
{
/// Obtained from Application::GetFactory.
class Factory : public CBase
{
public:
    Factory() = default;
    explicit Factory(const CRef& ref);

    /// A new, empty set of shader parameter options.
    CRef CreateShaderParamDefOptions() const;
};
} // namespace XSI
