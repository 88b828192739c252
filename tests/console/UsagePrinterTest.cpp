/*
 * Checks the option help printer and its building blocks byte for byte. usage() turns a list of
 * help texts into a terminated option table and runs it through printOptionUsage into a string,
 * which the tests compare with layouts worked out by hand. They go from the real console table to
 * column widths, wrapping of the final column and the queue that holds wrapped pieces. The display
 * width, cursor and padding helpers are also called directly, without the printer around them.
 */
#include "UsagePrinter.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleSettings.h"

using namespace option;
using namespace option::PrintUsageImplementation;

namespace
{
// A table of rows from help texts; a null text ends a block.
struct Table
{
    // Keeps only the pointers, so the texts must outlive the table. The wrapping tests pass
    // c_str() of temporaries straight into usage(), which works because those live until the end
    // of the whole expression.
    explicit Table(const std::vector<const char*>& helps)
    {
        for (const char* help : helps)
            rows.push_back({1, "x", "x", checkNoArgument, help});
        // Ends the table. Here the short and long option texts are null as well, which is what
        // tells this row from one whose null help only ends a block.
        rows.push_back({0, nullptr, nullptr, nullptr, nullptr});
    }
    std::vector<OptionRow> rows;
};

std::string usage(const std::vector<const char*>& helps, int totalWidth = 80)
{
    Table table(helps);
    std::ostringstream out;
    // 50 percent of the width is the least room the final column accepts beside the others, and 75
    // percent is the most it takes once set below them.
    printOptionUsage(out, table.rows.data(), totalWidth, 50, 75);
    return out.str();
}

std::string repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}
} // namespace

TEST(UsagePrinter, PrintsTheConsoleTableExactly)
{
    // The match is exact to the byte, so the blanks before some line ends and the lone blank above
    // velocity belong to the expected text. A change to a help text in OptionTable has to be
    // repeated here.
    const std::string expected =
        "\n"
        "USAGE: Kelvane --help\n"
        "\n"
        "  --resolution=<arg>  Defines map resolution in powers of two. \n"
        "  Examples: 64, 128, 256, 512, 1024, 2048, 4096\n"
        "  Default: 64\n"
        "\n"
        "  --seed=<arg>  Seed for random number generator. \n"
        "  Different seeds produce different oceans\n"
        "  Default: 1\n"
        "\n"
        "  --oceanscale=<arg>\n"
        "  Defines ocean size in meters.\n"
        "  Default: 100.0\n"
        "\n"
        "  --oceandepth=<arg>\n"
        "  Defines ocean depth in meters.\n"
        "  Default: 10000.0\n"
        "\n"
        "  --surfacetension=<arg>\n"
        "  Layers small capillary waves on top of ocean\n"
        "  Default: 0.0\n"
        " \n"
        "  --velocity=<arg>\n"
        "  Velocity in meters/sec. Controls size of waves on ocean surface\n"
        "  Active range 1.0 to 30.0\n"
        "  Default 10\n"
        "\n"
        "  --smooth=<arg>\n"
        "  Removes high-frequency waves\n"
        "  Default: 0.0\n"
        "\n"
        "  --winddir=<arg>\n"
        "  Wind direction in degrees\n"
        "  Default: 45\n"
        "\n"
        "  --windalign=<arg>\n"
        "  Stretches waves perpendicular to wind direction\n"
        "  Simulates 'stretched' waves in shallow water\n"
        "  Default: 0\n"
        "\n"
        "  --reflectedwaves=<arg>\n"
        "  Control waves travelling opposite wind direction\n"
        "  1.0 removes them completely, 0.0 keeps them\n"
        "  Default 0.3\n"
        "\n"
        "  --speed=<arg>\n"
        "  Speed multiplier\n"
        "  Default: 1.0\n"
        "\n"
        "  --waveheight=<arg>\n"
        "  Height multiplier\n"
        "  Default 1.0\n"
        "\n"
        "  --wavechop=<arg>\n"
        "  Choppiness, makes sharp wave peaks\n"
        "  Default: 1.0\n"
        "\n"
        "  --startframe=<arg>\n"
        "  Start Frame for multi-frame output\n"
        "  Default: 1\n"
        "\n"
        "  --endframe=<arg>\n"
        "  End Frame for multi-frame output\n"
        "  Default: 1\n"
        "\n"
        "  --fps=<arg>\n"
        "  Frames Per Second. Used to compute time increment\n"
        "  Default 24.0\n"
        "\n"
        "  --outputfolder=<arg>\n"
        "  Folder to write OpenEXR sequences to\n"
        "\n"
        "  --postfix=<arg>\n"
        "  Postfix for output filename\n"
        "\n"
        "  --loglevel=<arg>\n"
        " Set to 1 for added info about what Kelvane is doing\n"
        "\n";
    std::ostringstream out;
    printOptionUsage(out, OptionTable, 80, 50, 75);
    EXPECT_EQ(out.str(), expected);
}

