#pragma once
#include <cstdint>

namespace engine {

// The times of one frame, as the frame loop computed them before its update pass.
struct FrameTime {
    double time = 0.0;              // scaled game time since start, seconds
    double unscaledTime = 0.0;      // real time since start, seconds
    float deltaTime = 0.0f;         // scaled duration of this frame
    float unscaledDeltaTime = 0.0f; // real duration of this frame
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;   // 1 for the first frame
};

}  // namespace engine
