#pragma once
// Chooses the target frame rate once at start: 30 on a weak device, else 60.

#include "engine/core/FrameLoop.hpp"
#include "engine/di/Lifecycle.hpp"

namespace Core {

class QualityController final : public engine::di::IInitializable {
public:
    static constexpr int kWeakDeviceFrameRate = 30;
    static constexpr int kFrameRate = 60;

    explicit QualityController(engine::FrameLoop& loop) : loop_(loop) {}

    void Initialize() override { UpdateTargetFrameRate(); }
    void UpdateTargetFrameRate();

private:
    engine::FrameLoop& loop_;
};

}  // namespace Core
