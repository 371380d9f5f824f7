/*
 * Builds the system's description and the data folder's path afresh from the system and the
 * environment on each call; nothing is cached, and no folder is created here.
 */
#include "engine/core/Platform.hpp"

#include <sys/utsname.h>

#include <cstdlib>

namespace engine::platform {

std::string OperatingSystemDescription() {
    utsname info{};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.version + " " + info.machine;
}

std::filesystem::path DefaultPersistentDataPath() {
    // Set but empty counts as unset; otherwise the result would be the bare relative path
    // "merge-game".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "merge-game";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "merge-game";
    }
    return std::filesystem::current_path() / "merge-game-data";
}

std::string ApplicationVersion() { return "1.0.0"; }

}  // namespace engine::platform
