#pragma once

#include <maya/MString.h>
#include <maya/MTypes.h>

/// Messages shown to the user.
class KMAYA_API MGlobal
{
public:
    /// Shows an information line; safe from any thread.
    static void displayInfo(const MString& theMessage);
    /// Shows an error line; safe from any thread.
    static void displayError(const MString& theMessage);
};
