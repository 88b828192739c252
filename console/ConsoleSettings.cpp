/*
 * Turns the command line into a ConsoleSettings: a table of option rows describes each option and
 * its help text, and a parser driven by that table splits the words into options and leftovers.
 * setDefaultSettings has to run first, since parseCommandLine writes only the fields whose options
 * were given. Each accepted option goes through applyOption, which converts the text, checks it
 * and stores the result. The log threshold is global state that parsing resets and that an option
 * can lower partway through, so it decides which of the later messages appear.
 */
#include "ConsoleSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

#include "Log.h"
#include "UsagePrinter.h"

using option::checkAttachedArgument;
using option::checkNoArgument;

namespace
{
// Each value ties a table row to the code that handles it, and also serves as the slot number in
// optionsByIndex. The order of the rows in the table is independent of these numbers: the help row
// stands last there but has index 1.
enum OptionIndex : uint32_t
{
    // parseCommandLine reads this slot to find the options that matched no row.
    unknownOption = 0,
    helpOption = 1,
    resolutionOption = 2,
    seedOption,
    oceanscaleOption,
    oceandepthOption,
    surfacetensionOption,
    velocityOption,
    smoothOption,
    winddirOption,
    windalignOption,
    reflectedwavesOption,
    speedOption,
    waveheightOption,
    wavechopOption,
    startframeOption,
    endframeOption,
    fpsOption,
    outputfolderOption,
    postfixOption,
    loglevelOption,
};

const char* const contactAddress = "kelvane@morvenith.example";
} // namespace

