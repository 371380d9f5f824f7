/*
 * Runs a tween's life from delay to kill. Advance plays it by elapsed time: it uses up the delay,
 * captures the start once, lets Step cross loop ends, then fires the update callbacks and
 * finishes. Seek instead places it at an absolute time, as a Sequence does with the tweens it
 * holds. Both write through ApplyLoop and the virtual Apply, and share completedLoops_ and
 * elapsed_ as the position. Callbacks may kill the tween or edit its callback list, so flags are
 * checked again after calls out and removed entries are only marked while any callback runs.
 */
#include "engine/tween/Tween.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace engine {

namespace {
constexpr float kEndSlack = tween_detail::kTimeSlack;
// A long frame over very short loops plays at most this many loop ends; the rest is skipped.
constexpr int kMaxWrapsPerAdvance = 1000;
}  // namespace

Tween::Tween(float from, float to, float duration, Setter setter, Ease ease)
    : from_(from), to_(to), duration_(duration), value_(from), setter_(std::move(setter)), ease_(ease) {
    if (!std::isfinite(duration_) || duration_ < 0.0f) {
        log::Warning("Tween: invalid duration {}; the tween ends on its first update.", duration_);
        duration_ = 0.0f;
    }
}

Tween& Tween::SetDelay(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        log::Warning("Tween: invalid delay {} ignored.", seconds);
        return *this;
    }
    delay_ = seconds;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (count == 0 || count < -1) {
        log::Warning("Tween: invalid loop count {} ignored.", count);
        return *this;
    }
    if (type == LoopType::Incremental && !CanIncrement()) {
        log::Warning("Tween: this kind of tween cannot loop incrementally; its loops restart.");
        type = LoopType::Restart;
    }
    loops_ = count;
    loopType_ = type;
    return *this;
}

// Leaves out the delay: three loops of 0.5 s give 1.5.
float Tween::TotalDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

bool Tween::UsesTarget(const ViewHandle& target) const { return !target_.IsNull() && target_ == target; }

// A tween without a target counts as alive, so only a target that was set and then lost stops it.
bool Tween::TargetsAlive() const { return target_.IsNull() || target_.IsAlive(); }

Tween::CallbackId Tween::Add(Kind kind, Callback callback) {
    if (!callback) return 0;
    const CallbackId id = nextId_++;
    callbacks_.push_back(Entry{id, kind, std::move(callback)});
    return id;
}

// Also drops callbacks of this kind added through the AddOn methods; an empty callback just clears
// the kind.
void Tween::ReplaceAll(Kind kind, Callback callback) {
    for (auto& entry : callbacks_) {
        if (entry.kind == kind) entry.removed = true;
    }
    Compact();
    Add(kind, std::move(callback));
}

Tween& Tween::OnComplete(Callback callback) { ReplaceAll(Kind::Complete, std::move(callback)); return *this; }
Tween& Tween::OnUpdate(Callback callback) { ReplaceAll(Kind::Update, std::move(callback)); return *this; }
Tween& Tween::OnKill(Callback callback) { ReplaceAll(Kind::Kill, std::move(callback)); return *this; }
Tween::CallbackId Tween::AddOnComplete(Callback callback) { return Add(Kind::Complete, std::move(callback)); }
Tween::CallbackId Tween::AddOnUpdate(Callback callback) { return Add(Kind::Update, std::move(callback)); }
Tween::CallbackId Tween::AddOnKill(Callback callback) { return Add(Kind::Kill, std::move(callback)); }

bool Tween::RemoveCallback(CallbackId id) {
    for (auto& entry : callbacks_) {
        if (entry.id == id && !entry.removed) {
            entry.removed = true;  // destroyed later: it may be the one running now
            Compact();
            return true;
        }
    }
    return false;
}

void Tween::Compact() {
    // Erasing during a Fire would shift the entries it is walking and could destroy the running
    // callback. Nested calls raise firing_ further, so the outermost Fire does the cleanup.
    if (firing_ > 0) return;
    std::erase_if(callbacks_, [](const Entry& e) { return e.removed; });
}

void Tween::Fire(Kind kind) {
    ++firing_;
    // Only the callbacks present when this began; ones added meanwhile wait for the next time.
    const std::size_t count = callbacks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = callbacks_[i];
        // An earlier callback in this round may have removed this one; a Kill marks them all,
        // which ends the round.
        if (entry.removed || entry.kind != kind) continue;
        try {
            entry.fn();
        } catch (const std::exception& e) {
            log::Error("Tween: a callback failed: {}", e.what());
        } catch (...) {
            log::Error("Tween: a callback failed.");
        }
    }
    --firing_;
    Compact();
}

void Tween::Apply(float easedProgress) {
    // Progress above 1 extrapolates, which incremental loops rely on: from 2 to 10, loop 1 halfway
    // arrives as 1.5 with linear easing and gives 14, midway between 10 and 18.
    value_ = from_ * (1.0f - easedProgress) + to_ * easedProgress;  // exactly `to_` at the end
    if (setter_) setter_(value_);
}

bool Tween::EnsureStarted() {
    if (started_) return true;
    if (!TargetsAlive()) return false;
    started_ = true;
    CaptureStart();
    return true;
}

void Tween::ApplyLoop(int loop, float progress) {
    if (!TargetsAlive()) return;  // never write into an object that is gone
    const bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    // Progress is flipped before easing, so a backwards loop retraces the same curve: 0.25 into it
    // reads the curve at 0.75.
    float eased = EaseValue(ease_, backwards ? 1.0f - progress : progress);
    if (loopType_ == LoopType::Incremental && CanIncrement()) eased += static_cast<float>(loop);
    Apply(eased);
}

