/*
 * Builds a timeline of tweens and callbacks, then plays it by moving a playhead over it. The
 * editing calls go through one check and store items in the order placed, not sorted by time,
 * while the duration grows to cover them. During play the base Tween calls Apply, which turns
 * eased progress into seconds, and MoveTo seeks the tweens and runs the callbacks between the old
 * and new playhead. BeginLoop resets the playhead between loops so that items can be reached
 * again.
 */
#include "engine/tween/Sequence.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace engine {

namespace {

bool ValidTime(float seconds) { return std::isfinite(seconds) && seconds >= 0.0f; }

// Exceptions stop here, so one failing callback does not keep MoveTo from reaching the items after
// it.
void RunCallback(const Tween::Callback& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        log::Error("Sequence: a placed callback failed: {}", e.what());
    } catch (...) {
        log::Error("Sequence: a placed callback failed.");
    }
}

}  // namespace

Sequence::Sequence() : Tween(0.0f, 1.0f, 0.0f, nullptr, Ease::Linear) {}

bool Sequence::CanEdit(const char* operation) const {
    if (HasStarted() || IsKilled()) {
        log::Error("Sequence: {} refused: the sequence has started playing.", operation);
        return false;
    }
    return true;
}

// Never shortens: a 0.5 s tween inserted at 1 s leaves a 3 s sequence at 3 s.
void Sequence::Grow(float end) { SetDuration(std::max(Duration(), end)); }

void Sequence::Place(float at, std::unique_ptr<Tween> tween, const char* operation) {
    if (!CanEdit(operation)) return;
    if (!tween) {
        log::Error("Sequence: {} of an empty tween refused.", operation);
        return;
    }
    if (!ValidTime(at)) {
        log::Error("Sequence: {} at an invalid time {} refused.", operation, at);
        return;
    }
    // An endless tween has an infinite TotalDuration, which would make the whole sequence
    // infinitely long.
    if (tween->loops_ < 0) {
        log::Warning("Sequence: a tween with endless loops plays once inside a sequence.");
        tween->loops_ = 1;
    }
    Item item;
    // The delay moves into the start time because Seek ignores delay_. Placed at 2 with a delay of
    // 0.5 and two loops of 1 s, the tween covers 2.5 to 4.5.
    item.start = at + tween->delay_;
    tween->delay_ = 0.0f;
    item.length = tween->TotalDuration();
    item.tween = std::move(tween);
    // Kept without the delay, so a following Join lines up with the place asked for, 2 in that
    // example, not 2.5.
    lastStart_ = at;
    Grow(item.start + item.length);
    items_.push_back(std::move(item));
}

void Sequence::PlaceCallback(float at, Callback callback, const char* operation) {
    if (!CanEdit(operation)) return;
    if (!callback) {
        log::Error("Sequence: {} of an empty callback refused.", operation);
        return;
    }
    if (!ValidTime(at)) {
        log::Error("Sequence: {} at an invalid time {} refused.", operation, at);
        return;
    }
    Item item;
    item.start = at;
    item.callback = std::move(callback);
    lastStart_ = at;
    Grow(at);
    items_.push_back(std::move(item));
}

Sequence& Sequence::Append(std::unique_ptr<Tween> tween) {
    Place(Duration(), std::move(tween), "Append");
    return *this;
}

Sequence& Sequence::Join(std::unique_ptr<Tween> tween) {
    Place(lastStart_, std::move(tween), "Join");
    return *this;
}

Sequence& Sequence::Insert(float at, std::unique_ptr<Tween> tween) {
    Place(at, std::move(tween), "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!CanEdit("AppendInterval")) return *this;
    if (!ValidTime(seconds)) {
        log::Error("Sequence: AppendInterval of an invalid length {} refused.", seconds);
        return *this;
    }
    // Join after an interval starts together with the pause: with 2 s placed and a 3 s interval,
    // Join lands at 2 and Append at 5.
    lastStart_ = Duration();
    SetDuration(Duration() + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    PlaceCallback(Duration(), std::move(callback), "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Callback callback) {
    PlaceCallback(at, std::move(callback), "InsertCallback");
    return *this;
}

bool Sequence::UsesTarget(const ViewHandle& target) const {
    if (Tween::UsesTarget(target)) return true;
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Item& item) { return item.tween && item.tween->UsesTarget(target); });
}

bool Sequence::TargetsAlive() const {
    if (!Tween::TargetsAlive()) return false;
    return std::all_of(items_.begin(), items_.end(),
                       [](const Item& item) { return !item.tween || item.tween->TargetsAlive(); });
}

void Sequence::MoveTo(float time) {
    const float from = playhead_;
    // Stored before any item runs: if a placed callback calls Kill(true), the nested MoveTo
    // continues from here and does not run that callback again.
    playhead_ = time;
    if (time >= from) {
        // Forwards, in the order placed: what the span (from, time] touches.
        for (Item& item : items_) {
            if (IsKilled()) return;
            const float due = item.start - tween_detail::kTimeSlack;
            if (item.tween) {
                // A tween that ended at or before the old playhead is left alone. A jump from 0.5
                // to 2.5 over a tween spanning 1 to 2 seeks it to 1.5, past its end, which
                // completes it.
                if (due <= time && item.start + item.length > from) item.tween->Seek(time - item.start);
            } else if (from < due && due <= time) {
                RunCallback(item.callback);
            }
        }
        return;
    }
    // Backwards, in reverse order, so that the earliest tween of a target writes its value last.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (IsKilled()) return;
        // The time may be negative, which puts a started tween back to its start value. Placed
        // callbacks are skipped in this direction.
        if (it->tween && it->start <= from && it->start + it->length > time) it->tween->Seek(time - it->start);
    }
}

void Sequence::Apply(float easedProgress) {
    Tween::Apply(easedProgress);  // Value() reports the progress
    MoveTo(easedProgress * Duration());
}

void Sequence::BeginLoop(int loop) {
    if (GetLoopType() == LoopType::Yoyo) {
        // A backwards loop starts where the forward one ended; a forward one from before the start.
        if (loop % 2 == 0) playhead_ = -1.0f;
        return;
    }
    // Restart also needs the playhead before 0, or callbacks placed at 0 would not run again.
    MoveTo(-1.0f);  // put every tween back to its start value
}

void Sequence::Killed() {
    for (Item& item : items_) {
        if (item.tween) item.tween->Kill(false);
    }
}

}  // namespace engine
