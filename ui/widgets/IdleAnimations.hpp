#pragma once
// Idle attention animations that icons carry, running from their object's first enabled frame
// until it is destroyed. Each waits a random 0 to 900 ms (in 100 ms steps) first, so that a row of
// icons does not move in step; a destroyed object ends the wait quietly.
//   NotificationIconAnimation  scale 1.2 (0.25 s), 1 (0.15 s), 1.4 (0.3 s), 1 (0.15 s), then a
//                              3 to 5 s pause, again without end
//   GiftBoxAnimation           a position punch (0, 30) of 1 s (6 vibrations, elasticity 0.1,
//                              OutQuad), a 1 to 1.5 s pause, a rotation punch of 5 degrees of 2 s
//                              (6 vibrations, elasticity 1, OutQuad), a 1 to 1.5 s pause, again
// Pause lengths are drawn once, when the sequence is built.

#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>

namespace engine {
class Random;
class Sequence;
}  // namespace engine

namespace UI::Animation {

class IdleAnimation : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    void InjectMembers(engine::di::Container& container) override;
    // For tests and builders without a container; `random` defaults to the shared generator.
    void Use(std::shared_ptr<engine::TweenManager> tweens, engine::Random* random = nullptr);

    static constexpr int StartStepMilliseconds = 100;
    static constexpr int StartSteps = 10;  // 0 .. 900 ms

    bool Running() const { return sequence_.IsValid(); }
    const engine::TweenHandle& SequenceHandle() const { return sequence_; }

protected:
    void OnEnabled() override;
    void OnDestroyed() override;
    virtual std::unique_ptr<engine::Sequence> Build(engine::Random& random) = 0;

private:
    engine::Task<void> Start();

    std::shared_ptr<engine::TweenManager> tweens_;
    engine::Random* random_ = nullptr;
    std::unique_ptr<engine::TaskScope> start_;  // _cancelTokenSource
    engine::TweenHandle sequence_;               // _tweenSequence
    bool started_ = false;
};

class NotificationIconAnimation final : public IdleAnimation {
protected:
    std::unique_ptr<engine::Sequence> Build(engine::Random& random) override;
};

class GiftBoxAnimation final : public IdleAnimation {
protected:
    std::unique_ptr<engine::Sequence> Build(engine::Random& random) override;
};

}  // namespace UI::Animation
