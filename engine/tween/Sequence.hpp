#pragma once
// A sequence: tweens and callbacks placed on one timeline, played as one tween. It is itself a
// Tween: it takes the manager's updates, easing (default Linear, over the whole timeline), delay,
// loops (Restart or Yoyo; Incremental plays as Restart), callbacks and kills, and the awaiting
// helpers work on it as on any tween.
//
//   auto pulse = std::make_unique<Sequence>();
//   pulse->Append(tweens::Scale(panel, 1.2f, 0.25f))
//        .Append(tweens::Scale(panel, 1.0f, 0.15f))
//        .Join(tweens::Fade(group, 1.0f, 0.15f))      // together with the previous one
//        .AppendInterval(3.0f)
//        .SetLoops(-1);
//   TweenHandle handle = manager.Add(std::move(pulse));
//
// The sequence owns what it holds; those tweens take no updates of their own (their pause and
// unscaled flags do nothing; the sequence's count). Each reads its start value when the playhead
// first reaches it, so appended moves chain from one another. A tween's delay is added to its
// place; endless loops inside a sequence play once (logged). Placed callbacks run when the
// playhead passes their time going forwards (not while a Yoyo loop plays backwards). Tweens
// inside complete as the playhead passes their end (again in later loops) and are killed with the
// sequence. Once any tween inside has lost its target, the whole sequence is killed without
// completing. A sequence cannot be changed once it has started.

#include "engine/tween/Tween.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Sequence : public Tween {
public:
    Sequence();

    // After everything placed so far (at the current duration).
    Sequence& Append(std::unique_ptr<Tween> tween);
    // At the same time as the last tween, interval or callback added.
    Sequence& Join(std::unique_ptr<Tween> tween);
    // At `at` seconds from the sequence's start (the duration grows to hold it).
    Sequence& Insert(float at, std::unique_ptr<Tween> tween);
    // A pause of `seconds` after everything placed so far.
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float at, Callback callback);

    // Tweens and callbacks placed.
    std::size_t Count() const { return items_.size(); }

    bool UsesTarget(const ViewHandle& target) const override;
    bool TargetsAlive() const override;

protected:
    void Apply(float easedProgress) override;
    void BeginLoop(int loop) override;
    void Killed() override;
    bool CanIncrement() const override { return false; }

private:
    struct Item {
        float start = 0.0f;
        float length = 0.0f;
        std::unique_ptr<Tween> tween;  // or
        Callback callback;
    };

    bool CanEdit(const char* operation) const;
    void Place(float at, std::unique_ptr<Tween> tween, const char* operation);
    void PlaceCallback(float at, Callback callback, const char* operation);
    void Grow(float end);
    void MoveTo(float time);

    std::vector<Item> items_;
    float lastStart_ = 0.0f;
    float playhead_ = -1.0f;  // before the start: nothing placed has been reached yet
};

}  // namespace engine
