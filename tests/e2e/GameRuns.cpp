/*
 * Runs the game as a child process on a script and gathers its exit code, output, state dump and
 * screenshot into one result. The shorter form of the call fills in the folders from the test's
 * temp folder and hands over to the one that does the work. Asset copies are prepared beforehand
 * and passed in by path, so several runs can share them. A failed run is returned like any other,
 * which leaves the exit code for the test to check. The coordinate helpers turn layout points into
 * click lines for the script and into pixels of the returned frame.
 */
#include "e2e/GameRuns.hpp"

#include "e2e/Process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace e2e {

using nlohmann::json;

// The file is written only after parsing and the change have succeeded, so an exception from
// either leaves it as it was.
void EditJsonFile(const std::filesystem::path& file, const std::function<void(json&)>& change) {
    auto document = json::parse(testsupport::ReadFile(file));
    change(document);
    testsupport::WriteFile(file, document.dump());
}

std::filesystem::path AssetsWithoutTutorials(const testsupport::TempDir& temp, const std::vector<AssetEdit>& edits,
                                             const std::string& folder) {
    const auto assets = temp.Path() / folder;
    // Edits passed along with an existing folder are ignored; a test that needs two variants must
    // name two folders.
    if (std::filesystem::exists(assets)) return assets;
    std::filesystem::copy(testsupport::SourceDir() / "assets", assets, std::filesystem::copy_options::recursive);
    // This comes before the caller's edits, so an edit of the same file can still override it.
    EditJsonFile(assets / "Server/server.json", [](json& server) { server["skipHardTutorials"] = true; });
    for (const AssetEdit& edit : edits) EditJsonFile(assets / edit.file, edit.change);
    return assets;
}

std::filesystem::path ArtifactDir(const std::string& name) {
    // One folder per test: the tests of a file run side by side and name their runs alike.
    auto dir = std::filesystem::current_path() / name;
    // Outside a running test there is no current test info, and the plain folder is used.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir /= std::string(test->test_suite_name()) + "." + test->name();
    std::filesystem::create_directories(dir);
    return dir;
}

namespace {

void ReplaceAll(std::string& text, const std::string& mark, const std::string& by) {
    // The search resumes behind the inserted text, so a replacement that contains the mark is not
    // expanded again. The mark must not be empty, or the loop would not end.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) text.replace(at, mark.size(), by);
}

// Sets LC_ALL for its lifetime (nothing when empty) and puts the earlier value back.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& locale) : set_(!locale.empty()) {
        if (!set_) return;
        const char* before = std::getenv("LC_ALL");
        had_ = before != nullptr;
        // Copied at once, because the pointer from getenv may become invalid when setenv changes
        // the variable.
        if (had_) before_ = before;
        setenv("LC_ALL", locale.c_str(), 1);
    }
    ~ScopedLocale() {
        if (!set_) return;
        // A variable that was unset must be removed again, since an empty LC_ALL is not the same
        // as none.
        if (had_) setenv("LC_ALL", before_.c_str(), 1);
        else unsetenv("LC_ALL");
    }
    // A copy would restore the old value a second time, possibly over a newer one.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    bool set_ = false;
    bool had_ = false;
    std::string before_;
};

}  // namespace

GameRun RunGame(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                const std::string& script, const RunOptions& options) {
    RunOptions filled = options;
    if (filled.keepIn.empty()) filled.keepIn = temp.Path();
    // Runs that share a temp folder therefore share the player's progress unless they name their
    // own data folder.
    if (filled.dataDir.empty()) filled.dataDir = temp.Path() / "data";
    return RunGame(name, script, assets, filled);
}

GameRun RunGame(const std::string& name, const std::string& script, const std::filesystem::path& assets,
                const RunOptions& options) {
    const auto& dir = options.keepIn;
    const auto file = dir / (name + ".txt");
    const auto dump = dir / (name + ".json");
    const auto png = dir / (name + ".png");
    // Leftovers of an earlier run with the same name would otherwise pass for this run's results
    // if the game ended before writing its own.
    std::filesystem::remove(dump);
    std::filesystem::remove(png);
    std::string text = script;
    ReplaceAll(text, "@PNG", png.string());
    ReplaceAll(text, "@DIR", dir.string());
    testsupport::WriteFile(file, text);

    std::vector<std::string> args = {"--headless", "--script", file.string(), "--data-dir", options.dataDir.string(),
                                     "--dump-state", dump.string()};
    if (options.untilMap) args.push_back("--until-map");
    if (options.offscreen) args.push_back("--offscreen");
    if (!assets.empty()) args.insert(args.end(), {"--assets", assets.string()});
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

    ProcessResult result;
    {
        // The environment belongs to the whole test process, so the block restores it as soon as
        // the game has finished.
        const ScopedLocale locale(options.locale);
        result = RunProgram("merge-game", args);
    }
    GameRun run;
    run.exitCode = result.exitCode;
    run.output = std::move(result.output);
    if (std::filesystem::exists(dump)) {
        // A dump that cannot be read leaves the state null; the output tells why.
        run.state = json::parse(testsupport::ReadFile(dump), nullptr, false);
        // Parsing was told not to throw, so bad JSON arrives as a discarded value, which is turned
        // into an ordinary null here.
        if (run.state.is_discarded()) {
            run.state = nullptr;
            run.output += "\n(the state dump " + dump.string() + " cannot be read)\n";
        }
    }
    if (std::filesystem::exists(png)) run.frame = engine::sdl::LoadPng(png);
    return run;
}

std::string ClickUi(float x, float y, float width, float height) {
    // The smaller ratio keeps the whole layout on screen. At 450 x 800 the scale is 0.625, so
    // (250, 70) gives 381.25 and 443.75, cut to "click 381 443".
    const float scale = std::min(width / 720.0f, height / 1280.0f);
    return "click " + std::to_string(static_cast<int>(width / 2 + x * scale)) + " " +
           std::to_string(static_cast<int>(height / 2 + y * scale)) + "\n";
}

// The dump must contain the map's camera with both screen sizes.
std::string ClickUi(const nlohmann::json& state, float x, float y) {
    return ClickUi(x, y, state["map"]["camera"]["screenWidth"].get<float>(), state["map"]["camera"]["screenHeight"].get<float>());
}

// Uses the same mapping as the clicks but with the frame's own size: in a 720 x 1280 frame, (0, 0)
// is pixel (360, 640).
engine::sdl::Rgba8 AtUi(const engine::sdl::PixelImage& frame, float x, float y) {
    const float scale = std::min(static_cast<float>(frame.width) / 720.0f, static_cast<float>(frame.height) / 1280.0f);
    return frame.AtScreen(static_cast<int>(static_cast<float>(frame.width) / 2 + x * scale),
                          static_cast<int>(static_cast<float>(frame.height) / 2 + y * scale));
}

int Count(const std::string& text, const std::string& needle) {
    int count = 0;
    // Advancing by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

}  // namespace e2e
