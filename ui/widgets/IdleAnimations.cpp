/*
 * Starts an endless tween sequence on an object after a random delay and stops it when the object
 * is destroyed. The base class owns the delay, the start-once flag and the sequence handle, while
 * subclasses only build one cycle of the motion. The tween manager has to be supplied, by
 * injection or by hand, before the delay ends, or nothing plays.
 */
#include "ui/widgets/IdleAnimations.hpp"

#include "engine/core/Random.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/ViewObject.hpp"

namespace UI::Animation {

void IdleAnimation::InjectMembers(engine::di::Container& container) {
    tweens_ = container.TryResolve<engine::TweenManager>();
}

void IdleAnimation::Use(std::shared_ptr<engine::TweenManager> tweens, engine::Random* random) {
    tweens_ = std::move(tweens);
    random_ = random;
}

// Without a scheduler this returns before the flag is set, so a later enabling can still start the
// animation.
void IdleAnimation::OnEnabled() {
    // Once per life: the first enabled frame starts it; later enablings find it running.
    if (started_ || engine::Scheduler::Current() == nullptr) return;
    started_ = true;
    start_ = std::make_unique<engine::TaskScope>("IdleAnimation");
    start_->Spawn(Start());
}

engine::Task<void> IdleAnimation::Start() {
    engine::Random& random = random_ != nullptr ? *random_ : engine::Random::Shared();
    const int steps = random.Range(0, StartSteps);
    engine::CancellationToken token = start_->Token();
    try {
        if (steps > 0) {
            // Dividing by 1000.0 keeps the fraction: 7 steps give 7 * 100 / 1000.0 = 0.7 s, where
            // integer division would give 0.
            co_await engine::Delay(steps * StartStepMilliseconds / 1000.0, token);
        } else {
            co_await engine::NextFrame(token);  // the object's first frame
        }
    } catch (const engine::OperationCanceledError&) {
        co_return;  // destroyed during the wait: nothing starts
    }
    // The manager is tested only after the wait, so one supplied during the delay still counts.
    if (token.IsCancellationRequested() || !tweens_) co_return;
    std::unique_ptr<engine::Sequence> sequence = Build(random);
    if (!sequence) co_return;
    // Looping is set before the sequence is moved into the manager; from then on only the handle
    // is kept here.
    sequence->SetLoops(-1);
    sequence_ = tweens_->Add(std::move(sequence));
}

void IdleAnimation::OnDestroyed() {
    // The pending start goes first, so that it cannot add a new sequence after the kill.
    start_.reset();
    sequence_.Kill();
}

// The last scale returns to 1, so the next loop begins without a jump. One cycle is 0.85 s of
// motion plus the pause, 3.85 to 5.85 s.
std::unique_ptr<engine::Sequence> NotificationIconAnimation::Build(engine::Random& random) {
    auto sequence = std::make_unique<engine::Sequence>();
    engine::ViewObject& object = Object();
    sequence->Append(engine::tweens::Scale(object, 1.2f, 0.25f))
        .Append(engine::tweens::Scale(object, 1.0f, 0.15f))
        .Append(engine::tweens::Scale(object, 1.4f, 0.3f))
        .Append(engine::tweens::Scale(object, 1.0f, 0.15f))
        .AppendInterval(random.Range(3.0f, 5.0f));
    return sequence;
}

// The two pauses are drawn separately, so one cycle takes 1 + 2 s of motion plus 2 to 3 s of rest.
std::unique_ptr<engine::Sequence> GiftBoxAnimation::Build(engine::Random& random) {
    auto sequence = std::make_unique<engine::Sequence>();
    engine::ViewObject& object = Object();
    sequence->Append(engine::tweens::PunchPosition(object, {0.0f, 30.0f, 0.0f}, 1.0f, 6, 0.1f, engine::Ease::OutQuad))
        .AppendInterval(random.Range(1.0f, 1.5f))
        .Append(engine::tweens::PunchRotation(object, 5.0f, 2.0f, 6, 1.0f, engine::Ease::OutQuad))
        .AppendInterval(random.Range(1.0f, 1.5f));
    return sequence;
}

}  // namespace UI::Animation
