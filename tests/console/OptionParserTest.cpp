/*
 * Tests command-line scanning in its two passes: Stats counts the slots needed, then Parser fills
 * arrays of that size that the caller owns. Most tests go through scan, which runs both passes and
 * turns the records into short texts for comparison. The program's own table covers the normal
 * syntax, and two small tables cover checks that take the next word, stop the scan or have no
 * unknown-option row. The remaining tests look at the links between records and at the limits.
 */
#include "OptionParser.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleSettings.h"

using namespace option;

namespace
{
// What a storing pass left, as texts: "index:name=value" ("index:name" without a value).
struct ScanResult
{
    bool failed = false;
    uint32_t bufferSlots = 0;
    uint32_t indexSlots = 0;
    std::vector<std::string> options;
    std::vector<std::string> nonOptions;
};

// The name may point into a longer word, so it is cut by nameLength: "--seed=2" gives "--seed". A
// null value is left out, while an empty one still prints the equals sign, which keeps "--seed"
// and "--seed=" apart.
std::string describe(const ParsedOption& parsed)
{
    std::string text = std::to_string(parsed.row->optionIndex) + ":" + std::string(parsed.name, size_t(parsed.nameLength));
    if (parsed.value)
        text += std::string("=") + parsed.value;
    return text;
}

ScanResult scan(const OptionRow* table, const std::vector<const char*>& words)
{
    ScanResult result;
    // Both passes must see the same table and words, because the arrays below are sized from this
    // count.
    Stats stats(table, int(words.size()), words.data());
    result.bufferSlots = stats.bufferSlots;
    result.indexSlots = stats.indexSlots;
    std::vector<ParsedOption> byIndex(stats.indexSlots);
    std::vector<ParsedOption> parsed(stats.bufferSlots);
    Parser parser(table, int(words.size()), words.data(), byIndex.data(), parsed.data());
    result.failed = parser.failed;
    for (int k = 0; k < parser.storedCount; ++k)
        result.options.push_back(describe(parsed[size_t(k)]));
    // This index is valid because bufferSlots includes one slot more than the options counted.
    EXPECT_FALSE(parsed[size_t(parser.storedCount)].present()) << "an empty record follows the options";
    for (int i = 0; i < parser.nonOptionCount; ++i)
        result.nonOptions.push_back(parser.nonOptionWords[i]);
    return result;
}

struct ScanCase
{
    std::vector<const char*> words;
    std::vector<std::string> options;
    std::vector<std::string> nonOptions;
};
} // namespace

// The program's table: indexes 2 resolution, 3 seed, 4 oceanscale, 5 oceandepth,
// 1 help, 0 unknown.
TEST(OptionParser, ScansTheProgramTable)
{
    // The first plain word ends option scanning, so "--fps=30" after "out" stays a non-option;
    // "--" ends it too but is itself dropped. The program's options do not take a value from the
    // next word, so in "--seed 5" the 5 is a plain word. In "-bd5" the unknown b is recorded and
    // scanning goes on to d, which takes 5. In "-b-q" the inner dash counts as an unknown option
    // of its own, named "-q", before q is read.
    const std::vector<ScanCase> cases = {
        {{}, {}, {}},
        {{"-"}, {}, {"-"}},
        {{"", "--seed=1"}, {}, {"", "--seed=1"}},
        {{"--seed=2", "out", "--fps=30"}, {"3:--seed=2"}, {"out", "--fps=30"}},
        {{"--", "--seed=1", "x"}, {}, {"--seed=1", "x"}},
        {{"--"}, {}, {}},
        {{"--seed=5=6"}, {"3:--seed=5=6"}, {}},
        {{"--seed="}, {"3:--seed="}, {}},
        {{"--seed", "5", "--fps=3"}, {"3:--seed"}, {"5", "--fps=3"}},
        {{"--seed"}, {"3:--seed"}, {}},
        {{"--=5"}, {"0:--"}, {}},
        {{"--res=64"}, {"0:--res"}, {}},
        {{"--RESOLUTION=64"}, {"0:--RESOLUTION"}, {}},
        {{"--help=x"}, {"1:--help"}, {}},
        {{"-r64"}, {"2:r=64"}, {}},
        {{"-rs"}, {"2:r=s"}, {}},
        {{"-h5000"}, {"5:h=5000"}, {}},
        {{"-bd5"}, {"0:b", "3:d=5"}, {}},
        {{"-b-q"}, {"0:b", "0:-q", "0:q"}, {}},
        {{"-d", "5"}, {"3:d"}, {"5"}},
        {{"-bd"}, {"0:b", "3:d"}, {}},
        {{"--seed=1", "--fps=2", "-d3"}, {"3:--seed=1", "17:--fps=2", "3:d=3"}, {}},
    };
    for (const ScanCase& c : cases)
    {
        std::string line;
        // Brackets make an empty word visible in the failure message.
        for (const char* word : c.words)
            line += std::string(" [") + word + "]";
        SCOPED_TRACE("words:" + line);
        ScanResult result = scan(OptionTable, c.words);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.options, c.options);
        EXPECT_EQ(result.nonOptions, c.nonOptions);
        EXPECT_EQ(result.bufferSlots, 1u + c.options.size());
        EXPECT_EQ(result.indexSlots, 22u);
    }
}

