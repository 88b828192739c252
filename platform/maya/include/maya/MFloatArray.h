#pragma once

#include <maya/MGrowableArray.h>
#include <maya/MTypes.h>

/// Growable array of float; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MFloatArray : public MGrowableArray<float>
{
public:
    using MGrowableArray::MGrowableArray;
};
