#pragma once
// The haptics service of the device. A haptic is played as it is asked for, never replaced by a
// plain vibration where the device has no haptics. On desktop there is nothing to feel: the
// stand-in logs each haptic and counts it.

#include <cstddef>
#include <string_view>

namespace platform::haptics {

enum class HapticPattern { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

std::string_view ToString(HapticPattern pattern);

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Play(HapticPattern pattern) = 0;
};

class DesktopHaptics final : public IHaptics {
public:
    void Play(HapticPattern pattern) override;
    std::size_t PlayedCount() const { return played_; }

private:
    std::size_t played_ = 0;
};

}  // namespace platform::haptics
