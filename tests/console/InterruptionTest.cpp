// The interruption record and the partial file that a second interruption
// removes. Each case runs in a child process, which keeps the handlers and the
// record out of the test process.

#include "Interruption.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FrameMaps.h"
#include "MapReader.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace
{
// The folder belongs to the test process and outlives the child, so the parent can inspect what
// the child left behind after it ended.
class Interruption : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        folder = temp.path();
    }

    // Names that begin with a dot are listed too, which matters because partial files have such
    // names.
    std::vector<std::string> filesLeft() const { return kelvanetest::filesBelow(folder); }

    const kelvanetest::TempFolder temp{"kelvane-interruption"};
    std::string folder;
};

// Uses lstat, so a symbolic link counts as existing even if its target is gone. Any error counts
// as absent.
bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the function returns.
void makeFile(const std::string& path, const char* text)
{
    std::ofstream(path) << text;
}
} // namespace

TEST_F(Interruption, SecondSignalRemovesTheOpenPartialFileAndEndsWithTheFirstSignalsStatus)
{
    // Mixed pairs show whose status wins: SIGTERM followed by SIGINT must give 128 + 15 = 143, not
    // 130.
    const std::pair<int, int> cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGINT}, {SIGHUP, SIGTERM}};
    for (const auto& [first, second] : cases)
    {
        SCOPED_TRACE(std::string(interruptionName(first)) + " then " + interruptionName(second));
        // C++17 does not let a lambda capture structured bindings directly, hence the copies under
        // the same names.
        const int status = inChild([&, first = first, second = second] {
            recordInterruptions();
            std::string name = folder + "/.kelvane-XXXXXX";
            // Replaces the X's in name with the characters drawn, so name afterwards holds the
            // path of the file just made.
            const int descriptor = createPartialFile(name);
            CHILD_CHECK(descriptor >= 0);
            CHILD_CHECK(name != folder + "/.kelvane-XXXXXX" && exists(name));
            CHILD_CHECK(interruption() == 0);
            raise(first);
            // The first only sets the record: the file stays for the writer to remove.
            CHILD_CHECK(interruption() == first);
            CHILD_CHECK(exists(name));
            raise(second);
            // None of the expected statuses (129, 130 and 143) equals 99, so a handler that
            // returned is recognised.
            return 99; // the second must not return
        });
        EXPECT_EQ(status, 128 + first);
        EXPECT_TRUE(filesLeft().empty());
    }
}

TEST_F(Interruption, SecondSignalLeavesNamesThatAreNoLongerPartialFilesAlone)
{
    // After a rename or a removal the old name is free and may be another
    // run's partial file by the time the signal comes.
    for (const bool renamed : {true, false})
    {
        SCOPED_TRACE(renamed ? "renamed" : "removed");
        // Empties the folder between the two rounds, as the file counts below assume a clean
        // start.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const int status = inChild([&] {
            recordInterruptions();
            std::string name = folder + "/.kelvane-XXXXXX";
            CHILD_CHECK(createPartialFile(name) >= 0);
            if (renamed)
                CHILD_CHECK(renamePartialFile(folder + "/map.exr") == 0);
            else
                CHILD_CHECK(removePartialFile() == 0);
            CHILD_CHECK(!exists(name));
            // Puts a foreign file under the old name. If the handler still remembered that name,
            // the second signal would delete this file.
            makeFile(name, "another run");
            std::string left;
            int error = 0;
            CHILD_CHECK(!partialFileLeft(left, error));
            raise(SIGINT);
            raise(SIGTERM);
            return 99;
        });
        EXPECT_EQ(status, 128 + SIGINT);
        // After a rename both the map and the foreign file remain; after a removal only the
        // foreign file does.
        EXPECT_EQ(filesLeft().size(), renamed ? 2u : 1u);
        EXPECT_EQ(exists(folder + "/map.exr"), renamed);
    }
}

