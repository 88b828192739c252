// The names a shared library offers to the loader.

#pragma once

#include <set>
#include <string>

namespace kelvanetest
{
/// Names of the global and weak symbols that the ELF file at path defines in
/// its dynamic symbol table (as mangled); empty when the file cannot be read.
std::set<std::string> exportedSymbols(const std::string& path);
} // namespace kelvanetest