TEST(OptionParser, RingsVisitEveryOccurrenceInCommandLineOrder)
{
    // "-d2" and "--seed=3" are two spellings of index 3, so they join one ring with "--seed=1";
    // "--fps=9" has its own.
    std::vector<const char*> words = {"--seed=1", "--fps=9", "-d2", "--seed=3"};
    Stats stats(OptionTable, int(words.size()), words.data());
    std::vector<ParsedOption> byIndex(stats.indexSlots);
    // Records link to each other by address across both arrays, so neither may be resized once the
    // parser has run.
    std::vector<ParsedOption> parsed(stats.bufferSlots);
    Parser parser(OptionTable, int(words.size()), words.data(), byIndex.data(), parsed.data());
    ASSERT_EQ(parser.storedCount, 4);

    const ParsedOption& head = byIndex[3];
    ASSERT_TRUE(head.present());
    EXPECT_TRUE(head.isFirst());
    EXPECT_EQ(head.count(), 3);
    std::vector<std::string> values;
    // The loop ends because next() returns null after the last record instead of going round to
    // the head.
    for (const ParsedOption* record = &head; record; record = record->next())
        values.push_back(record->value);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(head.last(), &parsed[3]);
    EXPECT_TRUE(parsed[3].isLast());
    EXPECT_EQ(parsed[3].first(), &head);
    EXPECT_EQ(parsed[3].prev(), &parsed[2]);
    EXPECT_EQ(head.prev(), nullptr);

    // The first occurrence itself stays a ring of one; its copy heads the ring.
    EXPECT_EQ(parsed[0].count(), 1);
    EXPECT_EQ(parsed[0].next(), nullptr);
    EXPECT_EQ(byIndex[17].count(), 1);
    // An unused slot also reports a count of 1, so only present() tells whether the option was
    // given.
    EXPECT_FALSE(byIndex[4].present());
    EXPECT_EQ(byIndex[4].count(), 1);
}

// A long name runs up to the equals sign or the end of the word. A single letter has length 1, and
// a dash followed by a letter has length 2.
TEST(OptionParser, NameLengthRule)
{
    EXPECT_EQ(ParsedOption::nameLengthOf("--seed=5"), 6);
    EXPECT_EQ(ParsedOption::nameLengthOf("--fps"), 5);
    EXPECT_EQ(ParsedOption::nameLengthOf("d5"), 1);
    EXPECT_EQ(ParsedOption::nameLengthOf("-b"), 2);
    EXPECT_EQ(ParsedOption::nameLengthOf("-"), 1);

    ParsedOption source;
    source.row = &OptionTable[2];
    source.name = "--seed=4";
    // Offset 7 is the character after the equals sign in "--seed=4".
    source.value = source.name + 7;
    // A deliberately wrong length: the copy must work it out again from the name and arrive at 6.
    source.nameLength = 99;
    ParsedOption copy(source);
    EXPECT_EQ(copy.nameLength, 6);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(copy.next(), nullptr);
    ParsedOption empty;
    EXPECT_FALSE(empty.present());
    EXPECT_EQ(empty.nameLength, 0);
}

