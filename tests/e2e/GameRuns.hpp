#pragma once
// One headless run of the game for end-to-end tests: a script, a data folder in `temp`, and the
// state dump read back.

#include "support/TestSupport.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// A copy of the shipped assets under `temp` with the hard tutorials marked done.
std::filesystem::path AssetsWithoutTutorials(const testsupport::TempDir& temp);

struct GameRun {
    nlohmann::json state;
    std::string output;
    int exitCode = -1;
};

// Runs `merge-game --headless --until-map` with `script` (kept as `<name>.txt` in `temp`) over
// the data folder `temp/data` and `assets`; the dump is `<name>.json`. `extraArgs` go to the
// game's command line after the others.
GameRun RunGame(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                const std::string& script, bool offscreen = false, const std::vector<std::string>& extraArgs = {});

}  // namespace e2e
