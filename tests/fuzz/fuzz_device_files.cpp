// The device's own files that outside hands may change: any bytes as the preferences file (with a
// backup copy that holds a login id) and as the remote settings file. The preferences always end
// with a usable login id (the file's or the backup's), and neither reader fails.
#include "data/remote/RemoteConfig.hpp"
#include "engine/core/Preferences.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("fuzz-device-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto prefs = Folder() / "prefs.json";
    Write(prefs, bytes);
    Write(Folder() / "prefs.json.bak", R"({"UserId": "kept-id"})");
    {
        engine::FilePreferences preferences(prefs, "UserId");
        if (preferences.GetString("UserId").empty()) __builtin_trap();
        (void)preferences.GetInt("Sound", 0);
    }
    const auto remote = Folder() / "remote-config.json";
    Write(remote, bytes);
    RemoteConfig::LocalRemoteConfigProvider provider(remote);
    RemoteConfig::GameAdsRemoteConfig ads;
    ads.requeryAttemptsCount = 1;
    ads.Construct(provider);
    return 0;
}
