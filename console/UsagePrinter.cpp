/*
 * Lays out help texts in two walks per block: the first measures cells and settles the tab stops,
 * the second prints against them, so columns line up within a block but not across blocks. A
 * cursor feeds both walks one segment at a time and keeps its place between calls, which makes
 * rewinding it necessary before a block or row is read again. Cells left of the final column are
 * written directly. Final cells and lone headings go through wrappers, which hold back
 * continuation lines so that the left cells of later lines can still be printed beside them.
 */
#include "UsagePrinter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace option
{
namespace PrintUsageImplementation
{

namespace
{
// Bounds the width and tab stop arrays; cells from the ninth on are neither measured nor printed.
constexpr int maxColumns = 8;

bool endsSegment(unsigned char byte)
{
    return byte == '\0' || byte == '\t' || byte == '\v' || byte == '\n';
}

bool isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// Payload bits of a UTF-8 lead byte; 0xFE and 0xFF carry none.
uint32_t leadPayload(unsigned char byte)
{
    // The ranges ascend, so each test needs only an upper bound; decodeCharacter has already dealt
    // with bytes up to 0xC1.
    if (byte <= 0xDF)
        return byte & 0x1Fu;
    if (byte <= 0xEF)
        return byte & 0x0Fu;
    if (byte <= 0xF7)
        return byte & 0x07u;
    if (byte <= 0xFB)
        return byte & 0x03u;
    if (byte <= 0xFD)
        return byte & 0x01u;
    return 0;
}

// Decodes one character of at most limit bytes; returns its byte count and
// whether it takes two columns. Lengths are not checked against the lead byte
// and overlong forms pass: only the display width matters here.
int decodeCharacter(const char* text, int limit, bool& wide)
{
    unsigned char lead = static_cast<unsigned char>(text[0]);
    wide = false;
    // ASCII, stray continuation bytes and the leads 0xC0 and 0xC1 each count as one narrow
    // character, so malformed text still moves forward byte by byte.
    if (lead <= 0xC1)
        return 1;
    uint32_t value = leadPayload(lead);
    int length = 1;
    while (length < limit && isContinuation(static_cast<unsigned char>(text[length])))
    {
        // Each continuation byte adds six bits: E4 B8 AD gives 4, then 4 * 64 + 56 = 312, then 312
        // * 64 + 45 = 20013, which is U+4E2D and wide.
        value = value * 64u + (static_cast<unsigned char>(text[length]) & 0x3Fu);
        ++length;
    }
    wide = value >= 0x1100u && isWideCodePoint(value);
    return length;
}

void writeNewline(IStringWriter& writer)
{
    writer.writePiece("\n", 1);
}
} // namespace

bool isWideCodePoint(unsigned int codePoint)
{
    // This narrow character lies inside the 0x2E80 to 0xA4C6 range below, so it has to be ruled
    // out first.
    if (codePoint == 0x303F)
        return false;
    // The last range has no upper end: emoji such as U+1F600 count two columns, and so do values
    // above U+10FFFF that the decoder can produce.
    return (codePoint >= 0x1100 && codePoint <= 0x115F) || (codePoint >= 0x2329 && codePoint <= 0x232A) ||
           (codePoint >= 0x2E80 && codePoint <= 0xA4C6) || (codePoint >= 0xA960 && codePoint <= 0xA97C) ||
           (codePoint >= 0xAC00 && codePoint <= 0xD7FB) || (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||
           (codePoint >= 0xFE10 && codePoint <= 0xFE6B) || (codePoint >= 0xFF01 && codePoint <= 0xFF60) ||
           (codePoint >= 0xFFE0 && codePoint <= 0xFFE6) || codePoint >= 0x1B000;
}

void padToColumn(IStringWriter& writer, int& cursor, int wanted)
{
    int spaces = wanted - cursor;
    // Text already past the wanted column moves the next cell to a new line: cursor 70 and wanted
    // 15 give a newline and 15 spaces. An equal cursor writes nothing.
    if (spaces < 0)
    {
        writeNewline(writer);
        spaces = wanted;
    }
    for (; spaces > 0; --spaces)
        writer.writePiece(" ", 1);
    cursor = wanted;
}

// ---------------------------------------------------------------------------
// SegmentCursor

SegmentCursor::SegmentCursor(const OptionRow* table) : blockFirstRow(table) {}

bool SegmentCursor::advanceBlock()
{
    // A null helpRow means no block has been visited yet, so the first call must not skip the
    // block at the start of the table. Null letters mark the table's end, so every row before it
    // needs non-null letters, even if empty.
    if (helpRow)
        while (blockFirstRow->help && blockFirstRow->letters)
            ++blockFirstRow;
    while (!blockFirstRow->help && blockFirstRow->letters)
        ++blockFirstRow;
    rewindBlock();
    return rowText != nullptr;
}

void SegmentCursor::rewindBlock()
{
    helpRow = blockFirstRow;
    rowText = helpRow->help;
    // A null segmentText tells advanceRow to start with the block's first row instead of looking
    // for the end of the current one.
    segmentText = nullptr;
}

bool SegmentCursor::advanceRow()
{
    if (!segmentText)
    {
        rewindRow();
        return rowText != nullptr;
    }
    // The scan starts at the current segment, so it finds the end of the row whether the row was
    // read completely or left early.
    const char* end = segmentText;
    while (*end != '\0' && *end != '\n')
        ++end;
    if (*end == '\n')
    {
        rowText = end + 1;
    }
    else
    {
        // The end of a help text: the block goes on with the next row's text.
        if (!helpRow[1].help)
            return false;
        ++helpRow;
        rowText = helpRow->help;
    }
    rewindRow();
    return true;
}

void SegmentCursor::rewindRow()
{
    segmentText = rowText;
    column = -1;
    segmentBytes = 0;
    segmentWidth = 0;
    deepestLine = 0;
    cellLine = 0;
    wantedLine = 0;
    // True because the first segment is returned without a search; false would make the next tab
    // yield that cell a second time.
    wantedLineSeen = true;
}

void SegmentCursor::measure()
{
    segmentBytes = 0;
    segmentWidth = 0;
    const char* at = segmentText;
    while (!endsSegment(static_cast<unsigned char>(*at)))
    {
        // A character ends at the first byte that is no continuation byte; no
        // terminator is one, so the scan stays inside the text.
        bool wide;
        int length = decodeCharacter(at, INT_MAX, wide);
        segmentWidth += wide ? 2 : 1;
        segmentBytes += length;
        at += length;
    }
}

bool SegmentCursor::advanceSegment()
{
    if (!segmentText)
        return false;
    // The first segment starts right at the row's text, with no separator before it to trigger the
    // search below.
    if (column == -1)
    {
        column = 0;
        measure();
        return true;
    }
    // One sweep per line index: each sweep yields that line of every cell, or
    // an empty segment where a cell has fewer lines.
    segmentText += segmentBytes;
    // For "a\vb\tc" the sweeps yield a, c, then b and an empty segment for the second cell. The
    // empty one keeps the columns in step, and every sweep starts with a segment of column 0.
    for (;;)
    {
        char byte = *segmentText;
        if (byte == '\v')
        {
            ++cellLine;
            deepestLine = std::max(deepestLine, cellLine);
            ++segmentText;
            if (cellLine == wantedLine)
            {
                measure();
                wantedLineSeen = true;
                return true;
            }
        }
        else if (byte == '\t')
        {
            // The cell ended before the wanted line. The empty segment stays on the tab, so the
            // next call meets the same tab with wantedLineSeen set and moves on to the next
            // column.
            if (!wantedLineSeen)
            {
                measure();
                wantedLineSeen = true;
                return true;
            }
            wantedLineSeen = false;
            cellLine = 0;
            ++column;
            ++segmentText;
            if (cellLine == wantedLine)
            {
                measure();
                wantedLineSeen = true;
                return true;
            }
        }
        else if (byte == '\0' || byte == '\n')
        {
            if (!wantedLineSeen)
            {
                measure();
                wantedLineSeen = true;
                return true;
            }
            ++wantedLine;
            // deepestLine is complete by now, since the first sweep passed every cell of the row.
            // Measuring at the terminator leaves zero bytes, so another call stays put and returns
            // false again.
            if (wantedLine > deepestLine)
            {
                measure();
                return false;
            }
            wantedLineSeen = false;
            cellLine = 0;
            column = 0;
            segmentText = rowText;
        }
        else
        {
            ++segmentText;
        }
    }
}

bool SegmentCursor::followedByCellBreak() const
{
    char after = segmentText[segmentBytes];
    return after == '\t' || after == '\v';
}

// ---------------------------------------------------------------------------
// ColumnWrapper

ColumnWrapper::ColumnWrapper(int from, int to) : indentColumn(from), wrapWidth(std::max(to - from, 2)) {}

// The queue is first in, first out across calls, so the line written may be left over from an
// earlier call. Text of a later cell line thus never overtakes the wrapped rest of the line before
// it.
void ColumnWrapper::addText(IStringWriter& writer, const char* text, int length)
{
    lineWritten = false;
    while (length > 0)
    {
        int pieceBytes = length; // a piece of at most wrapWidth bytes always fits
        int skip = 0;            // the one space dropped at a break
        if (length > wrapWidth)
        {
            int fitted = 0;
            int width = 0;
            // The wrap width is at least 2, so even a wide character fits on an empty line and
            // every round consumes something.
            while (fitted < length && width < wrapWidth)
            {
                bool wide;
                int characterBytes = decodeCharacter(text + fitted, length - fitted, wide);
                if (wide)
                {
                    if (width + 2 > wrapWidth)
                        break; // a wide character is never split across the edge
                    width += 2;
                }
                else
                {
                    width += 1;
                }
                fitted += characterBytes;
            }
            if (fitted < length)
            {
                // The search starts at the first character that did not fit, so a word ending
                // exactly at the edge stays whole. With width 10, "hello big world" fits 10 bytes,
                // finds the space at 9, and queues "hello big" and then "world".
                int space = fitted;
                while (space >= 0 && text[space] != ' ')
                    --space;
                if (space >= 0)
                {
                    pieceBytes = space;
                    skip = 1;
                }
                else
                {
                    pieceBytes = fitted; // a word wider than the column is cut
                }
            }
        }
        // One slot stays unused to tell full from empty, so 15 pieces can wait; the sixteenth
        // forces the oldest out.
        if (full())
            writeQueuedLine(writer);
        pieceStart[freeSlot] = text;
        pieceLength[freeSlot] = pieceBytes;
        freeSlot = (freeSlot + 1) % slots;
        text += pieceBytes + skip;
        length -= pieceBytes + skip;
    }
    // An empty text still counts as a line, and the call may then write a piece left from before.
    if (!lineWritten)
        writeQueuedLine(writer);
}

void ColumnWrapper::writeQueuedLine(IStringWriter& writer)
{
    if (lineWritten)
    {
        writeNewline(writer);
        int cursor = 0;
        padToColumn(writer, cursor, indentColumn);
    }
    if (!empty())
    {
        takenSlot = (takenSlot + 1) % slots;
        writer.writePiece(pieceStart[takenSlot], pieceLength[takenSlot]);
    }
    lineWritten = true;
}

void ColumnWrapper::writeRemaining(IStringWriter& writer)
{
    if (empty())
        return;
    int cursor = 0;
    padToColumn(writer, cursor, indentColumn);
    // The cursor already stands at the indent, so the first piece must not start another line.
    lineWritten = false;
    while (!empty())
        writeQueuedLine(writer);
    writeNewline(writer);
}

} // namespace PrintUsageImplementation

// ---------------------------------------------------------------------------

void printOptionUsage(PrintUsageImplementation::IStringWriter& writer, const OptionRow* table,
                      int totalWidth, int minFinalPercent, int belowFinalPercent)
{
    using namespace PrintUsageImplementation;
    // A width of at least 1 lets the fitting loop below end once every column has shrunk to 0.
    totalWidth = std::max(totalWidth, 1);
    // The product is formed in 64 bits so that a huge width does not overflow; 80 columns at 50
    // percent give 40.
    const int minFinalWidth = int(int64_t(totalWidth) * minFinalPercent / 100);
    const int belowFinalWidth = int(int64_t(totalWidth) * belowFinalPercent / 100);

    SegmentCursor cursor(table);
    while (cursor.advanceBlock())
    {
        // Width pass: leave out the widest non-final segments until the
        // non-final columns fit the total width.
        int cellWidth[maxColumns];
        int finalColumn = 0;
        int widthCutoff = 10000;
        for (;;)
        {
            finalColumn = 0;
            std::fill(cellWidth, cellWidth + maxColumns, 0);
            cursor.rewindBlock();
            while (cursor.advanceRow())
                while (cursor.advanceSegment())
                {
                    int column = cursor.columnIndex();
                    if (column >= maxColumns)
                        continue;
                    finalColumn = std::max(finalColumn, column);
                    // A lone text without tabs or line breaks, such as a heading, runs across the
                    // full width and must not widen column 0.
                    bool counts = column > 0 || cursor.line() > 0 || cursor.followedByCellBreak();
                    if (cursor.width() < widthCutoff && counts)
                        cellWidth[column] = std::max(cellWidth[column], cursor.width());
                }
            int sum = 0;
            int largest = 0;
            for (int column = 0; column < finalColumn; ++column)
            {
                sum += cellWidth[column];
                largest = std::max(largest, cellWidth[column]);
            }
            // The comparison with the cutoff is strict, so each round drops the widest segments.
            // With 70 and 15 in column 0 and 20 in column 1, 90 exceeds 80; the next round gets 15
            // + 20 = 35. The 70-wide text is still printed, and the cell after it moves to a new
            // line.
            widthCutoff = largest;
            if (sum <= totalWidth || largest == 0)
                break;
        }

        // Tab stops: no gap between columns, the help texts carry their own spacing.
        int columnStart[maxColumns];
        columnStart[0] = 0;
        for (int column = 1; column < maxColumns; ++column)
            columnStart[column] = columnStart[column - 1] + cellWidth[column - 1];
        int finalColumnWidth = totalWidth - columnStart[finalColumn];
        // A final column that is narrow but holds its widest measured text stays beside the
        // others; only text that would have to wrap goes below.
        bool finalColumnBelow = finalColumn > 0 && finalColumnWidth < minFinalWidth &&
                                finalColumnWidth < cellWidth[finalColumn];
        if (finalColumnBelow)
            finalColumnWidth = belowFinalWidth;
        ColumnWrapper finalColumnWrapper(totalWidth - finalColumnWidth, totalWidth);
        ColumnWrapper fullWidthWrapper(0, totalWidth);

        // Print pass.
        cursor.rewindBlock();
        while (cursor.advanceRow())
        {
            // Negative until the first segment, so only later lines of the row are preceded by a
            // newline.
            int x = -1;
            while (cursor.advanceSegment())
            {
                int column = cursor.columnIndex();
                if (column > finalColumn)
                    continue;
                if (column == 0)
                {
                    if (x >= 0)
                        writer.writePiece("\n", 1);
                    x = 0;
                }
                padToColumn(writer, x, columnStart[column]);
                bool counts = column > 0 || cursor.line() > 0 || cursor.followedByCellBreak();
                if (column < finalColumn && counts)
                {
                    writer.writePiece(cursor.text(), cursor.bytes());
                    x += cursor.width();
                }
                else if (column == 0)
                {
                    fullWidthWrapper.addText(writer, cursor.text(), cursor.bytes());
                }
                else if (!finalColumnBelow)
                {
                    finalColumnWrapper.addText(writer, cursor.text(), cursor.bytes());
                }
            }
            if (finalColumnBelow)
            {
                // The row is walked again for its final cells alone, now that its other columns
                // are printed. The walk ends at the row's terminator, where advanceRow carries on.
                cursor.rewindRow();
                while (cursor.advanceSegment())
                {
                    if (cursor.columnIndex() != finalColumn)
                        continue;
                    writer.writePiece("\n", 1);
                    int lineStart = 0;
                    padToColumn(writer, lineStart, totalWidth - finalColumnWidth);
                    finalColumnWrapper.addText(writer, cursor.text(), cursor.bytes());
                }
            }
            // Ends the current line before the flush: writeRemaining expects to start at column 0
            // and leaves the output there again, or writes nothing when its queue is empty.
            writer.writePiece("\n", 1);
            finalColumnWrapper.writeRemaining(writer);
            fullWidthWrapper.writeRemaining(writer);
        }
    }
}

void printOptionUsage(std::ostream& stream, const OptionRow* table, int totalWidth, int minFinalPercent,
                      int belowFinalPercent)
{
    PrintUsageImplementation::OStreamWriter<std::ostream> writer(stream);
    printOptionUsage(writer, table, totalWidth, minFinalPercent, belowFinalPercent);
}

} // namespace option
