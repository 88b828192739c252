#pragma once
// Table-driven command-line option parser. A scan runs twice over the same
// words: a counting pass sizes the caller's arrays, a storing pass fills them.
// Records point into the caller's words; no text is copied.

#include <cstdint>

namespace option
{

struct ParsedOption;

/// What an argument check decides for the option being built.
enum class CheckResult : int
{
    noValue = 0,      ///< takes no value; a letter cluster goes on
    valueTaken = 1,   ///< keeps its value; a letter cluster ends
    valueRefused = 2, ///< stored without a value; a letter cluster goes on
    stopParsing = 3,  ///< the scan fails at once
};

/// Decides whether an option keeps its value; printErrors is false in the counting pass.
using ArgumentCheck = CheckResult (*)(const ParsedOption& option, bool printErrors);

/// One row of an option table; a table ends with an all-zero row.
struct OptionRow
{
    uint32_t optionIndex;  ///< options of this row are stored under this number
    const char* letters;   ///< every character is one short-option letter of the row
    const char* longName;  ///< matched exactly after "--"
    ArgumentCheck check;
    const char* help;      ///< usage text, null to end a usage block
};

/// Returns CheckResult::noValue whatever it is given.
CheckResult checkNoArgument(const ParsedOption& option, bool printErrors);
/// Keeps a value only when it is attached to the option's own word (--seed=5, -d5).
CheckResult checkAttachedArgument(const ParsedOption& option, bool printErrors);

/// One parsed option, linked into a ring with every option of the same index.
struct ParsedOption
{
    ParsedOption();
    /// Copies row, name and value; the copy is a ring of one.
    ParsedOption(const ParsedOption& other);
    ParsedOption& operator=(const ParsedOption& other);

    /// Takes row, name and value of other, recomputes nameLength, and becomes a ring of one.
    void copyFrom(const ParsedOption& other);
    /// Appends this record to the ring that holds head.
    void appendTo(ParsedOption& head);

    /// A record is present when it has a row.
    bool present() const { return row != nullptr; }
    bool isFirst() const { return (prevLink & 1u) != 0; }
    bool isLast() const { return (nextLink & 1u) != 0; }
    /// Next record of the ring, or null after the last one (a walk never wraps).
    const ParsedOption* next() const { return isLast() ? nullptr : target(nextLink); }
    /// Previous record of the ring, or null before the first one.
    const ParsedOption* prev() const { return isFirst() ? nullptr : target(prevLink); }
    const ParsedOption* first() const;
    const ParsedOption* last() const;
    /// Number of records in the ring.
    int count() const;

    /// Characters of name that form the option's name: "--seed" of "--seed=5", 1 for a letter.
    static int32_t nameLengthOf(const char* name);

    // Links carry the first and last marks in their lowest bit.
    std::uintptr_t nextLink;
    std::uintptr_t prevLink;
    const OptionRow* row;
    const char* name;  ///< into the word: its first dash (long option) or the letter
    const char* value; ///< into the words, or null
    int32_t nameLength;

private:
    static ParsedOption* target(std::uintptr_t link)
    {
        return reinterpret_cast<ParsedOption*>(link & ~std::uintptr_t(1));
    }
    static std::uintptr_t linkTo(const ParsedOption* record, bool mark)
    {
        return reinterpret_cast<std::uintptr_t>(record) | std::uintptr_t(mark ? 1 : 0);
    }
    void makeRingOfOne();
};

/// The storing pass and its results.
struct Parser
{
    /// Receives the options of a scan.
    struct Action
    {
        /// One parsed option; false stops the scan with failure.
        virtual bool takeOption(const ParsedOption& option) = 0;
        /// The words left when the scan stopped; the result is the scan's.
        virtual bool takeRemainder(int count, const char* const* words) = 0;
    };

    /// Stores every option in parsedOptions and heads each index's ring in optionsByIndex.
    struct StoreOptionAction : Action
    {
        StoreOptionAction(Parser& parser, ParsedOption* optionsByIndex, ParsedOption* parsedOptions,
                          int recordLimit)
            : parser(parser), optionsByIndex(optionsByIndex), parsedOptions(parsedOptions),
              recordLimit(recordLimit)
        {
        }
        bool takeOption(const ParsedOption& option) override;
        bool takeRemainder(int count, const char* const* words) override;

        Parser& parser;
        ParsedOption* optionsByIndex;
        ParsedOption* parsedOptions;
        int recordLimit; ///< negative: no limit
    };

    Parser() = default;
    /// Storing pass over count words; the arrays are sized by a Stats pass over the same words.
    Parser(const OptionRow* table, int count, const char* const* words, ParsedOption* optionsByIndex,
           ParsedOption* parsedOptions, int recordLimit = -1);

    int storedCount = 0;
    int nonOptionCount = 0;
    const char* const* nonOptionWords = nullptr;
    bool failed = false;
};

/// The counting pass: how many records the caller allocates.
struct Stats
{
    /// Counts the options of a scan into bufferSlots.
    struct CountOptionsAction : Parser::Action
    {
        explicit CountOptionsAction(uint32_t& counter) : counter(counter) {}
        bool takeOption(const ParsedOption& option) override;
        bool takeRemainder(int count, const char* const* words) override;

        uint32_t& counter;
    };

    Stats() = default;
    /// Counts the options among count words against table.
    Stats(const OptionRow* table, int count, const char* const* words);

    uint32_t bufferSlots = 1; ///< records for parsedOptions
    uint32_t indexSlots = 1;  ///< records for optionsByIndex
};

/// Scans count words (the command line without the program name) against table.
bool scanArguments(const OptionRow* table, int count, const char* const* words, Parser::Action& action,
                   bool printErrors);

} // namespace option
