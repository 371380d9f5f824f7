#pragma once
// Owns the live tweens and advances each once per frame (the frame loop calls Update in its tween
// pass), by the frame's scaled or unscaled delta as each tween asks. Callers hold TweenHandles:
// a handle carries its slot's generation, so once the tween is killed (or released, or the
// manager is gone) the handle is inert instead of dangling.
//
// Tweens added during Update start in the next frame. Killed tweens are released after the next
// frame's pass (their handles are inert at once). Destroying the manager drops its tweens
// without running their callbacks.

#include "engine/core/FrameTime.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/view/ViewHandle.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ViewObject;

namespace tween_detail {
struct Slots {
    struct Slot {
        std::unique_ptr<Tween> tween;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
};
}  // namespace tween_detail

class TweenHandle {
public:
    TweenHandle() = default;

    // The tween while it is alive and not killed; null otherwise.
    Tween* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    // Kills the tween (see Tween::Kill); does nothing through a stale handle.
    void Kill(bool complete = false) const;
    // The tween while its slot still holds it, even when killed (for removing callbacks).
    Tween* Peek() const;

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_ &&
               !a.slots_.owner_before(b.slots_) && !b.slots_.owner_before(a.slots_);
    }

private:
    friend class TweenManager;
    TweenHandle(std::weak_ptr<tween_detail::Slots> slots, std::uint32_t index, std::uint32_t generation)
        : slots_(std::move(slots)), index_(index), generation_(generation) {}

    std::weak_ptr<tween_detail::Slots> slots_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Takes ownership of `tween`; an empty pointer gives an inert handle (with an error logged).
    TweenHandle Add(std::unique_ptr<Tween> tween);
    // A float tween from `from` to `to` over `duration` seconds of game time.
    TweenHandle To(float from, float to, float duration, Tween::Setter setter, Ease ease = Ease::OutQuad);

    // Advances every live tween once. Not re-entrant (a nested call is refused with an error).
    void Update(const FrameTime& frame);
    void KillAll(bool complete = false);
    // Kills every live tween that animates `target` (its recorded target, or for a sequence any
    // tween inside it); returns how many. Tweens added by the kill callbacks are left alone.
    std::size_t KillTweensOf(ViewHandle target, bool complete = false);
    std::size_t KillTweensOf(const ViewObject& target, bool complete = false);
    // Tweens not killed yet.
    std::size_t ActiveCount() const;

private:
    void Release();
    // Kills the live tweens `match` accepts, in slot order; tweens added meanwhile are not visited
    // and nothing is released until the next Update (a callback of these kills may be running).
    template <typename Match>
    std::size_t KillMatching(bool complete, Match match);

    std::shared_ptr<tween_detail::Slots> slots_;
    bool updating_ = false;
};

}  // namespace engine
