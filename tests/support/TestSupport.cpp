/*
 * Backs the tests with scratch folders, whole-file reads and writes, the source and build paths,
 * and a ready-made set of design files. WriteSmallDesign sends its files through WriteFile, which
 * creates the folders on the way, so a TempDir's empty path is enough to start from. The helpers
 * share no state.
 */
#include "support/TestSupport.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("merge-test-" + std::to_string(rd()) + std::to_string(attempt));
        std::error_code ec;
        // True means this call made the folder. A name already taken gives false and the next
        // attempt, so two objects never own, and later delete, the same folder.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("TempDir: cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("MERGE_SOURCE_DIR")) return dir;
    return MERGE_SOURCE_DIR_DEFAULT;
}

std::filesystem::path BinaryDir() {
    if (const char* dir = std::getenv("MERGE_BINARY_DIR")) return dir;
    return MERGE_BINARY_DIR_DEFAULT;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that can't be opened yields an empty string.
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // A bare file name has no parent, and there is no folder to create for it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void WriteSmallDesign(const std::filesystem::path& dir, const std::string& startField, const std::string& minimalAppVersion) {
    using nlohmann::json;
    json cells = json::array();
    // y runs -1..2 and x -2..1, which gives 16 cells whose smallest corner matches MinX and MinY
    // below.
    for (int y = -1; y < 3; ++y) {
        for (int x = -2; x < 2; ++x) cells.push_back({{"crd", {{"X", x}, {"Y", y}}}, {"lid", x < 0 ? "1" : "2"}, {"p", true}});
    }
    WriteFile(dir / "Configs/MapData.json",
              json({{"MinX", -2}, {"MinY", -1}, {"Cells", cells}, {"LockIconsPositions", json::object()}}).dump());
    WriteFile(dir / "Configs/LevelConfiguration.json", R"({"LevelInfos":[
        {"Level":1,"Experience":0,"WorkerCount":1,"RewardsId":""},
        {"Level":2,"Experience":10,"WorkerCount":1,"RewardsId":"R2"},
        {"Level":3,"Experience":30,"WorkerCount":2,"RewardsId":"R3"},
        {"Level":4,"Experience":60,"WorkerCount":2,"RewardsId":"R4"}]})");
    WriteFile(dir / "Configs/EnergyConfiguration.json", R"({"MaxEnergy":10,"RestoreTime":60,"RestoreEnergyCount":2})");
    WriteFile(dir / "Server/NewPlayer.json", R"({"currency":{"SC":100,"HC":10,"LC":0}})");
    WriteFile(dir / "Server/StartField.json", startField);
    WriteFile(dir / "Server/server.json", R"({"minimalAppVersion":")" + minimalAppVersion +
                                             R"(","sessionIdleHours":24,"dayStartUtcOffsetMinutes":0})");
}

}  // namespace testsupport
