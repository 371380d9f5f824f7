#pragma once
// The main-thread executor for coroutines: next-frame resumptions and timed delays. The frame
// loop runs it once per frame after the update pass.
//
// Waiting coroutines are held by intrusive entries that live in their awaiters (so inside the
// coroutine frames): registering allocates nothing per frame, and an entry whose frame is
// destroyed while suspended unlinks itself, so a disposed owner never leaves a dangling handle.
// An idle frame (nothing due) does not touch the heap.

#include "engine/core/FrameTime.hpp"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Scheduler;

// One coroutine waiting on the scheduler. Not copyable or movable: it stays where its awaiter
// put it; destroying it deregisters it.
class ScheduledResume {
public:
    ScheduledResume() = default;
    ~ScheduledResume() { Deregister(); }
    ScheduledResume(const ScheduledResume&) = delete;
    ScheduledResume& operator=(const ScheduledResume&) = delete;

    bool IsScheduled() const noexcept { return where_ != Where::None; }
    // Removes the entry from its scheduler (no resume will happen).
    void Deregister() noexcept;
    // Moves a pending delay (or any entry) to the next frame; used when a wait is cancelled.
    void WakeNextFrame() noexcept;

private:
    friend class Scheduler;
    enum class Where : std::uint8_t { None, NextFrame, Staged, Scaled, Unscaled };

    std::coroutine_handle<> handle_;
    Scheduler* owner_ = nullptr;
    ScheduledResume* prev_ = nullptr;  // list links (next-frame and staged lists)
    ScheduledResume* next_ = nullptr;
    std::size_t heapIndex_ = 0;
    double due_ = 0.0;
    std::uint64_t order_ = 0;  // ties on the due time resume in registration order
    bool unscaled_ = false;
    Where where_ = Where::None;
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();  // pending coroutines are left suspended (their owners destroy them)
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs once per frame, after the update pass: resumes every coroutine that asked for "the next
    // frame" before this call began, then every delay whose due time (scaled or unscaled, per
    // delay) is <= the frame's time. Work scheduled while this runs waits for the following frame.
    void RunFrame(const FrameTime& frame);
    // The last frame's times (time 0 before the first frame).
    const FrameTime& Now() const { return now_; }
    std::size_t PendingCount() const { return pending_; }

    // Room for this many delays without growing (an idle frame never allocates anyway).
    void Reserve(std::size_t delays);

    // Awaiter-facing: resume `handle` in the next RunFrame.
    void ScheduleNextFrame(ScheduledResume& entry, std::coroutine_handle<> handle) noexcept;
    // Awaiter-facing: resume `handle` in the first RunFrame whose time (scaled, or unscaled when
    // `unscaled`) is >= `due`, and never in the RunFrame that is running now.
    void ScheduleAt(ScheduledResume& entry, std::coroutine_handle<> handle, double due, bool unscaled);

    // The scheduler of the running loop (set by ScopedCurrent); null when none is.
    static Scheduler* Current() noexcept;

    // RAII: makes a scheduler current for its lifetime and restores the previous one after.
    class ScopedCurrent {
    public:
        explicit ScopedCurrent(Scheduler& scheduler) noexcept;
        ~ScopedCurrent();
        ScopedCurrent(const ScopedCurrent&) = delete;
        ScopedCurrent& operator=(const ScopedCurrent&) = delete;

    private:
        Scheduler* previous_;
    };

private:
    friend class ScheduledResume;
    using Where = ScheduledResume::Where;

    // A circular list with a sentinel; entries unlink themselves from whichever list holds them.
    struct List {
        ScheduledResume sentinel;
        List() { sentinel.prev_ = sentinel.next_ = &sentinel; }
        bool Empty() const { return sentinel.next_ == &sentinel; }
        void PushBack(ScheduledResume& entry);
        ScheduledResume* Front() { return Empty() ? nullptr : sentinel.next_; }
        void TakeAll(List& other);
    };
    static void Unlink(ScheduledResume& entry) noexcept;

    std::vector<ScheduledResume*>& HeapOf(Where where) { return where == Where::Scaled ? scaled_ : unscaled_; }
    void HeapPush(ScheduledResume& entry);
    void HeapRemove(ScheduledResume& entry) noexcept;
    void SiftUp(std::vector<ScheduledResume*>& heap, std::size_t index) noexcept;
    void SiftDown(std::vector<ScheduledResume*>& heap, std::size_t index) noexcept;
    static bool Before(const ScheduledResume* a, const ScheduledResume* b) noexcept;

    void Remove(ScheduledResume& entry) noexcept;
    void Resume(ScheduledResume& entry);
    void RunDue(std::vector<ScheduledResume*>& heap, double time);

    FrameTime now_{};
    List nextFrame_;
    List staged_;  // delays registered while a frame runs; they join the heaps after it
    std::vector<ScheduledResume*> scaled_;
    std::vector<ScheduledResume*> unscaled_;
    std::size_t pending_ = 0;
    std::uint64_t nextOrder_ = 0;
    bool running_ = false;
};

}  // namespace engine
