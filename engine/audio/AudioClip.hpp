#pragma once
// A decoded sound, as one audio device made it. The device-side data (samples, a mixer chunk)
// belongs to the clip and goes with its last reference: a clip that a voice still plays stays
// alive until the voice lets it go.

#include <memory>
#include <string>
#include <utility>

namespace engine::audio {

class AudioClip {
public:
    AudioClip(std::string address, double lengthSeconds, std::shared_ptr<void> deviceData = {})
        : address_(std::move(address)), length_(lengthSeconds), deviceData_(std::move(deviceData)) {}

    // The asset address the clip was loaded from.
    const std::string& Address() const { return address_; }
    // Seconds of sound, once through.
    double Length() const { return length_; }
    // What the device that decoded the clip keeps for it (null for a device that keeps nothing).
    void* DeviceData() const { return deviceData_.get(); }

private:
    std::string address_;
    double length_ = 0.0;
    std::shared_ptr<void> deviceData_;
};

}  // namespace engine::audio
