#include "MemoryLimit.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
// A limit of 0 stands for "none known"; the lower of two known limits holds.
void lowerTo(uint64_t& limit, uint64_t candidate)
{
    if (candidate != 0 && (limit == 0 || candidate < limit))
        limit = candidate;
}

// The limit written in a cgroup file: decimal bytes; "max", anything else or no file set none.
uint64_t limitInFile(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtoull(word.c_str(), nullptr, 10);
}
} // namespace

std::vector<std::string> cgroupMemoryLimitFiles(const std::string& procSelfCgroup, const std::string& root)
{
    std::vector<std::string> files;
    std::istringstream lines(procSelfCgroup);
    std::string line;
    // Lines read "hierarchy:controllers:path"; v2 has hierarchy 0 and no controllers.
    while (std::getline(lines, line))
    {
        const std::string::size_type first = line.find(':');
        const std::string::size_type second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        std::string folder, name;
        if (controllers == ",," && line.compare(0, first, "0") == 0)
        {
            folder = root;
            name = "memory.max";
        }
        else if (controllers.find(",memory,") != std::string::npos)
        {
            folder = root + "/memory";
            name = "memory.limit_in_bytes";
        }
        else
            continue;
        // A cgroup is bound by the limits of every level above it too; inside a
        // container the path may not exist below the mount, whose own file then holds.
        std::string path = line.substr(second + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        for (;;)
        {
            files.push_back(folder + path + "/" + name);
            if (path.empty())
                break;
            const std::string::size_type slash = path.find_last_of('/');
            path.erase(slash == std::string::npos ? 0 : slash);
        }
    }
    return files;
}

uint64_t memoryLimitBytes(const std::vector<std::string>& limitFiles)
{
    uint64_t limit = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        lowerTo(limit, uint64_t(pages) * uint64_t(pageSize));
    for (const std::string& file : limitFiles)
        lowerTo(limit, limitInFile(file));
    struct rlimit addressSpace = {};
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY)
        lowerTo(limit, uint64_t(addressSpace.rlim_cur));
    return limit;
}

uint64_t memoryLimitBytes()
{
    std::ifstream in("/proc/self/cgroup");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return memoryLimitBytes(cgroupMemoryLimitFiles(text));
}
