#pragma once
// An OpenEXR output stream over an open file descriptor, so that a map's bytes
// go through the very descriptor that is synced to disk.

#include <cstdint>
#include <string>

#include <OpenEXR/ImfIO.h>

class DescriptorStream : public Imf::OStream
{
public:
    /// Writes through descriptor (not owned; left open) from its current position; fileName names it in errors.
    DescriptorStream(int descriptor, const char fileName[]);

    /// Writes all n bytes, resuming after partial writes and EINTR; throws an Iex exception naming the file and
    /// the system's message on failure, or at once, writing nothing, once the run is interrupted.
    void write(const char c[/*n*/], int n) override;
    /// The position of the descriptor (lseek); throws an Iex exception on failure.
    uint64_t tellp() override;
    /// Moves the descriptor to pos (lseek); throws an Iex exception on failure.
    void seekp(uint64_t pos) override;

    /// The message of the first failure, empty while there was none. The library drops exceptions thrown while it
    /// completes a file, so only this shows them.
    const std::string& failure() const { return firstFailure; }

private:
    [[noreturn]] void fail(const std::string& message);
    [[noreturn]] void failWithErrno(int code);

    int descriptor;
    std::string firstFailure;
};
