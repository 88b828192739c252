#include "TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvanetest
{
TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr)
        folder = pattern;
}

TempFolder::~TempFolder()
{
    if (folder.empty())
        return;
    // A test that failed half-way may leave files read-only or a folder
    // without rights; the error code keeps a destructor from throwing.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::vector<std::string> filesBelow(const std::string& root, const std::string& subfolder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root + subfolder))
        names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace kelvanetest
