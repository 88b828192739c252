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

std::string CString::GetAsciiString() const
{
    std::string narrow;
    narrow.reserve(m_text.size());
    for (wchar_t c : m_text)
        narrow.push_back(static_cast<unsigned long>(c) < 128 ? static_cast<char>(c) : '?');
    return narrow;
}

CString& CString::operator+=(const CString& tail)
{
    m_text += tail.m_text;
    return *this;
}

CString operator+(const CString& head, const CString& tail)
{
    CString joined = head;
    joined += tail;
    return joined;
}
} // namespace XSI
