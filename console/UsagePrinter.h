#pragma once
// Prints the help texts of an option table as a column-aligned, wrapped usage
// text. In a help text a newline starts the next row, a tab the next column
// and a vertical tab the next line inside a cell. Widths are display columns
// of UTF-8 text; East Asian wide and fullwidth characters count two.

#include <ostream>

#include "OptionParser.h"

namespace option
{
namespace PrintUsageImplementation
{

/// Where the usage text goes; pieces may have length 0.
struct IStringWriter
{
    /// Writes length bytes of text.
    virtual void writePiece(const char* text, int length) = 0;
};

/// Writes to a stream; neither flushes nor checks the stream state.
template <typename Stream>
struct OStreamWriter : IStringWriter
{
    explicit OStreamWriter(Stream& stream) : stream(stream) {}
    void writePiece(const char* text, int length) override
    {
        stream.write(text, static_cast<std::streamsize>(length));
    }
    Stream& stream;
};

/// Whether a code point is East Asian wide or fullwidth (takes two columns).
bool isWideCodePoint(unsigned int codePoint);

/// Writes spaces (after a newline when wanted lies left of cursor) up to column wanted; cursor becomes wanted.
void padToColumn(IStringWriter& writer, int& cursor, int wanted);

/// Walks the help texts block by block, row by row, and line by line of a row's cells: one segment per cell and line.
class SegmentCursor
{
public:
    /// Starts before the first block of table.
    explicit SegmentCursor(const OptionRow* table);

    /// Moves to the next block; false after the last one.
    bool advanceBlock();
    /// Moves to the next row of the block; false after its last row.
    bool advanceRow();
    /// Moves to the next segment of the row; false when the row is done.
    bool advanceSegment();
    void rewindBlock();
    void rewindRow();
    /// Byte length and display width of the segment at the current text.
    void measure();

    const char* text() const { return segmentText; }
    int columnIndex() const { return column; }
    int line() const { return wantedLine; }
    int bytes() const { return segmentBytes; }
    int width() const { return segmentWidth; }
    /// Whether the byte after the segment is a tab or a vertical tab.
    bool followedByCellBreak() const;

private:
    const OptionRow* blockFirstRow;
    const OptionRow* helpRow = nullptr;
    const char* rowText = nullptr;
    const char* segmentText = nullptr;
    int column = -1;
    int segmentBytes = 0;
    int segmentWidth = 0;
    int deepestLine = 0;
    int cellLine = 0;
    int wantedLine = 0;
    bool wantedLineSeen = true;
};

/// Word-wraps the text of one column into the span (from, to) of display columns.
class ColumnWrapper
{
public:
    /// Continuation lines start at from; the wrap width is to - from, at least 2.
    ColumnWrapper(int from, int to);

    /// Queues text cut into pieces that fit; writes one line (more only while the queue overflows).
    void addText(IStringWriter& writer, const char* text, int length);
    /// Writes the oldest queued piece, on a new line at the indent when a line was written before.
    void writeQueuedLine(IStringWriter& writer);
    /// Writes every queued piece on a line of its own at the indent.
    void writeRemaining(IStringWriter& writer);

private:
    static constexpr int slots = 16;
    bool empty() const { return (takenSlot + 1) % slots == freeSlot; }
    bool full() const { return takenSlot == freeSlot; }

    int pieceLength[slots] = {};
    const char* pieceStart[slots] = {};
    int indentColumn;
    int wrapWidth;
    int freeSlot = 0;
    int takenSlot = slots - 1;
    bool lineWritten = false;
};

} // namespace PrintUsageImplementation

/// Prints table's usage in totalWidth columns; the final column takes minFinalPercent at least, else goes below at belowFinalPercent.
void printOptionUsage(PrintUsageImplementation::IStringWriter& writer, const OptionRow* table,
                      int totalWidth = 80, int minFinalPercent = 50, int belowFinalPercent = 75);
/// As above, into stream.
void printOptionUsage(std::ostream& stream, const OptionRow* table, int totalWidth = 80,
                      int minFinalPercent = 50, int belowFinalPercent = 75);

} // namespace option
