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

}  // namespace e2e
