#pragma once
#include <filesystem>
#include <string>

namespace engine::platform {

// The operating system's description text, e.g. "Linux 6.1.0-18-amd64 #1 SMP x86_64".
std::string OperatingSystemDescription();

// The folder where the game keeps its persistent data: $XDG_DATA_HOME/merge-game, else
// ~/.local/share/merge-game, else ./merge-game-data.
std::filesystem::path DefaultPersistentDataPath();

// The application's version text.
std::string ApplicationVersion();

}  // namespace engine::platform
