#pragma once
// The game's programs started by the benchmarks: found next to them in the build folder, spawned
// with one of their output streams piped back.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace bench {

// A program `levelsUp` folders above the benchmarks' own; empty when it is not there.
inline std::filesystem::path ProgramAbove(int levelsUp, std::string_view name) {
    std::error_code error;
    auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (int i = 0; i < levelsUp; ++i) folder = folder.parent_path();
    const auto program = folder / name;
    if (error || !std::filesystem::exists(program)) return {};
    return program;
}

// A program of the build folder the benchmarks are in (their bench/ folder's parent).
inline std::filesystem::path BuiltProgram(std::string_view name) { return ProgramAbove(1, name); }

// A program built beside the benchmarks themselves, in their bench/ folder.
inline std::filesystem::path BenchProgram(std::string_view name) { return ProgramAbove(0, name); }

struct Spawned {
    pid_t pid = -1;  // below zero: it did not start
    int out = -1;    // the read end of the piped stream; the caller closes it
};

// Starts `program` with `args` (its name first); its `piped` stream (1 or 2) comes back through
// `out`, the other goes to /dev/null. Spawned, not forked: the child starts without a copy of
// this process to tear down at exec, which would be counted as its CPU.
inline Spawned SpawnPiped(const std::filesystem::path& program, std::vector<std::string> args, int piped) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], piped);
    posix_spawn_file_actions_addopen(&actions, piped == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    Spawned spawned;
    const int failed = posix_spawn(&spawned.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (failed != 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    spawned.out = pipeEnds[0];
    return spawned;
}

}  // namespace bench
