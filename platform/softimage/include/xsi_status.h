#pragma once
// Stand-in Softimage SDK: the status value that host calls and entry points return.

#include <sicppsdk.h>

namespace XSI
{
/// Outcome of a call; the codes are the COM result values the host uses.
class SICPPSDKDECL CStatus
{
public:
    enum Code
    {
        OK = 0,
        False = 1,
        Fail = 0x80004005, ///< the host refused the call (for example on an invalid object)
    };

    CStatus(Code in_code = OK) : m_code(in_code) {}

    Code GetCode() const { return m_code; }
    bool Succeeded() const { return m_code == OK || m_code == False; }

private:
    Code m_code;
};
} // namespace XSI
