#pragma once
// A float tween: from a start to an end value over a duration with an easing, driven by game time
// (or by real time when unscaled). Each advance applies the value through the setter and runs the
// update callbacks; on reaching the end of its last loop it runs the completion callbacks and then
// kills itself. A kill runs the kill callbacks exactly once; a killed tween does nothing more.
//
// Loops: SetLoops(count, type) plays the tween `count` times (-1: without end). Restart starts each
// loop from the start value, Yoyo plays every second loop backwards, Incremental moves the start
// and end on by the whole change each loop. Completion fires once, after the last loop.
//
// Target: a tween may record the view object it animates (SetTarget). Before it writes a value it
// checks that the object is still alive; once it is gone (destroyed, or its destruction pending)
// the tween kills itself without completing and never touches the object again.
//
// Callbacks may add or remove callbacks, or kill the tween, while they run. A callback that
// throws is logged and the others still run.
//
// Richer tweens (positions, scales, colours, sequences) derive from this one and override Apply
// (and CaptureStart to read their start value when they begin playing).

#include "engine/tween/Ease.hpp"
#include "engine/view/ViewHandle.hpp"

#include <cstdint>
#include <deque>
#include <functional>

namespace engine {

enum class LoopType : std::uint8_t {
    Restart,      // every loop from the start value to the end value
    Yoyo,         // forwards, then backwards, and so on
    Incremental,  // each loop continues from where the previous one ended
};

class Sequence;

namespace tween_detail {
// A point in time counts as reached within this many seconds of it, so that frame steps that add
// up to a duration in floats do not leave a sliver for one more frame.
inline constexpr float kTimeSlack = 1e-5f;
}  // namespace tween_detail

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
    // Seconds to wait before the first value is applied (inside a sequence: added to its place).
    Tween& SetDelay(float seconds);
    // Plays `count` loops (-1: without end) of the given kind. A count of 0 or below -1 is logged
    // and the tween plays once. Kinds a tween cannot increment (punches, sequences) play Restart.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Records the view object the tween animates (see the header comment).
    Tween& SetTarget(ViewHandle target) { target_ = target; return *this; }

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
    // Ends the tween. With `complete`, jumps to the end value (of its last loop; with endless loops
    // of the current one) and runs the completion callbacks first (unless it completed already).
    // Runs the kill callbacks once; later calls do nothing. A tween whose target is gone is killed
    // without completing, whatever `complete` says.
    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    bool IsKilled() const { return killed_; }
    bool IsComplete() const { return complete_; }
    bool IsPaused() const { return paused_; }
    bool IsUnscaled() const { return unscaled_; }
    Ease GetEase() const { return ease_; }
    // One loop.
    float Duration() const { return duration_; }
    // All loops (infinity with endless loops).
    float TotalDuration() const;
    // Seconds of the delay still to wait.
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    LoopType GetLoopType() const { return loopType_; }
    int CompletedLoops() const { return completedLoops_; }
    // Seconds played of the current loop.
    float Elapsed() const { return elapsed_; }
    float From() const { return from_; }
    float To() const { return to_; }
    // The value last applied (the start value before the first advance).
    float Value() const { return value_; }
    ViewHandle Target() const { return target_; }

    // True when the tween (or, for a sequence, any tween in it) animates `target`.
    virtual bool UsesTarget(const ViewHandle& target) const;
    // False once a recorded target is gone; such a tween writes nothing more.
    virtual bool TargetsAlive() const;

protected:
    // Applies the eased progress (0..1, may overshoot for Back curves; beyond 1 for incremental
    // loops). The base form sets from + (to - from) * progress through the setter.
    virtual void Apply(float easedProgress);
    // Runs once, when the tween first plays (after its delay) and its targets are alive: read the
    // start value here.
    virtual void CaptureStart() {}
    // Runs as a new loop begins (after the previous one was applied at its end).
    virtual void BeginLoop(int /*loop*/) {}
    // Runs when the tween is killed, before its kill callbacks.
    virtual void Killed() {}
    // Whether Incremental loops make sense for this kind (the progress may go beyond 1).
    virtual bool CanIncrement() const { return true; }
    // Sequences grow as tweens are appended.
    void SetDuration(float seconds) { duration_ = seconds; }
    bool HasStarted() const { return started_; }

private:
    friend class Sequence;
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
    // Starts the tween if it has not started; false when its targets are gone.
    bool EnsureStarted();
    // Applies loop `loop` at linear progress `progress`, unless the targets are gone.
    void ApplyLoop(int loop, float progress);
    // Moves the playhead on within and across loops; true when the last loop has ended.
    bool Step(float seconds);
    // Driven by a sequence: puts the playhead `time` seconds after the tween's own start (before
    // it: the start value; past its end: the end value), then runs its update callbacks and, when
    // it has reached its end, its completion callbacks (once until it is rewound).
    void Seek(float time);
    int PlayedLoops() const { return loops_ < 0 ? 1 : loops_; }

    float from_;
    float to_;
    float duration_;
    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    float value_;
    Setter setter_;
    Ease ease_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    int completedLoops_ = 0;
    ViewHandle target_;
    bool unscaled_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    int firing_ = 0;
    CallbackId nextId_ = 1;
    std::deque<Entry> callbacks_;  // stable references while a callback runs
};

}  // namespace engine
