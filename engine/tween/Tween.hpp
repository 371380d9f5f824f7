#pragma once
// A float tween: from a start to an end value over a duration with an easing, driven by game time
// (or by real time when unscaled). Each advance applies the value through the setter and runs the
// update callbacks; on reaching the end it runs the completion callbacks and then kills itself.
// A kill runs the kill callbacks exactly once; a killed tween does nothing more.
//
// Callbacks may add or remove callbacks, or kill the tween, while they run. A callback that
// throws is logged and the others still run.
//
// Richer tweens (positions, scales, colours) derive from this one and override Apply, or drive
// 0..1 through the setter.

#include "engine/tween/Ease.hpp"

#include <cstdint>
#include <deque>
#include <functional>

namespace engine {

class Tween {
public:
    using Setter = std::function<void(float)>;
    using Callback = std::function<void()>;
    using CallbackId = std::uint64_t;  // 0 is never a callback

    Tween(float from, float to, float duration, Setter setter, Ease ease = Ease::OutQuad);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    Tween& SetUnscaled(bool unscaled) { unscaled_ = unscaled; return *this; }
    // Seconds to wait before the first value is applied.
    Tween& SetDelay(float seconds);

    // Replaces every completion callback with `callback`.
    Tween& OnComplete(Callback callback);
    // Adds a completion callback and keeps the earlier ones.
    CallbackId AddOnComplete(Callback callback);
    Tween& OnUpdate(Callback callback);  // replaces
    CallbackId AddOnUpdate(Callback callback);
    Tween& OnKill(Callback callback);  // replaces
    CallbackId AddOnKill(Callback callback);
    // Removes one callback added by any of the Add functions; false when it is not there.
    bool RemoveCallback(CallbackId id);

    // Moves the tween on by `seconds` of its own time (game or real, as the manager decides).
    void Advance(float seconds);
    // Ends the tween. With `complete`, jumps to the end value and runs the completion callbacks
    // first (unless it completed already). Runs the kill callbacks once; later calls do nothing.
    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    bool IsKilled() const { return killed_; }
    bool IsComplete() const { return complete_; }
    bool IsPaused() const { return paused_; }
    bool IsUnscaled() const { return unscaled_; }
    Ease GetEase() const { return ease_; }
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    float From() const { return from_; }
    float To() const { return to_; }
    // The value last applied (the start value before the first advance).
    float Value() const { return value_; }

protected:
    // Applies the eased progress (0..1, may overshoot for Back curves).
    virtual void Apply(float easedProgress);

private:
    enum class Kind : std::uint8_t { Complete, Update, Kill };
    struct Entry {
        CallbackId id;
        Kind kind;
        Callback fn;
        bool removed = false;
    };
    CallbackId Add(Kind kind, Callback callback);
    void ReplaceAll(Kind kind, Callback callback);
    void Fire(Kind kind);
    void Compact();
    void Finish();

    float from_;
    float to_;
    float duration_;
    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    float value_;
    Setter setter_;
    Ease ease_;
    bool unscaled_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool killed_ = false;
    int firing_ = 0;
    CallbackId nextId_ = 1;
    std::deque<Entry> callbacks_;  // stable references while a callback runs
};

}  // namespace engine
