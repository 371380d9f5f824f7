/*
 * Starts built programs as child processes and reads what they print through a pipe. The two run
 * functions share one starter, read until the pipe ends and only then wait for the child: waiting
 * first could hang, as a child blocks once the pipe is full. The background program instead keeps
 * its process id after the first line is read, until it is stopped. The leak guard edits
 * environment variables that a child takes over when it starts, so it must be alive before the run
 * whose output is then filtered for leaks.
 */
#include "e2e/Process.hpp"

#include "support/TestSupport.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// Starts `<build folder>/<program> args...` with its standard output and error on a pipe, whose
// reading end is returned in `output`.
pid_t StartWithOutput(const std::string& program, const std::vector<std::string>& args, int& output) {
    const std::string path = (testsupport::BinaryDir() / program).string();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("RunProgram: pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("RunProgram: fork failed");
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // With the null device as input, a program that reads it meets the end of file at once and
        // does not wait on the terminal of the tests.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // The pointers borrow from path and args, which outlive the call; execv needs the closing
        // null to find the end of the list.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and unflushed buffers
        // copied from the test process, and the caller sees exit code 127.
        _exit(127);
    }
    // The parent has to drop its own writing end, or the pipe would never report its end and the
    // reading loops would not finish.
    close(pipeFds[1]);
    output = pipeFds[0];
    return pid;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[1];
    const pid_t pid = StartWithOutput(program, args, pipeFds[0]);
    ProcessResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

SignalledResult RunAndSignal(const std::string& program, const std::vector<std::string>& args, const std::string& needle,
                             double delaySeconds, int signal, double timeoutSeconds) {
    using clock = std::chrono::steady_clock;
    int pipeFds[1];
    const pid_t pid = StartWithOutput(program, args, pipeFds[0]);
    SignalledResult result;
    const auto start = clock::now();
    std::optional<clock::time_point> fireAt;
    // fireAt stays unset until the needle is seen. Without a needle the delay counts from the
    // start, and the timeout below never applies.
    if (needle.empty()) fireAt = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(delaySeconds));
    bool open = true;
    while (open) {
        const auto now = clock::now();
        if (!result.signalled && fireAt && now >= *fireAt) {
            kill(pid, signal);
            result.signalled = true;
        }
        // The timeout covers only the wait for the needle; once the moment to signal is known, it
        // no longer counts.
        if (!result.signalled && !fireAt && now - start > std::chrono::duration<double>(timeoutSeconds)) {
            kill(pid, SIGKILL);
            break;
        }
        // Sleeps 50 ms at most, and less when the signal is due sooner: with 20 ms left, poll
        // waits 20. A moment already past gives 0, not a negative number, which would make poll
        // wait without end.
        int waitMs = 50;
        if (!result.signalled && fireAt)
            waitMs = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(*fireAt - now).count()));
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, std::min(waitMs, 50)) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        // The output ended, so no signal is sent any more; if none was sent before, signalled
        // stays false.
        if (got <= 0) {
            open = false;
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
        // Searches all the output so far, since the needle may be split between two reads. Once
        // set, the moment is not moved by a later match.
        if (!fireAt && result.output.find(needle) != std::string::npos)
            fireAt = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(delaySeconds));
    }
    // The rest of the output, up to the end.
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& args) {
    const std::string path = (testsupport::BinaryDir() / program).string();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("BackgroundProgram: pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("BackgroundProgram: fork failed");
    if (pid == 0) {
        // Only standard output goes to the pipe; errors go to the null device, so they cannot be
        // taken for the first line.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // A positive id means a child that has not been waited for yet; Stop and the destructor rely
    // on this.
    pid_ = pid;
    close(pipeFds[1]);
    pollfd fd{pipeFds[0], POLLIN, 0};
    while (firstLine_.find('\n') == std::string::npos && poll(&fd, 1, 10000) > 0) {
        char buffer[256];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        firstLine_.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    // Cuts the line break and whatever came after it in the same read. If no line break arrived,
    // the partial text is kept.
    if (const auto end = firstLine_.find('\n'); end != std::string::npos) firstLine_.resize(end);
}

BackgroundProgram::~BackgroundProgram() {
    if (pid_ > 0) Stop(SIGKILL);
}

int BackgroundProgram::Stop(int signal) {
    // Also keeps the -1 of a stopped program away from kill, which would take it as every process
    // it may signal.
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once waited for, the id may be given to another process, so it is forgotten; the destructor
    // then does nothing.
    pid_ = -1;
    return status;
}

LeaksReportedNotFatal::LeaksReportedNotFatal() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Remembers whether the variable was set at all, since unset and set to nothing have to be
    // restored differently.
    hadAsan_ = asan != nullptr;
    hadLsan_ = lsan != nullptr;
    asan_ = asan ? asan : "";
    lsan_ = lsan ? lsan : "";
    // Added at the end, so that it overrides an earlier value of the same option: detect_leaks=1
    // becomes detect_leaks=1:abort_on_error=0.
    setenv("ASAN_OPTIONS", (asan_ + (asan_.empty() ? "" : ":") + "abort_on_error=0").c_str(), 1);
    setenv("LSAN_OPTIONS", (lsan_ + (lsan_.empty() ? "" : ":") + "exitcode=0").c_str(), 1);
}

LeaksReportedNotFatal::~LeaksReportedNotFatal() {
    if (hadAsan_) setenv("ASAN_OPTIONS", asan_.c_str(), 1); else unsetenv("ASAN_OPTIONS");
    if (hadLsan_) setenv("LSAN_OPTIONS", lsan_.c_str(), 1); else unsetenv("LSAN_OPTIONS");
}

std::string LeaksInOurCode(const std::string& output) {
    std::string ours;
    const std::size_t at = output.find("ERROR: LeakSanitizer");
    if (at == std::string::npos) return ours;
    // Starts at the report, so that paths the program printed earlier are not counted as leaks.
    std::istringstream lines(output.substr(at));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("SUMMARY:") != std::string::npos) break;
        // The sanitizer's own frames can show such relative paths too, hence the second condition.
        // A frame ending in ../../engine/a.cpp:12 is kept.
        if (line.find(" ../../") != std::string::npos && line.find("libsanitizer") == std::string::npos) ours += line + "\n";
    }
    return ours;
}

}  // namespace e2e
