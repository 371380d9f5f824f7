/*
 * Checks when the logger formats a line and when a line reaches standard error. A type that counts
 * its own formatting shows whether a line was skipped before any work was done, and a redirection
 * of standard error to a file shows what has been written so far. The logger's level and hold are
 * shared by the whole process, so the tests set them first and put them back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Counts how often the logger formats it.
struct Formatted {
    // A pointer, because the formatter gets the object as const and must still raise the test's
    // counter.
    int* count;
};

}  // namespace

// A specialization has to be declared in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after.
template <>
struct fmt::formatter<Formatted> : fmt::formatter<int> {
    auto format(const Formatted& f, fmt::format_context& ctx) const {
        ++*f.count;
        return fmt::formatter<int>::format(*f.count, ctx);
    }
};

namespace {

using engine::log::Level;

TEST(LogTest, LinesBelowTheLevelAreNeverFormattedUnlessSomeoneCaptures) {
    int count = 0;
    engine::log::Configure(Level::Warning);
    engine::log::Debug("{}", Formatted{&count});
    engine::log::Info("{}", Formatted{&count});
    EXPECT_EQ(count, 0);
    engine::log::Warning("{}", Formatted{&count});
    EXPECT_EQ(count, 1);
    {
        // While it lives, the capture lets Debug lines through although the level is Warning.
        engine::log::LogCapture capture;
        engine::log::Debug("line {}", Formatted{&count});
        EXPECT_EQ(capture.Count(Level::Debug, "line 2"), 1);
    }
    engine::log::Debug("{}", Formatted{&count});
    EXPECT_EQ(count, 2) << "the capture's end restores the logger's level";
    engine::log::Configure(Level::Debug);
    engine::log::Debug("{}", Formatted{&count});
    EXPECT_EQ(count, 3);
    engine::log::Configure(Level::Info);
}

// Standard error sent to a file for the test's length.
class StderrToFile {
public:
    // The process id in the name keeps test processes running side by side out of each other's
    // file.
    StderrToFile() : path_(testing::TempDir() + "log-console-" + std::to_string(::getpid())) {
        // The duplicate keeps the real standard error open, so the destructor can put it back.
        saved_ = ::dup(STDERR_FILENO);
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StderrToFile() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::remove(path_.c_str());
    }
    std::string Text() const {
        // Opened anew for each call, so the text is everything written since the redirection, not
        // just the latest lines.
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
    int saved_ = -1;
};

TEST(LogTest, HeldConsoleLinesGoOutAtTheFramesEndOrWithAWarningInOrder) {
    // Asked before the redirection, after which standard error is a file in any case.
    if (::isatty(STDERR_FILENO) == 1) GTEST_SKIP() << "a terminal gets every line at once";
    engine::log::Configure(Level::Info);
    StderrToFile console;
    engine::log::HoldConsoleLines(true);
    engine::log::Info("first held line");
    engine::log::Info("second held line");
    EXPECT_EQ(console.Text(), "") << "held until the frame ends";

    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    // No listener is needed: finishing a frame is what lets the held lines out.
    loop.Step();
    const std::string afterFrame = console.Text();
    EXPECT_NE(afterFrame.find("first held line"), std::string::npos);
    EXPECT_LT(afterFrame.find("first held line"), afterFrame.find("second held line"));

    engine::log::Info("before the warning");
    // A warning is written at once and takes the held lines with it, ahead of itself, so the order
    // of logging is kept.
    engine::log::Warning("a warning line");
    const std::string afterWarning = console.Text();
    EXPECT_LT(afterWarning.find("before the warning"), afterWarning.find("a warning line")) << "not held: a warning";

    engine::log::Info("last held line");
    engine::log::HoldConsoleLines(false);
    EXPECT_NE(console.Text().find("last held line"), std::string::npos) << "released with the hold";
    engine::log::Info("not held");
    EXPECT_NE(console.Text().find("not held"), std::string::npos);
}

}  // namespace
