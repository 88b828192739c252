#pragma once
// Stand-in Softimage SDK: the status value that host calls and entry points return.

namespace XSI
{
/// Outcome of a call; code 0 is success.
class CStatus
{
public:
    enum Code
    {
        OK = 0,
        Fail = 1, ///< the host refused the call (for example on an invalid object)
    };

    CStatus(Code code = OK) : m_code(code) {}

    Code GetCode() const { return m_code; }
    bool Succeeded() const { return m_code == OK; }

private:
    Code m_code;
};
} // namespace XSI