TEST(UsagePrinter, ColumnsBlocksAndFullWidthRows)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> helps;
        std::string expected;
    };
    // Case holds bare pointers, so the built strings need names that live past the loop; c_str()
    // of a temporary would dangle once the table of cases is made.
    const std::string longRow = repeat("x", 79) + " " + repeat("y", 10);
    const std::string exactRow = repeat("z", 80);
    const std::string unwrapped = "x\t" + repeat("y", 90);
    // 50 + 50 columns exceed 80, so this row does not widen the tab stops. They come from the row
    // beneath it, at 0, 1 and 2, which gives the indents of one and two blanks.
    const std::string wideRow = repeat("A", 50) + "\t" + repeat("B", 50) + "\tend";
    const std::vector<Case> cases = {
        {"empty help text", {""}, "\n"},
        {"no gap between columns", {"ab\tc\nabc\td"}, "ab c\nabcd\n"},
        {"one block", {"abc\tx", "a\ty"}, "abcx\na  y\n"},
        {"null help ends a block", {"abc\tx", nullptr, "a\ty"}, "abcx\nay\n"},
        {"full-width rows ignore tab stops", {"abc\tx", "a b"}, "abcx\na b\n"},
        {"long full-width row wraps at 80", {longRow.c_str()}, repeat("x", 79) + "\n" + repeat("y", 10) + "\n"},
        {"80 columns fit", {exactRow.c_str()}, exactRow + "\n"},
        {"a row ending before the final column is not wrapped",
         {"a\tb\tc", unwrapped.c_str()},
         "abc\nx" + repeat("y", 90) + "\n"},
        {"too wide non-final columns start on new lines",
         {wideRow.c_str(), "a\tb\tc"},
         repeat("A", 50) + "\n " + repeat("B", 50) + "\n  end\nabc\n"},
        {"columns from 8 on are dropped", {"0\t1\t2\t3\t4\t5\t6\t7\t8\t9"}, "01234567\n"},
        {"vertical tabs give lines inside a cell", {"a\vb\tc\nd\te\vf"}, "ac\nb\nde\n f\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usage(c.helps), c.expected);
    }
}

// In the first two checks column 0 is two wide, which leaves 78 columns. The first text needs 70 +
// 1 + 10 = 81 and breaks at its blank; the second has no blank, so 100 letters become 78 and 22.
// In the third, the letter and four wide characters take 9 columns and a fifth would need 11.
TEST(UsagePrinter, FinalColumnWraps)
{
    // Breaks at the last space that fits and drops it; continuation lines start at the tab stop.
    EXPECT_EQ(usage({("ab\t" + repeat("w", 70) + " " + repeat("v", 10)).c_str()}),
              "ab" + repeat("w", 70) + "\n  " + repeat("v", 10) + "\n");
    // A word wider than the column is cut at its width.
    EXPECT_EQ(usage({("ab\t" + repeat("c", 100)).c_str()}), "ab" + repeat("c", 78) + "\n  " + repeat("c", 22) + "\n");
    // A wide character is never split across the edge: width 10 holds "a" and four of them.
    EXPECT_EQ(usage({"\ta\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80"}, 10),
              "a\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\n\xe4\xb8\x80\n");
}

TEST(UsagePrinter, WrappedPiecesFillTheRowsLinesFirst)
{
    // Column 0 has two lines; the final column wraps into three pieces at width 19.
    const std::string text = "a\vb\t" + repeat("p", 18) + " " + repeat("q", 18) + " rrrrr";
    EXPECT_EQ(usage({text.c_str()}, 20), "a" + repeat("p", 18) + "\nb" + repeat("q", 18) + "\n rrrrr\n");
}

TEST(UsagePrinter, QueueOverflowWritesTheEarliestPiecesAtOnce)
{
    // Seventeen pieces, at most fifteen wait: the first two are written while
    // queueing, so the row's second line gets the third piece.
    const char* words[] = {"aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii",
                           "jj", "kk", "ll", "mm", "nn", "oo", "pp", "qq"};
    // Width 5 less the one column of x and y leaves 4 for the final column. Two words and a blank
    // need 5, so every word becomes its own piece.
    std::string text = "x\vy\t";
    for (const char* word : words)
        text += std::string(word) + (word[0] == 'q' ? "" : " ");
    std::string expected = "xaa\n bb\nycc\n";
    for (int i = 3; i < 17; ++i)
        expected += std::string(" ") + words[i] + "\n";
    EXPECT_EQ(usage({text.c_str()}, 5), expected);
}