// Returns true only when the last loop has ended. With a duration of 1, elapsed_ at 0.8 and a step
// of 0.5, loop 0 is applied at its end and the next loop, if there is one, begins at 0.3.
bool Tween::Step(float seconds) {
    elapsed_ += seconds;
    int wraps = 0;
    while (elapsed_ >= duration_ - kEndSlack) {
        const bool last = loops_ >= 0 && completedLoops_ + 1 >= loops_;
        // The slack can end a loop slightly early, which would make the rest negative.
        const float rest = std::max(0.0f, elapsed_ - duration_);
        elapsed_ = duration_;
        // The exact end is written before wrapping, so a long frame cannot skip a loop's final
        // value or a sequence's last items.
        ApplyLoop(completedLoops_, 1.0f);
        if (last) return true;
        if (killed_ || !TargetsAlive()) return false;
        ++completedLoops_;
        elapsed_ = 0.0f;
        BeginLoop(completedLoops_);
        if (killed_) return false;
        if (duration_ <= kEndSlack) return false;  // zero-length loops: one per advance
        elapsed_ = rest;
        if (++wraps >= kMaxWrapsPerAdvance) {
            // Keeps the position within a loop. The skipped loops are not added to
            // completedLoops_, so a finite count still has them to play.
            elapsed_ = std::fmod(rest, duration_);
            break;
        }
    }
    ApplyLoop(completedLoops_, duration_ > 0.0f ? elapsed_ / duration_ : 1.0f);
    return false;
}

void Tween::Advance(float seconds) {
    if (killed_ || complete_ || paused_) return;
    if (!std::isfinite(seconds) || seconds < 0.0f) return;
    const auto targetGone = [this] {
        log::Debug("Tween: its target is gone; the tween is killed without completing.");
        Kill(false);
    };
    if (!TargetsAlive()) return targetGone();
    if (delay_ > 0.0f) {
        // Time beyond the delay is not lost: a 0.5 s frame on a 0.2 s delay passes 0.3 s to Step.
        const float used = std::min(delay_, seconds);
        delay_ -= used;
        seconds -= used;
        if (delay_ > 0.0f) return;
    }
    if (!EnsureStarted()) return targetGone();
    const bool ended = Step(seconds);
    if (killed_) return;  // a callback inside a sequence killed it
    if (!TargetsAlive()) return targetGone();
    Fire(Kind::Update);
    if (killed_) return;
    if (ended) Finish();
}

void Tween::Seek(float time) {
    if (killed_) return;
    // MoveTo reaches items up to the slack early, giving a tiny negative time. Without this, a
    // tween not yet started would be skipped by the next check.
    if (time < 0.0f && time > -kEndSlack) time = 0.0f;
    if (time < 0.0f && !started_) return;  // never played: nothing to put back
    if (!EnsureStarted()) return;
    const int loops = PlayedLoops();
    const float total = duration_ * static_cast<float>(loops);
    // Also catches zero-length tweens at any time from 0 on, so the divisions by duration_ below
    // never see zero.
    const bool atEnd = time >= total - kEndSlack;
    int loop = 0;
    float progress = 0.0f;
    if (atEnd) {
        loop = loops - 1;
        progress = 1.0f;
    } else if (time > 0.0f) {
        loop = std::clamp(static_cast<int>(time / duration_), 0, loops - 1);
        progress = std::clamp((time - static_cast<float>(loop) * duration_) / duration_, 0.0f, 1.0f);
    }
    // Going forwards, each skipped loop is played to its end and the next begun, so a nested
    // sequence passes all its items. Going backwards, the count is simply set back.
    while (completedLoops_ < loop) {
        ApplyLoop(completedLoops_, 1.0f);
        ++completedLoops_;
        BeginLoop(completedLoops_);
    }
    completedLoops_ = loop;
    elapsed_ = progress * duration_;
    ApplyLoop(loop, progress);
    Fire(Kind::Update);
    if (!atEnd) {
        complete_ = false;  // rewound: it may complete again
    } else if (!complete_ && !killed_) {
        // Fires once per arrival at the end. The tween is not killed here, because a later loop of
        // its sequence may rewind it.
        complete_ = true;
        Fire(Kind::Complete);
    }
}

void Tween::Finish() {
    // Set first, so a completion callback that calls Kill(true) does not complete the tween a
    // second time.
    complete_ = true;
    Fire(Kind::Complete);
    Kill(false);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        // A tween killed during its delay still captures its start and jumps to its end.
        if (EnsureStarted() && TargetsAlive()) {
            // Endless loops have no last one, so the current loop is completed instead.
            const int last = loops_ < 0 ? completedLoops_ : loops_ - 1;
            elapsed_ = duration_;
            ApplyLoop(last, 1.0f);
            if (killed_) return;  // a sequence callback killed it meanwhile
        }
        if (TargetsAlive()) {
            complete_ = true;
            Fire(Kind::Complete);
            if (killed_) return;  // a completion callback killed it already
        } else {
            log::Debug("Tween: its target is gone; the tween is killed without completing.");
        }
    }
    // Set before the calls below, so a Kill made from a kill callback returns at once.
    killed_ = true;
    Killed();
    Fire(Kind::Kill);
    // Nothing runs any more: release the callbacks and what they hold.
    for (auto& entry : callbacks_) entry.removed = true;
    Compact();
}

}  // namespace engine