namespace
{
// Accepts whatever value the scan offers, attached or from the next word, and refuses only when
// there is none.
CheckResult takeAnyValue(const ParsedOption& parsed, bool)
{
    return parsed.value ? CheckResult::valueTaken : CheckResult::valueRefused;
}

CheckResult refuseToGoOn(const ParsedOption&, bool)
{
    return CheckResult::stopParsing;
}

// The row with empty names catches options that match nothing. The row of nulls ends the table,
// which is passed without a length.
const OptionRow flexibleTable[] = {
    {0, "", "", checkNoArgument, nullptr},
    {1, "n", "name", takeAnyValue, nullptr},
    {2, "q", "quit", refuseToGoOn, nullptr},
    {3, "v", "verbose", checkNoArgument, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// No unknown-option row: options that match nothing are dropped.
const OptionRow strictTable[] = {
    {4, "v", "verbose", checkNoArgument, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};
} // namespace

TEST(OptionParser, ValuesFromTheNextWordAreConsumedWhenACheckTakesThem)
{
    // In "-vn val" the n is last in its group, so it takes the next word and scanning resumes
    // after it. In "-nv" the v is n's attached value, so the following "-v" is still an option.
    const std::vector<ScanCase> cases = {
        {{"--name", "val", "rest"}, {"1:--name=val"}, {"rest"}},
        {{"-vn", "val", "-v"}, {"3:v", "1:n=val", "3:v"}, {}},
        {{"-nv", "-v"}, {"1:n=v", "3:v"}, {}},
        {{"--verbose", "word"}, {"3:--verbose"}, {"word"}},
    };
    for (const ScanCase& c : cases)
    {
        SCOPED_TRACE(c.words.empty() ? "" : c.words[0]);
        ScanResult result = scan(flexibleTable, c.words);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.options, c.options);
        EXPECT_EQ(result.nonOptions, c.nonOptions);
    }
}

TEST(OptionParser, StopParsingFailsTheScanWithoutHandingOnTheRemainder)
{
    // The "-v" before the stop stays stored, while the later "-v" and "tail" appear neither as
    // options nor as non-options.
    ScanResult result = scan(flexibleTable, {"-v", "--quit", "-v", "tail"});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.options, (std::vector<std::string>{"3:v"}));
    EXPECT_TRUE(result.nonOptions.empty());
}

TEST(OptionParser, WithoutAnUnknownOptionRowUnmatchedOptionsAreDropped)
{
    // Dropping the unmatched x does not end its group, so the v behind it is still found.
    ScanResult result = scan(strictTable, {"--other=1", "-xv", "--verbose"});
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.options, (std::vector<std::string>{"4:v", "4:--verbose"}));
    // Two more than the highest index, 4: slots 0 to 4 and one beyond. The five slots in the last
    // test follow the same rule for index 3.
    EXPECT_EQ(result.indexSlots, 6u);
}

TEST(OptionParser, NoWordListCountsAsNoWords)
{
    // The count of 3 must be ignored when the list is null. One slot remains for the closing empty
    // record.
    Stats stats(OptionTable, 3, nullptr);
    EXPECT_EQ(stats.bufferSlots, 1u);
    std::vector<ParsedOption> byIndex(stats.indexSlots);
    std::vector<ParsedOption> parsed(stats.bufferSlots);
    Parser parser(OptionTable, 3, nullptr, byIndex.data(), parsed.data());
    EXPECT_FALSE(parser.failed);
    EXPECT_EQ(parser.storedCount, 0);
    EXPECT_EQ(parser.nonOptionCount, 0);
}

TEST(OptionParser, CountsStopAtTheLargestIntAndRecordLimitsHold)
{
    std::vector<const char*> words = {"-v", "-v", "-v"};
    // Starts one below the limit: the first "-v" brings the counter to INT_MAX, and the others
    // must not push it past that.
    uint32_t counter = uint32_t(INT_MAX) - 1;
    Stats::CountOptionsAction counting(counter);
    EXPECT_FALSE(scanArguments(flexibleTable, int(words.size()), words.data(), counting, false));
    EXPECT_EQ(counter, uint32_t(INT_MAX));

    std::vector<ParsedOption> byIndex(5);
    std::vector<ParsedOption> parsed(4);
    // The last argument caps the stored records at 2. The third "-v" is left out without failing
    // the parse, although the array has room for it.
    Parser parser(flexibleTable, int(words.size()), words.data(), byIndex.data(), parsed.data(), 2);
    EXPECT_FALSE(parser.failed);
    EXPECT_EQ(parser.storedCount, 2);
    EXPECT_FALSE(parsed[2].present());
}
