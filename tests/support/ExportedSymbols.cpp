/*
 * Reads a 64-bit ELF file into memory and collects the names its dynamic symbol table offers to
 * other modules. The file is parsed, not loaded, so none of the library's code runs. Section
 * headers lead to the symbol table, whose sh_link gives the string table that holds the names.
 */
#include "ExportedSymbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace kelvanetest
{
std::set<std::string> exportedSymbols(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    Elf64_Ehdr header;
    // A file that could not be opened leaves bytes empty and also ends here.
    if (bytes.size() < sizeof(header))
        return names;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;

    // Every read is bounds-checked: a truncated file gives fewer names, never a crash.
    auto fits = [&](uint64_t offset, uint64_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
    auto section = [&](uint64_t index) {
        // Zeroed so that a header outside the file reads as an unused section, which the loop
        // skips; as a string table it has size 0, so every name is rejected.
        Elf64_Shdr s{};
        const uint64_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (fits(at, sizeof(s)))
            std::memcpy(&s, bytes.data() + at, sizeof(s));
        return s;
    };
    for (uint64_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (uint64_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k)
        {
            Elf64_Sym symbol;
            const uint64_t at = symbols.sh_offset + k * sizeof(Elf64_Sym);
            if (!fits(at, sizeof(symbol)))
                break;
            std::memcpy(&symbol, bytes.data() + at, sizeof(symbol));
            // Undefined symbols are imports, and local ones are not visible to other modules.
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL)
                continue;
            if (!fits(strings.sh_offset, strings.sh_size) || symbol.st_name >= strings.sh_size)
                continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            // strnlen stops at the table's end if the terminator is missing: offset 17 in a
            // 20-byte table gives at most 3 characters.
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    return names;
}
} // namespace kelvanetest
