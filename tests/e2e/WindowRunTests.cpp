// The game in a real window on a virtual X display (Xvfb), on a machine without a sound card:
// the terminal shows the game's own lines only, and the sanitizer build reports no leak of ours.

#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

// An Xvfb server on a display of its own for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        number_ = 90 + static_cast<int>(getpid() % 500);
        const std::string display = ":" + std::to_string(number_);
        pid_ = fork();
        if (pid_ == 0) {
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "450x800x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto socket = std::filesystem::path("/tmp/.X11-unix") / ("X" + std::to_string(number_));
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (std::filesystem::exists(socket)) {
                ready_ = true;
                break;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return ready_; }
    std::string Name() const { return ":" + std::to_string(number_); }

private:
    pid_t pid_ = -1;
    int number_ = 0;
    bool ready_ = false;
};

TEST(WindowRun, WithoutASoundCardTheTerminalShowsNoAlsaLinesAndNoLeaks) {
    VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "no Xvfb on this machine";
    testsupport::TempDir temp;
    const auto script = temp.Path() / "quit.txt";
    testsupport::WriteFile(script, "wait-map\nwait 1\nquit 0\n");
    // ALSA is asked for by name: on a machine without a card it complains on its own stderr.
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    e2e::ProcessResult run;
    {
        const e2e::LeaksReportedNotFatal leaks;
        run = e2e::RunProgram("merge-game", {"--script", script.string(), "--data-dir", (temp.Path() / "data").string()});
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("DISPLAY");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    EXPECT_EQ(e2e::LeaksInOurCode(run.output), "") << run.output;
}

}  // namespace
