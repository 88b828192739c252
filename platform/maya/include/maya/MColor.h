/*
 * Holds one colour as plain public floats; the default is opaque black, and == compares all four
 * exactly, with no tolerance.
 */
#pragma once

#include <maya/MTypes.h>

/// RGBA colour of four floats, unclamped.
class KMAYA_API MColor
{
public:
    MColor() = default;
    MColor(float rr, float gg, float bb = 0.0, float aa = 1.0) : r(rr), g(gg), b(bb), a(aa) {}

    bool operator==(const MColor& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};
