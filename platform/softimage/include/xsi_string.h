#pragma once
// Stand-in Softimage SDK: the host's text type (wide characters).

#include <string>

namespace XSI
{
/// Wide text. Made from wide text, or from narrow text whose bytes are widened one by one.
class CString
{
public:
    CString() = default;
    /// A null pointer gives the empty string.
    CString(const wchar_t* text);
    /// A null pointer gives the empty string; each byte becomes one character (Latin-1).
    CString(const char* text);

    const wchar_t* GetWideString() const { return m_text.c_str(); }
    /// Narrow copy; characters outside ASCII become '?'.
    std::string GetAsciiString() const;
    bool IsEmpty() const { return m_text.empty(); }

    CString& operator+=(const CString& tail);
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_text != b.m_text; }

private:
    std::wstring m_text;
};

CString operator+(const CString& head, const CString& tail);
} // namespace XSI
