/*
 * Checks how a command line turns into console settings, by running parseCommandLine on word lists
 * and comparing its result, standard output, log text and stored settings. Nearly every test goes
 * through parse(), which starts from the default settings, sends the log to a temporary file and
 * captures standard output, so one call yields everything the expectations need. Output and log
 * are mostly compared as exact text, so a reworded message or a changed blank line fails a test.
 * The log level and log stream are process-wide: parse() puts the stream back but leaves the level
 * as the command line set it, and some tests read it afterwards.
 */
#include "ConsoleSettings.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Log.h"
#include "UsagePrinter.h"

namespace
{
struct Outcome
{
    bool result = false;
    std::string out; // standard output
    std::string log; // log lines, without their heads
    // Begins at the defaults, so a setting that no option reached still shows its default value.
    ConsoleSettings settings;
};

// Log lines without "[Kelvane Log] HH:MM:SS.mmm ", so that they compare exactly.
std::string withoutHeads(const std::string& text)
{
    // Rebuilt line by line, so the blank line that ends many messages survives as an empty line,
    // and a last line without a line break gains one.
    std::string result;
    std::istringstream lines(text);
    std::string line;
    const std::string head = "[Kelvane Log] ";
    while (std::getline(lines, line))
    {
        // The 13 is the width of "HH:MM:SS.mmm " with its trailing space. Lines that don't begin
        // with the head, such as the blank ones between messages, stay as they are.
        if (line.compare(0, head.size(), head) == 0)
            line = line.substr(head.size() + 13);
        result += line + "\n";
    }
    return result;
}

// Takes the words as they would follow the program name; an empty list gives an argument count of
// 1.
Outcome parse(const std::vector<std::string>& words)
{
    Outcome outcome;
    setDefaultSettings(outcome.settings);
    // The array borrows the character data of `words`, which outlives the call to the parser.
    std::vector<const char*> argv = {"Kelvane"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());

    FILE* logFile = std::tmpfile();
    // Kept so that the log can go back to its former stream before the temporary file is closed;
    // otherwise later log lines would go to a closed file.
    FILE* saved = Output2FILE::stream();
    Output2FILE::stream() = logFile;
    testing::internal::CaptureStdout();
    outcome.result = parseCommandLine(int(argv.size()), argv.data(), outcome.settings);
    outcome.out = testing::internal::GetCapturedStdout();
    Output2FILE::stream() = saved;

    std::string text;
    // The file was just written through this same stream, so it has to be repositioned before it
    // can be read, and reading must start at the first line.
    std::rewind(logFile);
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, logFile)) > 0)
        text.append(buffer, got);
    std::fclose(logFile);
    outcome.log = withoutHeads(text);
    return outcome;
}

// Built from the live option table, so a new or reworded option needs no change here. The layout
// numbers must give the same text as the parser's own usage output, because the two are compared
// whole.
std::string usageText()
{
    std::ostringstream out;
    option::printOptionUsage(out, OptionTable, 80, 50, 75);
    return out.str();
}
} // namespace

TEST(ConsoleSettings, Defaults)
{
    ConsoleSettings s;
    setDefaultSettings(s);
    EXPECT_EQ(s.resolution, 64);
    EXPECT_EQ(s.seed, 1);
    EXPECT_EQ(s.oceanscale, 100.0f);
    EXPECT_EQ(s.oceandepth, 1000.0f);
    EXPECT_EQ(s.surfacetension, 0.0f);
    EXPECT_EQ(s.velocity, 10.0f);
    EXPECT_EQ(s.smooth, 0.0f);
    EXPECT_EQ(s.winddir, 45.0f);
    EXPECT_EQ(s.windalign, 1);
    EXPECT_EQ(s.reflectedwaves, 0.3f);
    EXPECT_EQ(s.speed, 1.0f);
    EXPECT_EQ(s.waveheight, 1.0f);
    EXPECT_EQ(s.wavechop, 1.0f);
    EXPECT_EQ(s.outputfolder, "/tmp");
    EXPECT_EQ(s.postfix, "");
    EXPECT_EQ(s.startframe, 1);
    EXPECT_EQ(s.endframe, 1);
    EXPECT_EQ(s.fps, 24.0f);
    const std::string start = "\nKelvane Terminal/Console Application. Morvenith -- ";
    const std::string end = "\nKelvane is a Tessendorf vector displacement map generator\n\n";
    // Stops the test if the banner is too short: the subtraction below would wrap around and
    // substr would throw. Since neither fixed text contains '@', the one looked for must lie
    // between them.
    ASSERT_GT(s.banner.size(), start.size() + end.size());
    EXPECT_EQ(s.banner.substr(0, start.size()), start);
    EXPECT_EQ(s.banner.substr(s.banner.size() - end.size()), end);
    EXPECT_NE(s.banner.find('@'), std::string::npos);
}

