/*
 * Wraps a std::string so that text can be built, joined and compared with either another MString
 * or a C string, a null C string counting as empty text.
 */
#pragma once

#include <string>

#include <maya/MTypes.h>

/// Host text: a byte string of any length.
class KMAYA_API MString
{
public:
    MString() = default;
    MString(const char* charString) : value(charString ? charString : "") {}

    /// Zero-terminated bytes, valid while the string lives unchanged.
    const char* asChar() const { return value.c_str(); }
    // Counts bytes, not characters, so a two-byte UTF-8 letter adds 2.
    unsigned int length() const { return static_cast<unsigned int>(value.size()); }

    MString& operator+=(const MString& other)
    {
        value += other.value;
        return *this;
    }
    MString& operator+=(const char* other)
    {
        // The conditional is evaluated before the append, so null adds nothing.
        value += other ? other : "";
        return *this;
    }
    // Appends to a copy, leaving both operands unchanged.
    MString operator+(const MString& other) const { return MString(*this) += other; }
    MString operator+(const char* other) const { return MString(*this) += other; }
    friend MString operator+(const char* left, const MString& right) { return MString(left) += right; }

    bool operator==(const MString& other) const { return value == other.value; }
    // Null equals an empty string here, matching the constructor.
    bool operator==(const char* other) const { return value == (other ? other : ""); }
    bool operator!=(const MString& other) const { return value != other.value; }
    bool operator!=(const char* other) const { return !(*this == other); }

private:
    std::string value;
};
