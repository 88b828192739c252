/*
 * Redirects the log's output stream to a temporary file, logs through the macro and compares what
 * reads back with the expected text. Stream and reporting level are shared by the whole process,
 * so the fixture saves both before a test and restores them after it. A test whose result depends
 * on the level sets it first. The last test needs no stream and calls the formatting helpers
 * directly.
 */
#include "Log.h"

#include <cstdio>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace
{
// Sends the log to a temporary file for the life of the fixture.
class LogCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        saved = Output2FILE::stream();
        savedLevel = FILELog::reportingLevel;
        Output2FILE::stream() = file;
    }
    void TearDown() override
    {
        // The stream is switched back before the file is closed, so it never refers to a closed
        // file.
        Output2FILE::stream() = saved;
        FILELog::reportingLevel = savedLevel;
        if (file)
            std::fclose(file);
    }
    std::string written()
    {
        std::string text;
        // Without the rewind, reading would start where the last write ended. The loop below runs
        // to the end of the file, so later log lines are appended and a test may call this more
        // than once.
        std::rewind(file);
        char buffer[256];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        return text;
    }

    FILE* file = nullptr;
    FILE* saved = nullptr;
    LogLevel savedLevel = logDebug4;
};

int messagesBuilt = 0;
// Counts its own calls, which shows whether the macro evaluated the streamed operands at all.
const char* countedMessage()
{
    ++messagesBuilt;
    return "built";
}
} // namespace

TEST_F(LogCapture, LineHasHeadTimeStampLevelAndOneLineBreak)
{
    FILELog::reportingLevel = logInfo;
    KELVANE_LOG(logInfo) << "Starting ocean evaluation for " << 64 << "x" << 64;
    // The logger adds a line break even when the message ends with one, hence the doubled break in
    // the pattern.
    KELVANE_LOG(logWarning) << "Unknown option: --foo\n";
    const std::regex expected("\\[Kelvane Log\\] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} "
                              "INFO: Starting ocean evaluation for 64x64\n"
                              "\\[Kelvane Log\\] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} "
                              "WARNING: Unknown option: --foo\n\n");
    EXPECT_TRUE(std::regex_match(written(), expected)) << written();
}

TEST_F(LogCapture, MessagesAboveTheReportingLevelAreNeitherBuiltNorWritten)
{
    messagesBuilt = 0;
    FILELog::reportingLevel = logInfo;
    KELVANE_LOG(logDebug) << countedMessage();
    KELVANE_LOG(logDebug1) << countedMessage();
    EXPECT_EQ(messagesBuilt, 0);
    EXPECT_EQ(written(), "");

    KELVANE_LOG(logError) << countedMessage();
    // At logDebug the next message passes and logDebug1 does not. With the error above, that makes
    // two built messages.
    FILELog::reportingLevel = logDebug;
    KELVANE_LOG(logDebug) << countedMessage();
    KELVANE_LOG(logDebug1) << countedMessage();
    EXPECT_EQ(messagesBuilt, 2);
    const std::string text = written();
    EXPECT_NE(text.find(" ERROR: built\n"), std::string::npos);
    EXPECT_NE(text.find(" DEBUG: built\n"), std::string::npos);
    EXPECT_EQ(text.find("DEBUG1"), std::string::npos);
}

TEST_F(LogCapture, MultiLineMessageHasOneHead)
{
    FILELog::reportingLevel = logDebug;
    KELVANE_LOG(logDebug) << "Logging Ocean Core messages\n"
                          << "[Kelvane Core] one\n[Kelvane Core] two\n";
    const std::string text = written();
    EXPECT_EQ(text.find("[Kelvane Log]"), 0u);
    EXPECT_EQ(text.find("[Kelvane Log]", 1), std::string::npos);
    EXPECT_EQ(text.substr(text.find(" DEBUG: ")),
              " DEBUG: Logging Ocean Core messages\n[Kelvane Core] one\n[Kelvane Core] two\n\n");
}

TEST_F(LogCapture, NoStreamMeansNoOutput)
{
    Output2FILE::stream() = nullptr;
    messagesBuilt = 0;
    // The macro must skip the operand when there is no stream. The next statement writes through
    // FILELog without the macro, so there the output itself has to be dropped.
    KELVANE_LOG(logError) << countedMessage();
    { FILELog line; line.begin(logError) << "dropped"; }
    EXPECT_EQ(messagesBuilt, 0);
    Output2FILE::stream() = file;
    EXPECT_EQ(written(), "");
}

TEST(Log, LevelNamesAndTimeStamp)
{
    const char* names[] = {"ERROR", "WARNING", "INFO", "DEBUG", "DEBUG1", "DEBUG2", "DEBUG3", "DEBUG4"};
    for (int level = 0; level < 8; ++level)
        EXPECT_STREQ(levelName(level), names[level]);
    EXPECT_TRUE(std::regex_match(NowTime(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3}")));
    // The result has 605 characters, which would expose truncation by a small fixed buffer.
    EXPECT_EQ(formatText("%s.%04d", std::string(600, 'x').c_str(), 7), std::string(600, 'x') + ".0007");
}
