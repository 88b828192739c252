#pragma once

#include <maya/MString.h>
#include <maya/MTypes.h>

/// Result of a host operation; converts to true on success.
class KMAYA_API MStatus
{
public:
    enum MStatusCode
    {
        kSuccess = 0,
        kFailure = 1,
        kInsufficientMemory = 2,
        kInvalidParameter = 3,
        kLicenseFailure = 4,
        kUnknownParameter = 5,
        kNotImplemented = 6,
        kNotFound = 7,
        kEndOfFile = 8,
    };

    MStatus() = default;
    MStatus(MStatusCode code) : code(code) {}

    MStatusCode statusCode() const { return code; }
    bool error() const { return code != kSuccess; }
    operator bool() const { return code == kSuccess; }
    bool operator==(const MStatus& other) const { return code == other.code; }
    bool operator==(const MStatusCode other) const { return code == other; }
    bool operator!=(const MStatus& other) const { return code != other.code; }
    bool operator!=(const MStatusCode other) const { return code != other; }

    /// The host's description of the failure; a generic text when none was given.
    MString errorString() const;

private:
    friend struct mayastandin::Access;
    MStatusCode code = kSuccess;
    MString text;
};
