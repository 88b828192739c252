#include "DescriptorStream.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/types.h>
#include <unistd.h>

#include <OpenEXR/IexBaseExc.h>

#include "Interruption.h"

DescriptorStream::DescriptorStream(int descriptor, const char fileName[])
    : Imf::OStream(fileName), descriptor(descriptor)
{
}

void DescriptorStream::fail(const std::string& message)
{
    if (firstFailure.empty())
        firstFailure = message;
    throw Iex::BaseExc(message);
}

void DescriptorStream::failWithErrno(int code)
{
    const std::string message = std::string(fileName()) + ": " + std::strerror(code);
    if (firstFailure.empty())
        firstFailure = message;
    throw Iex::ErrnoExc(message);
}

void DescriptorStream::write(const char c[], int n)
{
    // Ends the library's writing at its next write once the run is interrupted,
    // so that a large map is abandoned within one block of rows.
    if (interruption() != 0)
        fail("the run was interrupted");
    size_t left = n > 0 ? size_t(n) : 0;
    while (left > 0)
    {
        const ssize_t written = ::write(descriptor, c, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            failWithErrno(errno);
        }
        if (written == 0) // no progress and no error: treat as a full device rather than loop
            failWithErrno(ENOSPC);
        c += written;
        left -= size_t(written);
    }
}

uint64_t DescriptorStream::tellp()
{
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (position < 0)
        failWithErrno(errno);
    return uint64_t(position);
}

void DescriptorStream::seekp(uint64_t pos)
{
    if (pos > uint64_t(std::numeric_limits<off_t>::max()))
        failWithErrno(EOVERFLOW);
    if (lseek(descriptor, off_t(pos), SEEK_SET) < 0)
        failWithErrno(errno);
}
