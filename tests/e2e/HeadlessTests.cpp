#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(HeadlessGame, RunsForSimulatedSecondsAndExitsCleanly) {
    testsupport::TempDir temp;
    const auto dataDir = temp.Path() / "data";
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--seconds", "5", "--data-dir", dataDir.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    EXPECT_NE(result.output.find("headless run ended after 301 frames"), std::string::npos) << result.output;
}

TEST(HeadlessGame, RefusesAHeadlessRunWithoutADuration) {
    testsupport::TempDir temp;
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--data-dir", temp.Path().string()});
    EXPECT_EQ(result.exitCode, 2) << result.output;
}

}  // namespace
