#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Core {

// Decides once per run whether the device is weak, from the API level that the operating
// system's description carries after its first "-" (for example "... API-28 ...").
class DeviceChecker {
public:
    static constexpr int kWeakBelowApiLevel = 27;

    // The API level read at first use; none when the description holds no number there.
    static std::optional<int> androidAPILevel();
    static bool IsDeviceWeak();
    static void SetIsDeviceWeak(bool weak);
    static void CheckAndroidDevice();

    // The three characters after the first "-", read as an integer (spaces around allowed).
    static std::optional<int> ParseApiLevel(std::string_view description);
    // For tests: forget the decision and read this description at the next use.
    static void ResetForDescription(std::string description);

private:
    static void EnsureChecked();
};

}  // namespace Core
