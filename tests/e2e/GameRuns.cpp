#include "e2e/GameRuns.hpp"

#include "e2e/Process.hpp"

#include <vector>

namespace e2e {

using nlohmann::json;

std::filesystem::path AssetsWithoutTutorials(const testsupport::TempDir& temp) {
    const auto assets = temp.Path() / "assets";
    std::filesystem::copy(testsupport::SourceDir() / "assets", assets, std::filesystem::copy_options::recursive);
    auto server = json::parse(testsupport::ReadFile(assets / "Server/server.json"));
    server["skipHardTutorials"] = true;
    testsupport::WriteFile(assets / "Server/server.json", server.dump());
    return assets;
}

GameRun RunGame(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                const std::string& script, bool offscreen, const std::vector<std::string>& extraArgs) {
    const auto file = temp.Path() / (name + ".txt");
    const auto dump = temp.Path() / (name + ".json");
    testsupport::WriteFile(file, script);
    std::vector<std::string> args = {"--headless", "--until-map", "--script", file.string(), "--data-dir",
                                     (temp.Path() / "data").string(), "--dump-state", dump.string(),
                                     "--assets", assets.string()};
    if (offscreen) args.push_back("--offscreen");
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const auto result = RunProgram("merge-game", args);
    GameRun run;
    run.exitCode = result.exitCode;
    run.output = result.output;
    if (std::filesystem::exists(dump)) run.state = json::parse(testsupport::ReadFile(dump));
    return run;
}

}  // namespace e2e
