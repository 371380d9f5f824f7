/*
 * Keeps one state for the process, filled at the first query: the system description is read, a
 * level is parsed from it and the weak flag is derived. Later queries return the stored answers.
 */
#include "app/infrastructure/DeviceChecker.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"

#include <cctype>

namespace Core {
namespace {

struct State {
    bool checked = false;
    bool weak = false;
    std::optional<int> level;
    std::optional<std::string> descriptionOverride;
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

std::optional<int> DeviceChecker::ParseApiLevel(std::string_view description) {
    const auto dash = description.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // At most three characters keep the value under 1000, so it cannot overflow. "28 " is trimmed
    // to "28" and read as 28, while "28/" gives none because every remaining character must be a
    // digit.
    std::string_view digits = description.substr(dash + 1, 3);
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        // The cast matters because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void DeviceChecker::EnsureChecked() {
    auto& state = GetState();
    if (state.checked) return;
    state.checked = true;
    const std::string description =
        state.descriptionOverride ? *state.descriptionOverride : engine::platform::OperatingSystemDescription();
    state.level = ParseApiLevel(description);
    CheckAndroidDevice();
    if (state.level) {
        engine::log::Info("Android API level - {}", *state.level);
    } else {
        engine::log::Info("DeviceChecker: no API level in the system description; the device is not weak");
    }
}

std::optional<int> DeviceChecker::androidAPILevel() {
    EnsureChecked();
    return GetState().level;
}

// Works from the stored level without reading the description, so a call after SetIsDeviceWeak
// replaces the value set there. Level 26 is weak, 27 is not.
void DeviceChecker::CheckAndroidDevice() {
    auto& state = GetState();
    // A description without a level gives no reason to lower the frame rate.
    state.weak = state.level.has_value() && *state.level < kWeakBelowApiLevel;
}

bool DeviceChecker::IsDeviceWeak() {
    EnsureChecked();
    return GetState().weak;
}

void DeviceChecker::SetIsDeviceWeak(bool weak) {
    // Runs the check first; otherwise the next query would run it and overwrite the value set
    // here.
    EnsureChecked();
    GetState().weak = weak;
}

void DeviceChecker::ResetForDescription(std::string description) {
    auto& state = GetState();
    // Clears the checked flag along with any value set by SetIsDeviceWeak.
    state = State{};
    state.descriptionOverride = std::move(description);
}

}  // namespace Core
