/*
 * Converts text between narrow and wide form and joins it.
 */
#include <xsi_string.h>

namespace XSI
{
CString::CString(const wchar_t* text)
{
    if (text != nullptr)
        m_text = text;
}

CString::CString(const char* text)
{
    if (text == nullptr)
        return;
    // Through unsigned char, so bytes above 127 widen to U+0080..U+00FF, not to negative values.
    for (const char* c = text; *c != '\0'; ++c)
        m_text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
}

const char* CString::GetAsciiString() const
{
    // The copy is rebuilt on each call, so this const method writes to the mutable m_ascii.
    m_ascii.clear();
    m_ascii.reserve(m_text.size());
    // Gives one character per wchar_t; a byte 0xE9 widened by the constructor comes back as '?',
    // and so does a negative wchar_t, which becomes a large unsigned value.
    for (wchar_t c : m_text)
        m_ascii.push_back(static_cast<unsigned long>(c) < 128 ? static_cast<char>(c) : '?');
    return m_ascii.c_str();
}

CString& CString::operator+=(const CString& in_str)
{
    m_text += in_str.m_text;
    return *this;
}

CString CString::operator+(const CString& in_str) const
{
    CString joined = *this;
    joined += in_str;
    return joined;
}
} // namespace XSI
