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
        kInvalidParameter = 3,
        kUnknownParameter = 5,
        kNotFound = 7,
    };

    MStatus() = default;
    MStatus(MStatusCode code) : code(code) {}
    /// A status carrying the host's own error text (what errorString returns).
    MStatus(MStatusCode code, const MString& text) : code(code), text(text) {}

    MStatusCode statusCode() const { return code; }
    bool error() const { return code != kSuccess; }
    explicit operator bool() const { return code == kSuccess; }
    bool operator==(const MStatus& other) const { return code == other.code; }
    bool operator==(MStatusCode other) const { return code == other; }
    bool operator!=(const MStatus& other) const { return code != other.code; }
    bool operator!=(MStatusCode other) const { return code != other; }

    /// The host's description of the failure; a generic text when none was given.
    MString errorString() const;

private:
    MStatusCode code = kSuccess;
    MString text;
};
