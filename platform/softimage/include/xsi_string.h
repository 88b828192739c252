#pragma once
// Stand-in Softimage SDK: the host's text type (wide characters).

#include <string>

#include <sicppsdk.h>

namespace XSI
{
/// Wide text. Made from wide text, or from narrow text whose bytes are widened one by one.
class SICPPSDKDECL CString
{
public:
    CString() = default;
    /// A null pointer gives the empty string.
    CString(const wchar_t* in_str);
    /// A null pointer gives the empty string; each byte becomes one character (Latin-1).
    CString(const char* in_str);

    const wchar_t* GetWideString() const { return m_text.c_str(); }
    /// Narrow copy, valid until the string next changes; characters outside ASCII become '?'.
    const char* GetAsciiString() const;
    bool IsEmpty() const { return m_text.empty(); }

    CString& operator+=(const CString& in_str);
    CString operator+(const CString& in_str) const;
    bool operator==(const CString& in_str) const { return m_text == in_str.m_text; }
    bool operator!=(const CString& in_str) const { return m_text != in_str.m_text; }

private:
    std::wstring m_text;
    mutable std::string m_ascii; // backs GetAsciiString
};
} // namespace XSI