TEST_F(Interruption, PartialFileNameBeyondTheBufferIsRefused)
{
    std::string name = folder + "/" + std::string(PATH_MAX, 'n') + ".kelvane-XXXXXX";
    // Cleared so that the value checked below can only come from this call.
    errno = 0;
    EXPECT_EQ(createPartialFile(name), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    // Zero also means that there was nothing to remove.
    EXPECT_EQ(removePartialFile(), 0) << "nothing was published";
    EXPECT_TRUE(filesLeft().empty());
}

TEST_F(Interruption, PartialFilesTakeFreshNamesOfTheShortForm)
{
    // Each a new file of its own: six letters or digits drawn afresh, and a
    // template without them refused before anything is made.
    const int status = inChild([&] {
        std::set<std::string> names;
        const std::string prefix = folder + "/.kelvane-";
        const std::regex drawn("[A-Za-z0-9]{6}");
        for (int k = 0; k < 50; ++k)
        {
            std::string name = folder + "/.kelvane-XXXXXX";
            const int descriptor = createPartialFile(name);
            CHILD_CHECK(descriptor >= 0);
            // The descriptor is the caller's to close. The rename below works from the recorded
            // name and does not need it open.
            close(descriptor);
            CHILD_CHECK(name.compare(0, prefix.size(), prefix) == 0 &&
                        std::regex_match(name.substr(prefix.size()), drawn));
            // insert reports false for a name seen before, so a repeated draw fails here.
            CHILD_CHECK(names.insert(name).second);
            // Moving the file away frees its name, so a repeated draw would not be stopped by an
            // existing file and would reach the check above. It also ends this partial file before
            // the next is created.
            CHILD_CHECK(renamePartialFile(name + ".kept") == 0);
        }
        // Only five X's, one fewer than needed. The refusal creates nothing, so the parent still
        // counts 50 files.
        std::string name = folder + "/.kelvane-XXXXX";
        errno = 0;
        CHILD_CHECK(createPartialFile(name) == -1 && errno == EINVAL);
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(filesLeft().size(), 50u);
}

namespace
{
// Draws "AAAAAA" first and "BBBBBB" after it, or "AAAAAA" every time while everyDrawTaken is set.
bool everyDrawTaken = false;
// Counts the draws. Both variables are set in the child, so the parent's copies do not change.
int draws = 0;
void drawTakenNameFirst(std::string& name)
{
    // The increment stands first so that it runs on each call. With the operands swapped,
    // everyDrawTaken would short-circuit it and the count would stay at 0.
    name.replace(name.size() - 6, 6, draws++ == 0 || everyDrawTaken ? "AAAAAA" : "BBBBBB");
}
} // namespace

TEST_F(Interruption, PartialFileNeverTakesAnExistingFile)
{
    // Another run's partial file, or a user's, under the name drawn: it stays as
    // it is, and a fresh draw gives the file its own name.
    for (const bool taken : {false, true})
    {
        SCOPED_TRACE(taken ? "every draw taken" : "the first draw taken");
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string existing = folder + "/.kelvane-AAAAAA";
        makeFile(existing, "another run's map");
        const int status = inChild([&] {
            everyDrawTaken = taken;
            draws = 0;
            std::string name = folder + "/.kelvane-XXXXXX";
            errno = 0;
            const int descriptor = createPartialFile(name, drawTakenNameFirst);
            if (taken)
            {
                CHILD_CHECK(descriptor == -1 && errno == EEXIST);
                // Creation gives up after 100 taken names instead of trying forever.
                CHILD_CHECK(draws == 100);
                // After giving up, no name may be on record; otherwise this call could delete the
                // other run's file.
                CHILD_CHECK(removePartialFile() == 0);
                return 0;
            }
            CHILD_CHECK(descriptor >= 0);
            CHILD_CHECK(name == folder + "/.kelvane-BBBBBB");
            CHILD_CHECK(write(descriptor, "new", 3) == 3);
            close(descriptor);
            // Removes only the new file, which leaves the existing one as the folder's sole entry.
            CHILD_CHECK(removePartialFile() == 0);
            return 0;
        });
        EXPECT_EQ(status, 0);
        std::ifstream in(existing);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "another run's map");
        EXPECT_EQ(filesLeft(), std::vector<std::string>{".kelvane-AAAAAA"});
    }
}

TEST_F(Interruption, PartialFileThatCannotBeRemovedIsReported)
{
    // Root may remove files from any folder: the child drops to nobody.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const int status = inChild([&] {
        // The group has to be changed first: once the user id is no longer root's, the process may
        // not change its group. Status 77 tells the parent that the switch failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 77;
        const std::string locked = folder + "/locked";
        // Made after the switch of user, so the child owns this folder and may change its mode.
        CHILD_CHECK(mkdir(locked.c_str(), 0777) == 0);
        std::string name = locked + "/.kelvane-XXXXXX";
        CHILD_CHECK(createPartialFile(name) >= 0);
        // Deleting a file needs write permission on its folder, not on the file, so removal now
        // fails with EACCES.
        CHILD_CHECK(chmod(locked.c_str(), 0555) == 0);
        CHILD_CHECK(removePartialFile() == EACCES);
        std::string left;
        int error = 0;
        // A failed removal keeps both the name and the error number for a later report.
        CHILD_CHECK(partialFileLeft(left, error));
        CHILD_CHECK(left == name && error == EACCES);
        CHILD_CHECK(exists(name));
        // Gives write permission back so that the folder can be emptied afterwards.
        chmod(locked.c_str(), 0777);
        return 0;
    });
    // Skipping has to happen in the parent, because the child can pass on nothing but its exit
    // status.
    if (status == 77)
        GTEST_SKIP() << "running as root, and nobody's user id cannot be taken";
    EXPECT_EQ(status, 0);
}

TEST_F(Interruption, RecordedSignalAbandonsTheMapBeingWrittenAndKeepsTheEarlierOne)
{
    const std::string path = folder + "/map.exr";
    const int status = inChild([&] {
        recordInterruptions();
        std::vector<float> one(64 * 64, 1.0f), two(64 * 64, 2.0f);
        std::string error;
        CHILD_CHECK(writeExrImage(path, one.data(), one.data(), one.data(), one.data(), 64, 64, error));
        // The handler only records the signal and returns. The record stays set, so the next write
        // has to fail.
        raise(SIGHUP);
        CHILD_CHECK(!writeExrImage(path, two.data(), two.data(), two.data(), two.data(), 64, 64, error));
        CHILD_CHECK(error == path + ": error writing OpenEXR map: the run was interrupted");
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"map.exr"});
    // Both maps have the same size, so only the sample values show that the earlier one survived.
    EXPECT_EQ(readMap(path).g, std::vector<float>(64 * 64, 1.0f));
}
