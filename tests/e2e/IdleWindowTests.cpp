// The windowed game idling at the map on a virtual X display rests: over ten seconds from two
// seconds after the map (the gull gliding over it) its own CPU time (all its threads) stays under
// a tenth of one core. This checks that an idle map neither spins nor draws whole frames for
// nothing, and that what moves is drawn as blits; it is not a speed measurement (the script reads
// the process's CPU time, not the wall clock, so a loaded machine does not fail it).

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(IdleWindow, TheWindowedGameIdlingAtTheMapUsesLessThanATenthOfACore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build runs slower by design";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const std::string command = "bash '" + (testsupport::SourceDir() / "scripts/idle-cpu.sh").string() + "' '" +
                                (testsupport::BinaryDir() / "merge-game").string() + "' 10 10 2";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
}

}  // namespace
