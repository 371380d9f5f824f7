#pragma once
// One headless run of the game for end-to-end tests: a script, a data folder, and the state dump
// (and a screenshot, when the script takes one) read back.

#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A change to one design document of the copied assets: `file` relative to the assets folder.
struct AssetEdit {
    std::string file;
    std::function<void(nlohmann::json&)> change;
};

// A copy of the shipped assets in `temp/<folder>` with the hard tutorials marked done and the
// edits applied in order. A copy already there is returned as it is (the same player's assets
// for every run of a test).
std::filesystem::path AssetsWithoutTutorials(const testsupport::TempDir& temp, const std::vector<AssetEdit>& edits = {},
                                             const std::string& folder = "assets");

// Reads a JSON document, lets `change` edit it and writes it back.
void EditJsonFile(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& change);

// `<build folder>/<name>/<Suite.Test>`, made when missing: where a test keeps frames for a look
// (a folder of its own, since the tests of a file run side by side).
std::filesystem::path ArtifactDir(const std::string& name);

struct RunOptions {
    bool offscreen = false;  // frames drawn offscreen, for the script's screenshots
    bool untilMap = true;    // the script starts once the map is active (exit 3 when it never is)
    // The player's data folder; empty: `temp/data`.
    std::filesystem::path dataDir;
    // Where the script and the dump are kept; empty: `temp`. "@DIR" in the script is this folder,
    // "@PNG" the screenshot `<name>.png` in it (read back into `GameRun::frame`).
    std::filesystem::path keepIn;
    // The locale the game starts in (LC_ALL), from which it takes the device language; empty: as it is.
    std::string locale;
    std::vector<std::string> extraArgs;
};

struct GameRun {
    nlohmann::json state;
    std::string output;
    int exitCode = -1;
    std::optional<engine::sdl::PixelImage> frame;  // the "@PNG" screenshot
};

// How often `needle` occurs in `text` (a log line in a run's output, say).
int Count(const std::string& text, const std::string& needle);

// A point of the 720 x 1280 reference layout (origin at the centre, in layout units) as a driver
// "click" line on a screen of `width` x `height`, and the pixel of a frame there.
std::string ClickUi(float x, float y, float width = 450.0f, float height = 800.0f);
// The same on the screen a run's dump reports (its camera's size).
std::string ClickUi(const nlohmann::json& state, float x, float y);
engine::sdl::Rgba8 AtUi(const engine::sdl::PixelImage& frame, float x, float y);

// Runs `merge-game --headless` with `script` (kept as `<name>.txt`) over the data folder and
// `assets` (empty: the shipped ones); the dump is `<name>.json`, removed before the run.
GameRun RunGame(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                const std::string& script, const RunOptions& options = {});
// The same where the options name both the data folder and the folder the files are kept in.
GameRun RunGame(const std::string& name, const std::string& script, const std::filesystem::path& assets,
                const RunOptions& options);

}  // namespace e2e
