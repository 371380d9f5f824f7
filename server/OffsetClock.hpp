#pragma once
// A clock moved from outside the backend: the system clock plus the number of seconds a file
// holds, read anew at each reading. Only `merge-backend --clock-offset-file` builds one, so that a
// test can move a running backend's clock back and forth; nothing on the network can.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "server/Util.hpp"

namespace server {

// The text of an offset file: one finite number of seconds (fractions allowed), white space
// around it, at most a hundred years either way. None for anything else.
std::optional<std::chrono::milliseconds> ParseClockOffset(std::string_view text);

class OffsetClock {
public:
    // Throws when the file cannot be read or holds no offset.
    explicit OffsetClock(std::filesystem::path file);

    // The system clock moved by the file's offset; while the file cannot be read or holds no
    // offset, by the last offset it held (said once in the log).
    TimePoint operator()() const;

private:
    struct State;
    std::filesystem::path file_;
    std::shared_ptr<State> state_;
};

}  // namespace server
