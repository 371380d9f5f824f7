/*
 * Bounds volumes; NaN is caught first because std::clamp would return it unchanged.
 */
#include "engine/audio/AudioDevice.hpp"

#include <algorithm>
#include <cmath>

namespace engine::audio {

float ClampVolume(float volume) {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine::audio