TEST(ConsoleSettings, EmptyCommandLinePrintsUsageAndRefuses)
{
    Outcome o = parse({});
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.out, usageText());
    EXPECT_EQ(o.log, "");
    EXPECT_EQ(FILELog::reportingLevel, logInfo);
}

// Each value differs from its default, so an option that is ignored fails here. Speed, wave height
// and wave chop all default to 1, and get 2, 3 and 4 so that a mix-up among them shows.
TEST(ConsoleSettings, ValuesAreConvertedAndStored)
{
    Outcome o = parse({"--resolution=128", "--seed=-7", "--oceanscale=250.5", "--oceandepth=20", "--surfacetension=0.5",
                       "--velocity=30", "--smooth=2", "--winddir=90", "--windalign=3", "--reflectedwaves=1",
                       "--speed=2", "--waveheight=3", "--wavechop=4", "--startframe=-5", "--endframe=12",
                       "--fps=30", "--outputfolder=out/maps", "--postfix=calm"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.log, "");
    const ConsoleSettings& s = o.settings;
    EXPECT_EQ(s.resolution, 128);
    EXPECT_EQ(s.seed, -7);
    EXPECT_EQ(s.oceanscale, 250.5f);
    EXPECT_EQ(s.oceandepth, 20.0f);
    EXPECT_EQ(s.surfacetension, 0.5f);
    EXPECT_EQ(s.velocity, 30.0f);
    EXPECT_EQ(s.smooth, 2.0f);
    EXPECT_EQ(s.winddir, 90.0f);
    EXPECT_EQ(s.windalign, 3);
    EXPECT_EQ(s.reflectedwaves, 1.0f);
    EXPECT_EQ(s.speed, 2.0f);
    EXPECT_EQ(s.waveheight, 3.0f);
    EXPECT_EQ(s.wavechop, 4.0f);
    EXPECT_EQ(s.startframe, -5);
    EXPECT_EQ(s.endframe, 12);
    EXPECT_EQ(s.fps, 30.0f);
    EXPECT_EQ(s.outputfolder, "out/maps");
    EXPECT_EQ(s.postfix, "calm");
}

TEST(ConsoleSettings, LettersReachTheirRows)
{
    // A value follows its letter directly: "-ox" is the output folder "x", not the two letters o
    // and x. Some letters don't match their long names: -d is the seed, -x the postfix and -g the
    // wind alignment.
    Outcome o = parse({"-r128", "-h5000", "-d9", "-ox", "-xy", "-g2"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.out, "") << "-h is the ocean depth, not help";
    EXPECT_EQ(o.settings.resolution, 128);
    EXPECT_EQ(o.settings.oceandepth, 5000.0f);
    EXPECT_EQ(o.settings.seed, 9);
    EXPECT_EQ(o.settings.outputfolder, "x");
    EXPECT_EQ(o.settings.postfix, "y");
    EXPECT_EQ(o.settings.windalign, 2);
}

TEST(ConsoleSettings, Resolution)
{
    struct Case
    {
        const char* word;
        bool valid;
        // Read for valid words only; refused ones are checked against the default 64.
        int32_t resolution;
    };
    // Text after the leading digits is ignored, so "64abc" is 64. 1073741824 is 2^30, the largest
    // power of two an int32_t holds.
    const Case cases[] = {{"--resolution=1", true, 1},         {"--resolution=64abc", true, 64},
                          {"--resolution=1073741824", true, 1 << 30}, {"--resolution=0", false, 0},
                          {"--resolution=-64", false, 0},      {"--resolution=abc", false, 0},
                          {"--resolution=100", false, 0},      {"--resolution=99999999999", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        // The seed shows whether later options were still applied, and the unknown option whether
        // the warnings were reached. An unknown option alone doesn't make the parse fail.
        Outcome o = parse({c.word, "--seed=5", "--bogus"});
        EXPECT_EQ(o.result, c.valid);
        if (c.valid)
        {
            EXPECT_EQ(o.settings.resolution, c.resolution);
            EXPECT_EQ(o.settings.seed, 5);
        }
        else
        {
            // Nothing after it is applied and no warning follows.
            EXPECT_EQ(o.settings.resolution, 64);
            EXPECT_EQ(o.settings.seed, 1);
            // Skipping 13 characters, the length of "--resolution=", leaves the argument as it was
            // typed.
            EXPECT_EQ(o.log, std::string("ERROR: invalid resolution with argument '") + (c.word + 13) +
                                 "'. Please use power of 2, like 64, 128..\n\n");
        }
    }
}

TEST(ConsoleSettings, LogLevelShowsEchoLinesAfterIt)
{
    // The seed comes before the log level and so gets no echo line. The folder holds "%s%d" to
    // show that an argument is logged as plain text, not used as a format.
    Outcome o = parse({"--seed=2", "--loglevel=5", "--fps=30", "--outputfolder=100%s%d"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(FILELog::reportingLevel, logDebug);
    EXPECT_EQ(o.log, "DEBUG: logging DEBUG and INFO messages with log level set to 5\n\n"
                     "DEBUG: --fps with argument '30'\n\n"
                     "DEBUG: --outputfolder with argument '100%s%d'\n\n");
    EXPECT_EQ(o.settings.outputfolder, "100%s%d");

    o = parse({"--loglevel=0", "--seed=2"});
    EXPECT_EQ(FILELog::reportingLevel, logInfo);
    EXPECT_EQ(o.log, "");

    // A refused value is reported by the error alone; no echo line for --resolution comes before
    // it.
    o = parse({"--loglevel=1", "--resolution=100"});
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.log, "DEBUG: logging DEBUG and INFO messages with log level set to 1\n\n"
                     "ERROR: invalid resolution with argument '100'. Please use power of 2, like 64, 128..\n\n");
}

TEST(ConsoleSettings, HelpPrintsBannerAndUsageAndTheRunGoesOn)
{
    for (const char* word : {"--help", "--help=x"})
    {
        Outcome o = parse({word, "--seed=3"});
        EXPECT_TRUE(o.result);
        EXPECT_EQ(o.out, o.settings.banner + usageText());
        EXPECT_EQ(o.settings.seed, 3);
    }
}

TEST(ConsoleSettings, WarningsComeAfterAllKnownOptions)
{
    // An unknown long option is named without its value, and "--res" isn't accepted as short for
    // --resolution. The plain word "out" ends the options, so "--fps=30" after it counts as a
    // non-option and fps stays at 24.
    Outcome o = parse({"--foo=1", "-b", "--res=64", "--seed=2", "out", "--fps=30"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.settings.seed, 2);
    EXPECT_EQ(o.settings.fps, 24.0f);
    EXPECT_EQ(o.log, "WARNING: Unknown option: --foo\n\n"
                     "WARNING: Unknown option: b\n\n"
                     "WARNING: Unknown option: --res\n\n"
                     "WARNING: Non-option #0: out\n\n"
                     "WARNING: Non-option #1: --fps=30\n\n");
}

TEST(ConsoleSettings, MissingValueKeepsTheSettingAndWarns)
{
    // The bare --seed follows --seed=4, which tells keeping the current value (4) from going back
    // to the default (1). The warning uses the long name even for "-o".
    Outcome o = parse({"--seed=4", "--seed", "--resolution", "-o"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.settings.seed, 4);
    EXPECT_EQ(o.settings.resolution, 64);
    EXPECT_EQ(o.settings.outputfolder, "/tmp");
    EXPECT_EQ(o.log, "WARNING: No value attached to option --seed (write --seed=<arg>); the setting keeps its value\n\n"
                     "WARNING: No value attached to option --resolution (write --resolution=<arg>); the setting "
                     "keeps its value\n\n"
                     "WARNING: No value attached to option --outputfolder (write --outputfolder=<arg>); the setting "
                     "keeps its value\n\n");

    // A value must be attached: the separate word "5" becomes a non-option and the seed stays at
    // 1.
    o = parse({"--seed", "5"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.settings.seed, 1);
    EXPECT_NE(o.log.find("WARNING: Non-option #0: 5\n"), std::string::npos);
}

TEST(ConsoleSettings, ConversionsSaturateAndDefaultToZero)
{
    // The largest float as it is usually printed rounds to the largest float, not beyond.
    Outcome o = parse({"--seed=", "--startframe=-99999999999", "--endframe=99999999999", "--oceanscale=3.4028235e38",
                       "--oceandepth=-3.4028235e38", "--fps=abc", "--windalign= 12x", "--velocity=1e-50"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.settings.seed, 0);
    EXPECT_EQ(o.settings.startframe, INT_MIN);
    EXPECT_EQ(o.settings.endframe, INT_MAX);
    EXPECT_EQ(o.settings.oceanscale, FLT_MAX);
    EXPECT_EQ(o.settings.oceandepth, -FLT_MAX);
    EXPECT_EQ(o.settings.fps, 0.0f);
    EXPECT_EQ(o.settings.windalign, 12);
    EXPECT_EQ(o.settings.velocity, 0.0f);
}

TEST(ConsoleSettings, FloatTextsRoundToDoubleThenToFloat)
{
    // Finite floats come out as the text's double narrowed; the rest are infinite and refused by the parser.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* text;
        float value;
    };
    // 1.00000006 lies above the halfway point even as a double, so it goes up to the next float.
    // 1e300 is finite as a double and turns infinite only when narrowed, while -1e309 is already
    // beyond the range of double.
    const Case cases[] = {
        // Just above the halfway point between 1 and the next float: the double
        // keeps only the halfway point, which narrows to the even side, 1.
        {"1.000000059604644775390625000001", 1.0f},
        {"1.0000000596046448", 1.0f},
        {"1.00000006", 1.00000012f},
        {"3.4028235e38", FLT_MAX},
        {"-3.4028235e38", -FLT_MAX},
        {"3.4028236e38", inf},
        // Around 2^128 - 2^103 (FLT_MAX plus half its ulp), where narrowing reaches infinity.
        {"340282356779733661637539395458142568448", inf},   // the boundary itself
        {"340282356779733661637539395458142568447", inf},   // rounds to the boundary as a double
        {"340282356779733642748073463979561713664", inf},   // halfway to the double below: the boundary is even
        {"340282356779733642748073463979561713663", FLT_MAX}, // the double below the boundary
        {"340282356779733623858607532500980858880", FLT_MAX}, // that double exactly
        {"-340282356779733642748073463979561713663", -FLT_MAX},
        {"-340282356779733642748073463979561713664", -inf},
        {"1e300", inf},
        {"-1e309", -inf},
        {"abc", 0.0f},
        {"", 0.0f},
        {"0x1.fffffep127", FLT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const float value = convertFloat(c.text);
        EXPECT_EQ(value, c.value);
        // Needed besides the comparison above, which treats 0 and -0 as equal.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
    // Kept out of the table because NaN compares unequal to everything, itself included.
    EXPECT_TRUE(std::isnan(convertFloat("nan")));

    // The same limit seen through the parser: the first text narrows to FLT_MAX and is stored, the
    // second rounds up to the boundary, becomes infinite and is refused.
    Outcome o = parse({"--oceanscale=340282356779733642748073463979561713663"});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.settings.oceanscale, FLT_MAX);
    o = parse({"--oceanscale=340282356779733661637539395458142568447"});
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.log, "ERROR: invalid oceanscale with argument '340282356779733661637539395458142568447'. Please use a "
                     "finite number between -3.4028235e38 and 3.4028235e38\n");
}

TEST(ConsoleSettings, FloatValuesMustBeFinite)
{
    const char* const options[] = {"oceanscale", "oceandepth", "surfacetension", "velocity", "smooth", "winddir",
                                   "reflectedwaves", "speed", "waveheight", "wavechop", "fps"};
    // The last three are finite as doubles and overflow only as floats; 0x1p128 is 2^128, the
    // first power of two past the float range.
    const char* const values[] = {"nan", "-NaN", "inf", "-infinity", "1e39", "-3.5e38", "0x1p128"};
    for (const char* option : options)
        for (const char* value : values)
        {
            const std::string word = std::string("--") + option + "=" + value;
            SCOPED_TRACE(word);
            // Nothing after it is applied and no warning follows.
            Outcome o = parse({"--loglevel=1", word, "--seed=5", "--bogus"});
            EXPECT_FALSE(o.result);
            EXPECT_EQ(o.settings.seed, 1);
            // Unlike the resolution error, this message has no blank line after it.
            EXPECT_EQ(o.log, std::string("DEBUG: logging DEBUG and INFO messages with log level set to 1\n\n") +
                                 "ERROR: invalid " + option + " with argument '" + value +
                                 "'. Please use a finite number between -3.4028235e38 and 3.4028235e38\n");
        }
    ConsoleSettings defaults;
    setDefaultSettings(defaults);
    Outcome o = parse({"--winddir=inf"});
    EXPECT_EQ(o.settings.winddir, defaults.winddir);
}

TEST(ConsoleSettings, LongTextsAreKeptWhole)
{
    // Both lengths exceed the 512-byte buffer in parse(), which joins the pieces. Searching for
    // the closing quote and line break as well shows that the logged folder isn't cut short.
    const std::string folder(2000, 'f');
    Outcome o = parse({"--loglevel=1", "--outputfolder=" + folder, "--postfix=" + std::string(700, 'p')});
    EXPECT_EQ(o.settings.outputfolder, folder);
    EXPECT_EQ(o.settings.postfix, std::string(700, 'p'));
    EXPECT_NE(o.log.find("--outputfolder with argument '" + folder + "'\n"), std::string::npos);
}
