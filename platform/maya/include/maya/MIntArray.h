#pragma once

#include <maya/MGrowableArray.h>
#include <maya/MTypes.h>

/// Growable array of int; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MIntArray : public MGrowableArray<int>
{
public:
    using MGrowableArray::MGrowableArray;
};
