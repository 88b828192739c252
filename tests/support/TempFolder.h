// A fresh folder under the system's temporary folder, removed with all it holds.

#pragma once

#include <string>
#include <vector>

namespace kelvanetest
{
/// Creates "<tmp>/<prefix>-XXXXXX" (unique) on construction and removes it,
/// with everything in it, on destruction. path() is empty when creation failed.
class TempFolder
{
public:
    explicit TempFolder(const std::string& prefix = "kelvane");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

/// Every file and folder below root + subfolder, recursively, as paths relative to root, sorted.
std::vector<std::string> filesBelow(const std::string& root, const std::string& subfolder = "");
} // namespace kelvanetest
