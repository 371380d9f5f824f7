#pragma once
// Small helpers shared by the test binaries.

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The repository's root (MERGE_SOURCE_DIR, set by ctest) and the build folder.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// A small design for a backend under test: a 4 x 4 map of locations "1" (x < 0) and "2", four
// levels, the energy rules, a new player's currency, the start field `startField` (its JSON) and
// the server settings with `minimalAppVersion`.
void WriteSmallDesign(const std::filesystem::path& dir, const std::string& startField, const std::string& minimalAppVersion);

}  // namespace testsupport
