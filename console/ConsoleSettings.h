#pragma once
// Everything a user of the console program can set, its defaults, the option
// table and the command-line handling that fills the settings.

#include <cstdint>
#include <string>

#include "OptionParser.h"

/// The console program's settings; filled by setDefaultSettings, then parseCommandLine.
struct ConsoleSettings
{
    int32_t resolution;      ///< map size setting: a power of two, 1 or more
    int32_t seed;
    float oceanscale;        ///< metres
    float oceandepth;        ///< metres
    float surfacetension;
    float velocity;          ///< metres per second
    float smooth;            ///< small-wave cutoff, hundredths
    float winddir;           ///< degrees
    int32_t windalign;
    float reflectedwaves;    ///< damping of waves against the wind, 0 to 1
    float speed;
    float waveheight;        ///< hundredths
    float wavechop;          ///< hundredths
    std::string outputfolder;
    std::string postfix;
    int32_t startframe;
    int32_t endframe;        ///< inclusive
    float fps;
    std::string banner;      ///< printed by --help
};

/// The program's 21 option rows and the all-zero end row.
extern const option::OptionRow OptionTable[22];

/// Sets every field to its default and builds the banner.
void setDefaultSettings(ConsoleSettings& settings);

/// Applies argv (program name first) to settings; false means exit status 1 (no arguments, failed scan, bad
/// resolution, a float value that is NaN, infinite or beyond the float range). Echoes each value at DEBUG, warns
/// about unknown options and stray words, and prints the usage text on standard output for an empty command line.
bool parseCommandLine(int argc, const char* const* argv, ConsoleSettings& settings);

/// Decimal text to int as the C library reads it (no digits give 0), saturated to the int range.
int32_t convertInteger(const char* text);
/// Decimal text to double (strtod), narrowed to float under round-to-nearest; a double at or beyond
/// 2^128 - 2^103, where narrowing reaches infinity, gives the infinity of its sign. No number gives 0.
float convertFloat(const char* text);
