/*
 * Turns command-line words into ParsedOption records by running one scanner twice. Stats scans
 * with a counting action to size the arrays, then Parser scans with an action that fills them. For
 * each option, scanArguments finds the table row, lets the row's check decide about the value and
 * hands the record to the action. Repeats of an option are linked into a ring headed in
 * optionsByIndex; the links refer to the array elements themselves, so the arrays must stay in
 * place while records are in use.
 */
#include "OptionParser.h"

#include <climits>
#include <cstring>

namespace option
{

CheckResult checkNoArgument(const ParsedOption&, bool)
{
    return CheckResult::noValue;
}

// "--size=5" and "-n5" have text right after the name, so the value is taken. In "--size 5" and
// "-n 5" the name ends its word, so the offered next word is refused and scanned by itself.
CheckResult checkAttachedArgument(const ParsedOption& option, bool)
{
    // The value counts only when it continues the option's own word.
    if (option.value && option.name && option.name[option.nameLength] != '\0')
        return CheckResult::valueTaken;
    return CheckResult::valueRefused;
}

// ---------------------------------------------------------------------------
// ParsedOption

ParsedOption::ParsedOption() : row(nullptr), name(nullptr), value(nullptr), nameLength(0)
{
    makeRingOfOne();
}

ParsedOption::ParsedOption(const ParsedOption& other)
{
    copyFrom(other);
}

ParsedOption& ParsedOption::operator=(const ParsedOption& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

// Both links lead back to this record and carry the wrap mark, so it is first and last at once.
void ParsedOption::makeRingOfOne()
{
    nextLink = linkTo(this, true);
    prevLink = linkTo(this, true);
}

// Links are not copied: the copy starts outside the other record's ring, while name and value
// still point at the same text.
void ParsedOption::copyFrom(const ParsedOption& other)
{
    row = other.row;
    name = other.name;
    value = other.value;
    nameLength = name ? nameLengthOf(name) : 0;
    makeRingOfOne();
}

// Dashes count: "--size=5" gives 6. A short option's name points at its letter inside the word, so
// "n5" gives 1.
int32_t ParsedOption::nameLengthOf(const char* name)
{
    int32_t length = 1;
    if (name[0] == '-' && name[1] != '\0')
    {
        while (name[length] != '=' && name[length] != '\0')
            ++length;
    }
    return length;
}

const ParsedOption* ParsedOption::first() const
{
    const ParsedOption* record = this;
    while (!record->isFirst())
        record = target(record->prevLink);
    return record;
}

// The first record's backward link wraps round to the last one, so no forward walk is needed.
const ParsedOption* ParsedOption::last() const
{
    return target(first()->prevLink);
}

int ParsedOption::count() const
{
    int records = 0;
    for (const ParsedOption* record = first(); record; record = record->next())
        ++records;
    return records;
}

// The old last record must be read before the first one's backward link is overwritten. In a ring
// of one both are the same record, and each of its links is set once.
void ParsedOption::appendTo(ParsedOption& head)
{
    ParsedOption* firstRecord = const_cast<ParsedOption*>(head.first());
    ParsedOption* lastRecord = target(firstRecord->prevLink);
    lastRecord->nextLink = linkTo(this, false);
    prevLink = linkTo(lastRecord, false);
    nextLink = linkTo(firstRecord, true);
    firstRecord->prevLink = linkTo(this, true);
}

// ---------------------------------------------------------------------------
// The scan

namespace
{
// The long-name search stops at a null longName instead, so a row with letters only needs ""
// there, and the end row needs null in both fields.
bool endOfTable(const OptionRow& row)
{
    return row.letters == nullptr;
}

const OptionRow* unknownOptionRow(const OptionRow* table)
{
    for (const OptionRow* row = table; !endOfTable(*row); ++row)
        if (row->longName && row->letters[0] == '\0' && row->longName[0] == '\0')
            return row;
    return nullptr;
}

const OptionRow* rowForLongName(const OptionRow* table, const char* nameText)
{
    // "size=5" is compared over 4 characters; requiring equal lengths keeps "siz" from matching
    // "size".
    size_t length = std::strcspn(nameText, "=");
    for (const OptionRow* row = table; row->longName; ++row)
        if (std::strlen(row->longName) == length && std::strncmp(row->longName, nameText, length) == 0)
            return row;
    return unknownOptionRow(table);
}

const OptionRow* rowForLetter(const OptionRow* table, char letter)
{
    // The scan never passes a zero character, which strchr would find at the end of every letters
    // string.
    for (const OptionRow* row = table; !endOfTable(*row); ++row)
        if (std::strchr(row->letters, letter))
            return row;
    return unknownOptionRow(table);
}

enum class Handed
{
    goOn,          // option handed on (or skipped); the scan continues
    goOnConsumed,  // as goOn, and the value was the next word, which is used up
    fail,          // the scan ends with failure
};

// Builds one option, applies its row's check and hands it to the action.
Handed handOption(const OptionRow* row, const char* name, const char* value, const char* nextWord,
                  Parser::Action& action, bool printErrors, CheckResult& result)
{
    result = CheckResult::noValue;
    if (!row)
        return Handed::goOn; // a table without an unknown-option row drops the option
    ParsedOption option;
    option.row = row;
    option.name = name;
    option.value = value;
    option.nameLength = ParsedOption::nameLengthOf(name);
    result = row->check ? row->check(option, printErrors) : CheckResult::noValue;
    bool consumed = false;
    switch (result)
    {
    case CheckResult::noValue:
    case CheckResult::valueRefused:
        option.value = nullptr;
        break;
    case CheckResult::valueTaken:
        // Comparing addresses, not text, tells where the value came from: in "-n 5" it is the next
        // word itself, in "-n5" it lies inside the option's own word.
        consumed = nextWord && option.value == nextWord;
        break;
    case CheckResult::stopParsing:
        return Handed::fail;
    }
    if (!action.takeOption(option))
        return Handed::fail;
    return consumed ? Handed::goOnConsumed : Handed::goOn;
}
} // namespace

bool scanArguments(const OptionRow* table, int count, const char* const* words, Parser::Action& action,
                   bool printErrors)
{
    int left = (words && count > 0) ? count : 0;
    int at = 0;
    while (left > 0)
    {
        const char* word = words[at];
        if (!word)
        {
            left = 0;
            break;
        }
        if (word[0] != '-' || word[1] == '\0')
            break; // the first non-option ends option parsing
        if (word[1] == '-' && word[2] == '\0')
        {
            ++at; // "--" is dropped; everything after it is remainder
            --left;
            break;
        }
        const char* nextWord = left >= 2 ? words[at + 1] : nullptr;
        CheckResult result;
        if (word[1] == '-')
        {
            const char* nameText = word + 2;
            const char* equals = std::strchr(nameText, '=');
            // "--size=" offers an empty string, not null, and does not fall back to the next word.
            const char* value = equals ? equals + 1 : nextWord;
            Handed handed = handOption(rowForLongName(table, nameText), word, value, nextWord, action,
                                       printErrors, result);
            if (handed == Handed::fail)
                return false;
            if (handed == Handed::goOnConsumed)
            {
                ++at;
                --left;
            }
        }
        else
        {
            // With "-vn5", v is offered "n5"; if its check refuses, the loop goes on to n, which
            // is offered "5".
            for (const char* letter = word + 1; *letter != '\0'; ++letter)
            {
                const char* value = letter[1] != '\0' ? letter + 1 : nextWord;
                Handed handed = handOption(rowForLetter(table, *letter), letter, value, nextWord, action,
                                           printErrors, result);
                if (handed == Handed::fail)
                    return false;
                if (handed == Handed::goOnConsumed)
                {
                    // Reached only on the last letter of a word, since earlier letters are offered
                    // the rest of their own word.
                    ++at;
                    --left;
                }
                if (result == CheckResult::valueTaken)
                    break; // the rest of the word, or the next one, was the value
            }
        }
        ++at;
        --left;
    }
    return action.takeRemainder(left, words ? words + at : nullptr);
}

// ---------------------------------------------------------------------------
// Counting and storing passes

bool Stats::CountOptionsAction::takeOption(const ParsedOption&)
{
    // Keeps the count within the range of int, the type Parser uses for its records.
    if (counter == uint32_t(INT_MAX))
        return false;
    ++counter;
    return true;
}

bool Stats::CountOptionsAction::takeRemainder(int, const char* const*)
{
    return true;
}

Stats::Stats(const OptionRow* table, int count, const char* const* words)
{
    // Largest index + 2, so optionsByIndex always ends with an empty record.
    for (const OptionRow* row = table; !endOfTable(*row); ++row)
        if (row->optionIndex + 1u >= indexSlots)
            indexSlots = row->optionIndex + 2u;
    // Checks run here without messages, since Parser runs them again with printing on; a check
    // therefore sees an option once per pass.
    CountOptionsAction counting(bufferSlots);
    scanArguments(table, count, words, counting, false);
}

bool Parser::StoreOptionAction::takeOption(const ParsedOption& option)
{
    // A negative limit means none. Options past the limit are dropped but still scanned, so the
    // remainder is found correctly.
    if (recordLimit >= 0 && parser.storedCount >= recordLimit)
        return true;
    if (parser.storedCount == INT_MAX)
        return false;
    ParsedOption& stored = parsedOptions[parser.storedCount];
    stored.copyFrom(option);
    // The first occurrence is copied into the head, later ones are linked to it from
    // parsedOptions. After "-v -v" the ring holds the head and parsedOptions[1], while
    // parsedOptions[0] stays a ring of one.
    ParsedOption& head = optionsByIndex[stored.row->optionIndex];
    if (!head.present())
        head.copyFrom(stored);
    else
        stored.appendTo(head);
    ++parser.storedCount;
    return true;
}

bool Parser::StoreOptionAction::takeRemainder(int count, const char* const* words)
{
    if (count > 0)
    {
        // The words are not copied: this points into the caller's array, which must outlive its
        // use.
        parser.nonOptionCount = count;
        parser.nonOptionWords = words;
    }
    return true;
}

Parser::Parser(const OptionRow* table, int count, const char* const* words, ParsedOption* optionsByIndex,
               ParsedOption* parsedOptions, int recordLimit)
{
    // Records already present are kept and new ones follow them, so several parses can share the
    // arrays. The array must hold an empty record to end this count, and recordLimit includes the
    // earlier records.
    while (parsedOptions[storedCount].present())
        ++storedCount;
    StoreOptionAction storing(*this, optionsByIndex, parsedOptions, recordLimit);
    failed = !scanArguments(table, count, words, storing, true);
}

} // namespace option
