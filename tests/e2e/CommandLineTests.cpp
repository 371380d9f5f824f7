// Odd command-line values are refused at once with a reason, never run as if they were sound.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRuns.hpp"
#include "Process.hpp"
#include "support/TestSupport.hpp"

namespace e2e {
namespace {

TEST(CommandLine, OddValuesAreRefusedWithAReason) {
    testsupport::TempDir temp;
    const std::string data = (temp.Path() / "data").string();
    const std::string folder = (temp.Path() / "a-folder").string();
    std::filesystem::create_directories(folder);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* reason;  // a part of the refusal
    };
    const std::vector<Case> cases = {
        {"clock offset nan", {"--headless", "--seconds", "1", "--server-time-offset", "nan"}, "finite"},
        {"clock offset inf", {"--headless", "--seconds", "1", "--server-time-offset", "inf"}, "finite"},
        {"seconds nan", {"--headless", "--seconds", "nan"}, "finite"},
        {"seconds -nan", {"--headless", "--seconds", "-nan"}, "finite"},
        {"seconds beyond double", {"--headless", "--seconds", "1e400"}, "finite"},
        {"script is a folder", {"--headless", "--script", folder}, "directory"},
        {"script is missing", {"--headless", "--script", folder + "/none.txt"}, "not exist"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data});
        const ProcessResult run = RunProgram("merge-game", args);
        EXPECT_NE(run.exitCode, 0) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.what << ": " << run.output;
    }
    // The values next to them are still taken.
    const ProcessResult sound = RunProgram("merge-game", {"--headless", "--seconds", "0.5", "--server-time-offset", "-3600",
                                                          "--data-dir", data});
    EXPECT_EQ(sound.exitCode, 0) << sound.output;
}

// A frame that cannot be written whole (a full disk) is a failure, not "wrote the frame".
TEST(CommandLine, AScreenshotOnAFullDiskFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    testsupport::TempDir temp;
    const ProcessResult run = RunProgram(
        "merge-game", {"--screenshot", "/dev/full", "--seconds", "1", "--data-dir", (temp.Path() / "data").string()});
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("wrote the frame"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot write the frame to /dev/full"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace e2e
