/*
 * Keeps the live tweens in a table of slots and advances them once per frame. Add puts a tween in
 * a slot and returns a handle made of a weak reference to the table, the index and the slot's
 * generation; Peek checks all three before it gives out a pointer. Update walks the slots, then
 * Release empties the killed ones and lists them for reuse. During an update or a sweep of kills,
 * updating_ bars nested updates and slot reuse.
 */
#include "engine/tween/TweenManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"

#include <utility>

namespace engine {

// The pointer is not owned: it lasts until Release empties the slot or the table goes, so fetch it
// anew instead of keeping it.
Tween* TweenHandle::Peek() const {
    auto slots = slots_.lock();
    if (!slots || index_ >= slots->slots.size()) return nullptr;
    const auto& slot = slots->slots[index_];
    if (slot.generation != generation_) return nullptr;
    return slot.tween.get();
}

Tween* TweenHandle::Get() const {
    Tween* tween = Peek();
    return tween != nullptr && !tween->IsKilled() ? tween : nullptr;
}

void TweenHandle::Kill(bool complete) const {
    if (Tween* tween = Get()) tween->Kill(complete);
}

TweenManager::TweenManager() : slots_(std::make_shared<tween_detail::Slots>()) {}

TweenManager::~TweenManager() {
    // Handles see the slots expire first, then the tweens go.
    auto slots = std::move(slots_);
    slots.reset();
}

TweenHandle TweenManager::Add(std::unique_ptr<Tween> tween) {
    if (!tween) {
        log::Error("TweenManager: an empty tween cannot be added.");
        return {};
    }
    auto& table = *slots_;
    std::uint32_t index;
    // While a frame runs, new tweens go to new slots past the ones being advanced.
    if (!updating_ && !table.free.empty()) {
        index = table.free.back();
        table.free.pop_back();
    } else {
        // Growing the vector may move the slots but not the tweens, which sit behind unique_ptr.
        // Update and KillMatching therefore index the table afresh at each step and hold only the
        // Tween pointer across a callback.
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    auto& slot = table.slots[index];
    slot.tween = std::move(tween);
    return TweenHandle(slots_, index, slot.generation);
}

TweenHandle TweenManager::To(float from, float to, float duration, Tween::Setter setter, Ease ease) {
    return Add(std::make_unique<Tween>(from, to, duration, std::move(setter), ease));
}

void TweenManager::Update(const FrameTime& frame) {
    if (updating_) {
        log::Error("TweenManager: Update called from inside Update; ignored.");
        return;
    }
    updating_ = true;
    auto slots = slots_;  // the manager's table stays alive for this pass
    // Fixed before the loop: with 3 slots, a tween added by a callback lands at index 3 and this
    // pass stops after 2.
    const std::size_t count = slots->slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = slots->slots[i].tween.get();
        if (tween == nullptr || tween->IsKilled()) continue;
        tween->Advance(tween->IsUnscaled() ? frame.unscaledDeltaTime : frame.deltaTime);
    }
    updating_ = false;
    Release();
}

template <typename Match>
std::size_t TweenManager::KillMatching(bool complete, Match match) {
    auto slots = slots_;
    // While the kills run, Update is refused and new tweens take new slots.
    const bool wasUpdating = std::exchange(updating_, true);
    std::size_t killed = 0;
    const std::size_t count = slots->slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = slots->slots[i].tween.get();
        if (tween == nullptr || tween->IsKilled() || !match(*tween)) continue;
        tween->Kill(complete);
        ++killed;
    }
    // Puts back the earlier value rather than false: a sweep started by a callback inside Update
    // must leave the rest of that pass barred from reusing slots.
    updating_ = wasUpdating;
    return killed;
}

void TweenManager::KillAll(bool complete) {
    KillMatching(complete, [](const Tween&) { return true; });
}

std::size_t TweenManager::KillTweensOf(ViewHandle target, bool complete) {
    if (target.IsNull()) return 0;
    return KillMatching(complete, [&target](const Tween& tween) { return tween.UsesTarget(target); });
}

std::size_t TweenManager::KillTweensOf(const ViewObject& target, bool complete) {
    return KillTweensOf(target.Handle(), complete);
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const auto& slot : slots_->slots) {
        if (slot.tween && !slot.tween->IsKilled()) ++count;
    }
    return count;
}

void TweenManager::Release() {
    auto& table = *slots_;
    for (std::size_t i = 0; i < table.slots.size(); ++i) {
        auto& slot = table.slots[i];
        if (!slot.tween || !slot.tween->IsKilled()) continue;
        // Bump the generation before the tween goes, so its handles are stale from now on.
        ++slot.generation;
        auto released = std::move(slot.tween);
        table.free.push_back(static_cast<std::uint32_t>(i));
        // Destroying the tween destroys what its callbacks captured, and a destructor there may
        // call Add and so move the slots. It comes last, when `slot` is no longer used.
        released.reset();
    }
}

}  // namespace engine
