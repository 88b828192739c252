#pragma once

#include <maya/MTypes.h>

/// A point in time.
class KMAYA_API MTime
{
public:
    enum Unit
    {
        kSeconds = 3,
    };

    MTime() = default;
    MTime(double value, Unit unit) : seconds(value) { (void)unit; }

    /// The time expressed in the given unit.
    double as(Unit unit) const { (void)unit; return seconds; }

private:
    double seconds = 0.0;
};