// The letter sets decide, in table order, which row a single-dash letter
// reaches: the first row whose set holds it. So "-h" is the ocean depth.
const option::OptionRow OptionTable[22] = {
    {unknownOption, "", "", checkNoArgument, "\nUSAGE: Kelvane --help\n"},
    {resolutionOption, "res", "resolution", checkAttachedArgument,
     "  --resolution=<arg>  Defines map resolution in powers of two. \n"
     "  Examples: 64, 128, 256, 512, 1024, 2048, 4096\n"
     "  Default: 64\n"},
    {seedOption, "seed", "seed", checkAttachedArgument,
     "  --seed=<arg>  Seed for random number generator. \n"
     "  Different seeds produce different oceans\n"
     "  Default: 1\n"},
    {oceanscaleOption, "scale", "oceanscale", checkAttachedArgument,
     "  --oceanscale=<arg>\n"
     "  Defines ocean size in meters.\n"
     "  Default: 100.0\n"},
    {oceandepthOption, "depth", "oceandepth", checkAttachedArgument,
     "  --oceandepth=<arg>\n"
     "  Defines ocean depth in meters.\n"
     "  Default: 10000.0\n"},
    {surfacetensionOption, "tens", "surfacetension", checkAttachedArgument,
     "  --surfacetension=<arg>\n"
     "  Layers small capillary waves on top of ocean\n"
     "  Default: 0.0\n "},
    {velocityOption, "vel", "velocity", checkAttachedArgument,
     "  --velocity=<arg>\n"
     "  Velocity in meters/sec. Controls size of waves on ocean surface\n"
     "  Active range 1.0 to 30.0\n"
     "  Default 10\n"},
    {smoothOption, "sm", "smooth", checkAttachedArgument,
     "  --smooth=<arg>\n"
     "  Removes high-frequency waves\n"
     "  Default: 0.0\n"},
    {winddirOption, "dir", "winddir", checkAttachedArgument,
     "  --winddir=<arg>\n"
     "  Wind direction in degrees\n"
     "  Default: 45\n"},
    {windalignOption, "align", "windalign", checkAttachedArgument,
     "  --windalign=<arg>\n"
     "  Stretches waves perpendicular to wind direction\n"
     "  Simulates 'stretched' waves in shallow water\n"
     "  Default: 0\n"},
    {reflectedwavesOption, "ref", "reflectedwaves", checkAttachedArgument,
     "  --reflectedwaves=<arg>\n"
     "  Control waves travelling opposite wind direction\n"
     "  1.0 removes them completely, 0.0 keeps them\n"
     "  Default 0.3\n"},
    {speedOption, "sp", "speed", checkAttachedArgument,
     "  --speed=<arg>\n"
     "  Speed multiplier\n"
     "  Default: 1.0\n"},
    {waveheightOption, "ht", "waveheight", checkAttachedArgument,
     "  --waveheight=<arg>\n"
     "  Height multiplier\n"
     "  Default 1.0\n"},
    {wavechopOption, "chp", "wavechop", checkAttachedArgument,
     "  --wavechop=<arg>\n"
     "  Choppiness, makes sharp wave peaks\n"
     "  Default: 1.0\n"},
    {startframeOption, "start", "startframe", checkAttachedArgument,
     "  --startframe=<arg>\n"
     "  Start Frame for multi-frame output\n"
     "  Default: 1\n"},
    {endframeOption, "end", "endframe", checkAttachedArgument,
     "  --endframe=<arg>\n"
     "  End Frame for multi-frame output\n"
     "  Default: 1\n"},
    {fpsOption, "fps", "fps", checkAttachedArgument,
     "  --fps=<arg>\n"
     "  Frames Per Second. Used to compute time increment\n"
     "  Default 24.0\n"},
    {outputfolderOption, "o", "outputfolder", checkAttachedArgument,
     "  --outputfolder=<arg>\n"
     "  Folder to write OpenEXR sequences to\n"},
    {postfixOption, "pfix", "postfix", checkAttachedArgument,
     "  --postfix=<arg>\n"
     "  Postfix for output filename\n"},
    {loglevelOption, "log", "loglevel", checkAttachedArgument,
     "  --loglevel=<arg>\n"
     " Set to 1 for added info about what Kelvane is doing"},
    {helpOption, "h", "help", checkNoArgument, ""},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// Gives the settings a known starting state. parseCommandLine does not call this, so a field that
// no option sets keeps whatever the caller left in it.
void setDefaultSettings(ConsoleSettings& settings)
{
    settings.resolution = 64;
    settings.seed = 1;
    settings.oceanscale = 100.0f;
    settings.oceandepth = 1000.0f;
    settings.surfacetension = 0.0f;
    settings.velocity = 10.0f;
    settings.smooth = 0.0f;
    settings.winddir = 45.0f;
    settings.windalign = 1;
    settings.reflectedwaves = 0.3f;
    settings.speed = 1.0f;
    settings.waveheight = 1.0f;
    settings.wavechop = 1.0f;
    settings.outputfolder = "/tmp";
    settings.postfix.clear();
    settings.startframe = 1;
    settings.endframe = 1;
    settings.fps = 24.0f;
    // Plain assignment starts the banner afresh, so calling this twice on the same settings does
    // not double the text. The std::string is needed because two C strings cannot be joined with
    // +.
    settings.banner = std::string("\nKelvane Terminal/Console Application. Morvenith -- ") + contactAddress + "\n";
    settings.banner += "Kelvane is a Tessendorf vector displacement map generator\n\n";
}

// Reads a leading decimal integer and clamps it to the int32_t range. Text after the digits is
// ignored and text without digits gives 0, so "12x" gives 12 and "abc" gives 0.
int32_t convertInteger(const char* text)
{
    errno = 0;
    // strtoll itself saturates at the long long limits, so even a text too long for 64 bits
    // reaches the clamps below with the right sign: "3000000000" ends as 2147483647.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

float convertFloat(const char* text)
{
    // Decimal text to double, then narrowed to single precision: rounding twice,
    // so that a text just above a halfway point between two floats still narrows
    // as its double does. Under round-to-nearest every double below FLT_MAX plus
    // half its ulp (2^128 - 2^103) narrows to a finite float, and from there on
    // (the halfway point itself goes to the even side, 2^128) to infinity. The
    // boundary is tested on the double before any conversion.
    const double value = std::strtod(text, nullptr);
    // Both powers and their difference are exact in a double, so the comparison below has no
    // rounding error of its own.
    const double overflowBoundary = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // A NaN compares false with everything and would slip past both range tests, hence the
    // separate check before this point.
    const double magnitude = std::fabs(value);
    if (magnitude >= overflowBoundary)
        return value < 0.0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    // The narrow band between FLT_MAX and the boundary rounds down to FLT_MAX. For example,
    // 3.4028235e38 lies slightly above FLT_MAX, about 3.40282347e38, but below the boundary, about
    // 3.40282357e38, so it stays finite. Returning the limit here leaves the cast below with
    // in-range values only.
    if (magnitude > double(std::numeric_limits<float>::max()))
        return value < 0.0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return float(value);
}

namespace
{
bool isPowerOfTwo(int32_t value)
{
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 64 & 63 is 0,
    // while 96 & 95 is 64. The value >= 1 test is needed because 0 and the most negative int32_t
    // would pass the bit test as well.
    return value >= 1 && (uint32_t(value) & (uint32_t(value) - 1u)) == 0;
}

void printUsage()
{
    option::printOptionUsage(std::cout, OptionTable, 80, 50, 75);
    std::cout.flush();
}

// Shows the text as typed, not the converted number: "--seed=5x" is echoed as "5x" although 5 is
// stored.
void echo(const char* longName, const char* value)
{
    KELVANE_LOG(logDebug) << formatText("--%s with argument '%s'\n", longName, value);
}

// The field of each float option; null for the others.
float ConsoleSettings::*floatSetting(uint32_t index)
{
    // The member pointer lets all float options share one path for conversion, check and storage
    // in applyOption. A new float option needs a case here; without one it falls through to the
    // default of applyOption's second switch and is ignored without a message.
    switch (index)
    {
    case oceanscaleOption: return &ConsoleSettings::oceanscale;
    case oceandepthOption: return &ConsoleSettings::oceandepth;
    case surfacetensionOption: return &ConsoleSettings::surfacetension;
    case velocityOption: return &ConsoleSettings::velocity;
    case smoothOption: return &ConsoleSettings::smooth;
    case winddirOption: return &ConsoleSettings::winddir;
    case reflectedwavesOption: return &ConsoleSettings::reflectedwaves;
    case speedOption: return &ConsoleSettings::speed;
    case waveheightOption: return &ConsoleSettings::waveheight;
    case wavechopOption: return &ConsoleSettings::wavechop;
    case fpsOption: return &ConsoleSettings::fps;
    default: return nullptr;
    }
}

// Applies one known option; false when the run must stop (invalid resolution or float value).
bool applyOption(const option::ParsedOption& parsed, ConsoleSettings& settings)
{
    const uint32_t index = parsed.row->optionIndex;
    // Nothing to apply; parseCommandLine warns about these after its loop.
    if (index == unknownOption)
        return true;
    if (index == helpOption)
    {
        std::cout << settings.banner;
        printUsage();
        return true;
    }

    const char* longName = parsed.row->longName;
    const char* value = parsed.value;
    // This test has to come before any conversion, since strtod and strtoll must not be given a
    // null pointer.
    if (!value)
    {
        // "--seed 5" or "--seed" alone: the value never reaches the option.
        KELVANE_LOG(logWarning) << "No value attached to option --" << longName << " (write --" << longName
                                << "=<arg>); the setting keeps its value\n";
        return true;
    }

    if (float ConsoleSettings::*field = floatSetting(index))
    {
        // NaN or an infinity would turn every map into garbage, so it stops the run here.
        const float number = convertFloat(value);
        // Catches the words "nan" and "inf", which strtod accepts, as well as numbers too large
        // for a float, such as 1e39.
        if (!std::isfinite(number))
        {
            KELVANE_LOG(logError) << formatText(
                "invalid %s with argument '%s'. Please use a finite number between -3.4028235e38 and 3.4028235e38",
                longName, value);
            return false;
        }
        // Stored only after the check, so a rejected text leaves the field as it was.
        settings.*field = number;
        echo(longName, value);
        return true;
    }

    switch (index)
    {
    case resolutionOption:
    {
        int32_t resolution = convertInteger(value);
        // Also rejects what convertInteger makes of bad text: "abc" becomes 0 and "3000000000"
        // becomes 2147483647, neither a power of two.
        if (!isPowerOfTwo(resolution))
        {
            KELVANE_LOG(logError) << formatText(
                "invalid resolution with argument '%s'. Please use power of 2, like 64, 128..\n", value);
            return false;
        }
        settings.resolution = resolution;
        break;
    }
    case seedOption: settings.seed = convertInteger(value); break;
    case windalignOption: settings.windalign = convertInteger(value); break;
    case startframeOption: settings.startframe = convertInteger(value); break;
    case endframeOption: settings.endframe = convertInteger(value); break;
    case outputfolderOption: settings.outputfolder = value; break;
    case postfixOption: settings.postfix = value; break;
    case loglevelOption:
    {
        int32_t level = convertInteger(value);
        // Only options applied after this one are echoed, because the threshold changes here and
        // not before the loop. A level of 0 or less changes nothing, so it does not undo an
        // earlier 1.
        if (level >= 1)
        {
            FILELog::reportingLevel = logDebug;
            KELVANE_LOG(logDebug) << formatText("logging DEBUG and INFO messages with log level set to %d\n",
                                                int(level));
        }
        return true;
    }
    default: return true;
    }
    echo(longName, value);
    return true;
}
} // namespace

// Returns false when the parser fails, when there are no words after the program name, or when an
// option's value is rejected; options applied before a rejected one remain in settings. Unknown
// options and stray words only cause warnings.
bool parseCommandLine(int argc, const char* const* argv, ConsoleSettings& settings)
{
    // The level is global, so it is reset here to keep a debug level set by an earlier call from
    // carrying over.
    FILELog::reportingLevel = logInfo;
    // Skips the program name. An argc of 0 gives an empty list instead of a count of -1 and a
    // pointer past the missing name.
    const int wordCount = argc > 0 ? argc - 1 : 0;
    const char* const* words = argc > 0 ? argv + 1 : nullptr;

    // A first pass over the same table and words yields the sizes of the two buffers that the
    // parser then fills. The vectors must stay alive and unresized while the parsed records are in
    // use.
    option::Stats stats(OptionTable, wordCount, words);
    std::vector<option::ParsedOption> optionsByIndex(stats.indexSlots);
    std::vector<option::ParsedOption> parsedOptions(stats.bufferSlots);
    option::Parser parser(OptionTable, wordCount, words, optionsByIndex.data(), parsedOptions.data(), -1);
    if (parser.failed)
        return false;
    if (wordCount == 0)
    {
        printUsage();
        return false;
    }

    // Options are applied in stored order, so when one is repeated the later value overwrites the
    // earlier.
    for (int k = 0; k < parser.storedCount; ++k)
        if (!applyOption(parsedOptions[size_t(k)], settings))
            return false;

    // Reached only when every option was accepted; a rejected value ends the run before these
    // warnings.
    const option::ParsedOption& unknown = optionsByIndex[unknownOption];
    if (unknown.present())
    {
        for (const option::ParsedOption* parsed = &unknown; parsed; parsed = parsed->next())
        {
            // Copies just nameLength characters, so anything that follows the name in the same
            // word is not printed as part of it.
            KELVANE_LOG(logWarning) << "Unknown option: " << std::string(parsed->name, size_t(parsed->nameLength))
                                    << "\n";
        }
    }
    for (int i = 0; i < parser.nonOptionCount; ++i)
    {
        KELVANE_LOG(logWarning) << "Non-option #" << i << ": " << parser.nonOptionWords[i] << "\n";
    }
    return true;
}
