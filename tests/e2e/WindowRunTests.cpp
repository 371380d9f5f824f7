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

// The lines of a leak report that point into our own sources: the sanitizer build names them by
// their path from the build folder ("../../engine/..."); system libraries show as modules.
std::string LeaksInOurCode(const std::string& output) {
    std::string ours;
    std::size_t at = output.find("ERROR: LeakSanitizer");
    if (at == std::string::npos) return ours;
    std::istringstream lines(output.substr(at));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("SUMMARY:") != std::string::npos) break;
        if (line.find(" ../../") != std::string::npos && line.find("libsanitizer") == std::string::npos) ours += line + "\n";
    }
    return ours;
}

TEST(WindowRun, WithoutASoundCardTheTerminalShowsNoAlsaLinesAndNoLeaks) {
    VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "no Xvfb on this machine";
    testsupport::TempDir temp;
    const auto script = temp.Path() / "quit.txt";
    testsupport::WriteFile(script, "wait-map\nwait 1\nquit 0\n");
    // ALSA is asked for by name: on a machine without a card it complains on its own stderr.
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    // Under the sanitizers, a leak report does not end the run: what it names is judged below.
    // Drivers that a system library loads and unloads again (GL, sound) leave frames that no
    // suppression can name; those are theirs, and only frames in our sources count.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "", lsanBefore = lsan ? lsan : "";
    setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "abort_on_error=0").c_str(), 1);
    setenv("LSAN_OPTIONS", (lsanBefore + (lsanBefore.empty() ? "" : ":") + "exitcode=0").c_str(), 1);
    const auto run = e2e::RunProgram("merge-game", {"--script", script.string(), "--data-dir", (temp.Path() / "data").string()});
    auto restore = [](const char* name, const char* before, const std::string& value) {
        if (before) setenv(name, value.c_str(), 1); else unsetenv(name);
    };
    restore("ASAN_OPTIONS", asan, asanBefore);
    restore("LSAN_OPTIONS", lsan, lsanBefore);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("DISPLAY");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    EXPECT_EQ(LeaksInOurCode(run.output), "") << run.output;
}

}  // namespace
