/*
 * Counts each haptic it is asked for and logs the pattern's name at debug level.
 */
#include "platform/haptics/Haptics.hpp"

#include "engine/core/Log.hpp"

namespace platform::haptics {

std::string_view ToString(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection: return "Selection";
        case HapticPattern::Success: return "Success";
        case HapticPattern::Warning: return "Warning";
        case HapticPattern::Failure: return "Failure";
        case HapticPattern::LightImpact: return "LightImpact";
        case HapticPattern::MediumImpact: return "MediumImpact";
        case HapticPattern::HeavyImpact: return "HeavyImpact";
    }
    // The switch has no default, so a value outside the enumerators ends here; a new pattern needs
    // its own case to be logged by name.
    return "Unknown";
}

void DesktopHaptics::Play(HapticPattern pattern) {
    ++played_;
    engine::log::Debug("Haptics: {}", ToString(pattern));
}

}  // namespace platform::haptics
