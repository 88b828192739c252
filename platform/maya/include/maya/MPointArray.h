#pragma once

#include <maya/MGrowableArray.h>
#include <maya/MPoint.h>
#include <maya/MTypes.h>

/// Growable array of MPoint; setLength keeps existing elements and value-initialises new ones.
class KMAYA_API MPointArray : public MGrowableArray<MPoint>
{
public:
    using MGrowableArray::MGrowableArray;
};
