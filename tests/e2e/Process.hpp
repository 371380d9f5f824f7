#pragma once
// Runs one of the built executables and collects its exit code and output.

#include <string>
#include <vector>

namespace e2e {

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs `<build folder>/<program> args...` with no shell in between.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// Runs `<build folder>/<program> args...` and, once its output holds `needle` (at once when
// empty), waits `delaySeconds` and sends it `signal`; then collects the rest of the output and the
// exit code (128 + signal when the signal ended it). When `needle` does not show within
// `timeoutSeconds` the program is killed with SIGKILL and `signalled` stays false.
struct SignalledResult : ProcessResult {
    bool signalled = false;
};
SignalledResult RunAndSignal(const std::string& program, const std::vector<std::string>& args, const std::string& needle,
                             double delaySeconds, int signal, double timeoutSeconds = 60.0);

// While it lives, a sanitizer build's leak report does not end a program's run (nor abort it):
// a game in a window loads drivers (GL, sound) that leave frames no suppression can name, so
// such a run judges the report with LeaksInOurCode instead.
class LeaksReportedNotFatal {
public:
    LeaksReportedNotFatal();
    ~LeaksReportedNotFatal();
    LeaksReportedNotFatal(const LeaksReportedNotFatal&) = delete;
    LeaksReportedNotFatal& operator=(const LeaksReportedNotFatal&) = delete;

private:
    bool hadAsan_ = false, hadLsan_ = false;
    std::string asan_, lsan_;
};

// The lines of a leak report in `output` that point into our own sources (the sanitizer build
// names them by their path from the build folder, "../../engine/..."; system libraries show as
// modules). Empty when there is no report or it names none of ours.
std::string LeaksInOurCode(const std::string& output);

// A program left running in the background; killed with SIGKILL when still running at the end.
class BackgroundProgram {
public:
    // Starts `<build folder>/<program> args...` and waits (at most 10 s) for its first output line.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& args);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    const std::string& FirstLine() const { return firstLine_; }
    bool Running() const { return pid_ > 0; }
    // Sends the signal and waits for the end; returns the wait status.
    int Stop(int signal);

private:
    int pid_ = -1;
    std::string firstLine_;
};

}  // namespace e2e
