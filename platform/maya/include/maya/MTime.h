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
    /// A value in unitSystem (the user-interface unit when none is given).
    MTime(double value, Unit unitSystem = uiUnit());

    /// The time expressed in the given unit.
    double as(Unit otherUnit) const;

    /// The unit the host's user interface shows times in; seconds here.
    static Unit uiUnit();

private:
    double seconds = 0.0;
};
