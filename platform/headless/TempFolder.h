#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Headless {

// A fresh folder from mkdtemp under `base` (the system's temporary folder when empty), removed
// with everything in it on destruction; for tests, benchmarks and fuzz targets. Declare it
// before an app that uses it as its data folder, so the app (and its store) goes first. If no folder can be made, Path() is empty,
// Valid() is false and one line says why.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "rollway-", std::string_view base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    bool Valid() const { return !path.empty(); }
    // The names of the entries directly in it, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::string path;
};

}  // namespace Headless
