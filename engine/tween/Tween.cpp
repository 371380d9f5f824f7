#include "engine/tween/Tween.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace engine {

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

Tween::CallbackId Tween::Add(Kind kind, Callback callback) {
    if (!callback) return 0;
    const CallbackId id = nextId_++;
    callbacks_.push_back(Entry{id, kind, std::move(callback)});
    return id;
}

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
    if (firing_ > 0) return;
    std::erase_if(callbacks_, [](const Entry& e) { return e.removed; });
}

void Tween::Fire(Kind kind) {
    ++firing_;
    // Only the callbacks present when this began; ones added meanwhile wait for the next time.
    const std::size_t count = callbacks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = callbacks_[i];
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
    value_ = from_ + (to_ - from_) * easedProgress;
    if (setter_) setter_(value_);
}

void Tween::Advance(float seconds) {
    if (killed_ || complete_ || paused_) return;
    if (!std::isfinite(seconds) || seconds < 0.0f) return;
    if (delay_ > 0.0f) {
        const float used = std::min(delay_, seconds);
        delay_ -= used;
        seconds -= used;
        if (delay_ > 0.0f) return;
    }
    elapsed_ = std::min(elapsed_ + seconds, duration_);
    const float progress = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
    Apply(progress >= 1.0f ? 1.0f : EaseValue(ease_, progress));
    Fire(Kind::Update);
    if (killed_) return;
    if (progress >= 1.0f) Finish();
}

void Tween::Finish() {
    complete_ = true;
    Fire(Kind::Complete);
    Kill(false);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        elapsed_ = duration_;
        Apply(1.0f);
        complete_ = true;
        Fire(Kind::Complete);
        if (killed_) return;  // a completion callback killed it already
    }
    killed_ = true;
    Fire(Kind::Kill);
    // Nothing runs any more: release the callbacks and what they hold.
    for (auto& entry : callbacks_) entry.removed = true;
    Compact();
}

}  // namespace engine
