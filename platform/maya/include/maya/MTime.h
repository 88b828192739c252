#pragma once

#include <maya/MTypes.h>

/// A point in time, kept in seconds.
class KMAYA_API MTime
{
public:
    enum Unit
    {
        kInvalid = 0,
        kHours = 1,
        kMinutes = 2,
        kSeconds = 3,
        kMilliseconds = 4,
    };

    MTime() = default;
    /// Units other than those declared here count as seconds.
    MTime(double value, Unit unitSystem);

    /// The time expressed in the given unit.
    double as(Unit otherUnit) const;

private:
    double seconds = 0.0;
};