TEST(UsagePrinter, FinalColumnSetBelowWhenTooNarrow)
{
    // 45 columns leave 35 of 80, less than the required half, so the final column moves below. It
    // then gets 60 columns after an indent of 20, and 30 + 1 + 39 = 70 still has to wrap. The
    // second row follows the same layout, with its first cell padded to column 45.
    const std::string first = repeat("A", 45) + "\t" + repeat("w", 30) + " " + repeat("v", 39);
    const std::string second = repeat("B", 10) + "\tshort";
    const std::string indent(20, ' ');
    EXPECT_EQ(usage({first.c_str(), second.c_str()}),
              repeat("A", 45) + "\n" + indent + repeat("w", 30) + "\n" + indent + repeat("v", 39) + "\n" +
                  repeat("B", 10) + std::string(35, ' ') + "\n" + indent + "short\n");
}

TEST(UsagePrinter, DisplayWidths)
{
    struct Case
    {
        unsigned int codePoint;
        bool wide;
    };
    const Case cases[] = {{0x10FF, false}, {0x1100, true},  {0x115F, true},  {0x1160, false}, {0x2329, true},
                          {0x232B, false}, {0x2E80, true},  {0x303E, true},  {0x303F, false}, {0x3040, true},
                          {0x4E00, true},  {0xA4C6, true},  {0xA4C7, false}, {0xA960, true},  {0xA97D, false},
                          {0xAC00, true},  {0xD7FB, true},  {0xD7FC, false}, {0xF900, true},  {0xFAFF, true},
                          {0xFE10, true},  {0xFE6B, true},  {0xFE6C, false}, {0xFF01, true},  {0xFF60, true},
                          {0xFF61, false}, {0xFFE0, true},  {0xFFE6, true},  {0xFFE7, false}, {0x1AFFF, false},
                          {0x1B000, true}, {0x1F600, true}, {0xE9, false},   {0x41, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isWideCodePoint(c.codePoint), c.wide) << std::hex << c.codePoint;

    struct Segment
    {
        const char* text;
        int bytes;
        int width;
    };
    // In the sixth text 0xC3 0xA9 decodes to 0xE9; one more continuation byte makes 0xE9 * 64 =
    // 0x3A40, which counts as wide. The last text stops at its tab, hence 2 bytes.
    const Segment segments[] = {
        {"\xe4\xb8\x80", 3, 2},     // U+4E00
        {"\xe3\x80\xbf", 3, 1},     // U+303F
        {"\xf0\x9f\x98\x80", 4, 2}, // U+1F600
        {"\xc3\xa9", 2, 1},         // U+00E9
        {"\x80\xc0\xc1", 3, 3},     // stray continuation byte, 0xC0 and 0xC1: one column each
        {"\xc3\xa9\x80", 3, 2},    // a further continuation byte joins: 0xE9 * 64 is wide
        {"ab\tcd", 2, 2},
    };
    for (const Segment& s : segments)
    {
        // The empty, non-null option texts make this a live row although its first value is 0, the
        // same as in the end row.
        OptionRow rows[] = {{0, "", "", checkNoArgument, s.text}, {0, nullptr, nullptr, nullptr, nullptr}};
        SegmentCursor cursor(rows);
        ASSERT_TRUE(cursor.advanceBlock());
        ASSERT_TRUE(cursor.advanceRow());
        ASSERT_TRUE(cursor.advanceSegment());
        EXPECT_EQ(cursor.bytes(), s.bytes) << s.text;
        EXPECT_EQ(cursor.width(), s.width) << s.text;
    }
}

// The row is swept line by line across its three columns, as many times as its tallest cell has
// lines. Cells that have run out still give an empty segment, so three lines by three columns make
// nine.
TEST(UsagePrinter, SegmentCursorSweepsEachLineOfEveryCell)
{
    OptionRow rows[] = {{0, "", "", checkNoArgument, "a\vb\vc\td\te\vf"}, {0, nullptr, nullptr, nullptr, nullptr}};
    SegmentCursor cursor(rows);
    ASSERT_TRUE(cursor.advanceBlock());
    ASSERT_TRUE(cursor.advanceRow());
    std::vector<std::string> seen;
    while (cursor.advanceSegment())
        seen.push_back(std::to_string(cursor.columnIndex()) + "," + std::to_string(cursor.line()) + ":" +
                       std::string(cursor.text(), size_t(cursor.bytes())));
    EXPECT_EQ(seen, (std::vector<std::string>{"0,0:a", "1,0:d", "2,0:e", "0,1:b", "1,1:", "2,1:f", "0,2:c", "1,2:",
                                              "2,2:"}));
    EXPECT_FALSE(cursor.advanceRow());
    EXPECT_FALSE(cursor.advanceBlock());
}

TEST(UsagePrinter, PadToColumn)
{
    std::ostringstream out;
    OStreamWriter<std::ostream> writer(out);
    int cursor = 2;
    // Column 2 to 5 takes three blanks. Moving back to 1 is only possible on a new line, so it
    // writes a line break and one blank. At the target already, nothing is written.
    padToColumn(writer, cursor, 5);
    EXPECT_EQ(cursor, 5);
    padToColumn(writer, cursor, 1);
    EXPECT_EQ(cursor, 1);
    padToColumn(writer, cursor, 1);
    EXPECT_EQ(out.str(), "   \n ");
}
