#pragma once
// The console's ocean: which setting feeds which engine input, the grid the
// engine makes for a resolution setting, and the memory a run holds per grid point.

#include <cstdint>

struct ConsoleSettings;
class OceanCore;

/// The engine's arrays per grid point: eleven real arrays of 4 bytes and six complex arrays of 8 bytes, the
/// height and the two displacements, and the Jacobian's three, made because foam is always on. The two extra
/// complex arrays are never made for the console.
constexpr int64_t engineBytesPerGridPoint = 11 * 4 + 6 * 8;
/// The four copy buffers out of the engine (height, x and z displacement, foam), 4 bytes each.
constexpr int64_t copyBufferBytesPerGridPoint = 4 * 4;
/// The four map planes R, G, B, A, 4 bytes each.
constexpr int64_t planeBytesPerGridPoint = 4 * 4;
/// Everything a run holds per grid point while it writes a map (124 bytes).
constexpr int64_t bytesPerGridPoint = engineBytesPerGridPoint + copyBufferBytesPerGridPoint + planeBytesPerGridPoint;

/// The engine's resolutionExponent input for a resolution setting (a power of two, 1 or more): log2(setting) - 4,
/// so 64 gives 2 and 8 gives -1.
int32_t resolutionExponentFor(int32_t resolution);

/// Grid size N that the engine makes for a resolution setting, 2^(|log2(setting) - 4| + 4): the setting itself
/// from 16 up, 256 / setting below 16 (8 gives 32, 1 gives 256).
int64_t gridSizeFor(int32_t resolution);

/// Updates the engine with the settings and the time of a frame in seconds; the repeat time is 100000 s, foam is
/// always computed and the spare flag is off.
void updateOcean(OceanCore& ocean, const ConsoleSettings& settings, float time);
