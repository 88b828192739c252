/*
 * Exercises a stream that writes to an already open file descriptor: its position, a write cut off
 * by a size limit, a run interrupted by a signal, and the errors it reports. The fixture opens a
 * fresh file for each test, and the results are read back by path instead of through the stream.
 * Tests that change signal handling or process limits do so in a child process, which uses the
 * inherited descriptor; the parent then checks the child's status and the bytes that reached the
 * file.
 */
#include "DescriptorStream.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <OpenEXR/IexBaseExc.h>

#include "ChildProcess.h"
#include "Interruption.h"
#include "TempFolder.h"

namespace
{
class DescriptorStreamFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        path = temp.path() + "/stream";
        descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
    }
    void TearDown() override { close(descriptor); }

    // Opens the file a second time by path, so reading it does not move the offset of the
    // descriptor under test.
    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const kelvanetest::TempFolder temp{"kelvane-stream"};
    std::string path;
    // Stays -1 when SetUp stops early. TearDown runs even then, and close(-1) merely fails with
    // EBADF.
    int descriptor = -1;
};
} // namespace

TEST_F(DescriptorStreamFile, WritesSeeksAndTellsThroughTheDescriptor)
{
    DescriptorStream stream(descriptor, path.c_str());
    EXPECT_EQ(stream.tellp(), 0u);
    stream.write("abcdef", 6);
    EXPECT_EQ(stream.tellp(), 6u);
    stream.seekp(2);
    stream.write("XY", 2);
    EXPECT_EQ(stream.tellp(), 4u);
    // An empty write must not move the position: "XY" at 2 replaced c and d and ended at 4, where
    // the descriptor must still be.
    stream.write("", 0);
    EXPECT_EQ(contents(), "abXYef");
    EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), 4) << "the stream moves the descriptor itself";
    EXPECT_EQ(stream.failure(), "");
}

TEST_F(DescriptorStreamFile, ShortWriteIsResumedAndItsErrorNamesTheFile)
{
    // Beyond the file-size limit the write that crosses it stores what fits and
    // returns short; the rest then fails with EFBIG.
    const int status = inChild([&] {
        // The default action of SIGXFSZ ends the process; with the signal ignored, write reports
        // EFBIG instead.
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {100, 100};
        CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        DescriptorStream stream(descriptor, path.c_str());
        // The first 60 bytes fit. Of the second 60 only 40 do, so the position ends at 100 and the
        // other 20 meet the error.
        const std::string data(60, 'd');
        stream.write(data.c_str(), 60);
        const std::string expected = path + ": " + std::strerror(EFBIG);
        try
        {
            stream.write(data.c_str(), 60);
            CHILD_CHECK(!"a write beyond the limit fails");
        }
        catch (const Iex::ErrnoExc& exception)
        {
            CHILD_CHECK(exception.what() == expected);
        }
        CHILD_CHECK(stream.failure() == expected);
        CHILD_CHECK(stream.tellp() == 100u);
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents(), std::string(100, 'd'));
}

TEST_F(DescriptorStreamFile, InterruptedRunWritesNothingMore)
{
    const int status = inChild([&] {
        recordInterruptions();
        DescriptorStream stream(descriptor, path.c_str());
        stream.write("ab", 2);
        // The handler installed above returns, so the child goes on to the next write; without it
        // SIGTERM would end the child here.
        raise(SIGTERM);
        try
        {
            stream.write("cd", 2);
            CHILD_CHECK(!"an interrupted run's write fails");
        }
        catch (const Iex::BaseExc& exception)
        {
            CHILD_CHECK(std::string(exception.what()) == "the run was interrupted");
        }
        CHILD_CHECK(stream.failure() == "the run was interrupted");
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents(), "ab");
}

TEST_F(DescriptorStreamFile, FailuresNameTheFileAndTheFirstIsKept)
{
    const std::string badDescriptor = path + ": " + std::strerror(EBADF);
    DescriptorStream closed(-1, path.c_str());
    EXPECT_THROW(closed.write("x", 1), Iex::ErrnoExc);
    EXPECT_EQ(closed.failure(), badDescriptor);
    EXPECT_THROW(closed.tellp(), Iex::ErrnoExc);
    EXPECT_THROW(closed.seekp(0), Iex::ErrnoExc);
    EXPECT_EQ(closed.failure(), badDescriptor);

    DescriptorStream stream(descriptor, path.c_str());
    try
    {
        // The largest unsigned value has no counterpart in a signed 64-bit off_t, where a plain
        // cast would turn it into -1.
        stream.seekp(UINT64_MAX);
        ADD_FAILURE() << "a position beyond off_t is refused";
    }
    catch (const Iex::ErrnoExc& exception)
    {
        EXPECT_EQ(exception.what(), path + ": " + std::strerror(EOVERFLOW));
    }
}
