/*
 * Resumes waiting coroutines from two kinds of store: linked lists for next-frame waits and for
 * delays staged during a frame, and two binary min-heaps for delays on scaled and unscaled time.
 * An entry sits in at most one store, named by its where_, which lets Remove take it out from any
 * of them. RunFrame resumes the next-frame list, then due scaled delays, then due unscaled ones,
 * and last moves staged delays into the heaps. pending_ counts the entries across all stores.
 */
#include "engine/tasks/Scheduler.hpp"

#include "engine/core/Log.hpp"

#include <utility>

namespace engine {

namespace {
thread_local Scheduler* g_current = nullptr;
}

void ScheduledResume::Deregister() noexcept {
    if (owner_ != nullptr && where_ != Where::None) owner_->Remove(*this);
    where_ = Where::None;
}

void ScheduledResume::WakeNextFrame() noexcept {
    // An entry already in a next-frame list keeps its place there.
    if (owner_ == nullptr || where_ == Where::None || where_ == Where::NextFrame) return;
    // Remove clears owner_, so the owner is saved first.
    Scheduler* owner = owner_;
    const auto handle = handle_;
    owner->Remove(*this);
    owner->ScheduleNextFrame(*this, handle);
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Detach every entry so that awaiters destroyed later do not reach back into this object.
    auto detach = [](ScheduledResume* entry) {
        entry->where_ = Where::None;
        entry->owner_ = nullptr;
        entry->prev_ = entry->next_ = nullptr;
    };
    for (List* list : {&nextFrame_, &staged_}) {
        while (ScheduledResume* entry = list->Front()) {
            // Unlinking comes before detach, which nulls the links that the list needs to advance
            // to its next entry.
            Unlink(*entry);
            detach(entry);
        }
    }
    for (auto* heap : {&scaled_, &unscaled_}) {
        for (ScheduledResume* entry : *heap) detach(entry);
        heap->clear();
    }
    if (pending_ > 0) log::Debug("Scheduler: destroyed with {} waiting coroutines.", pending_);
    if (g_current == this) g_current = nullptr;
}

// The sentinel's prev_ is the tail, or the sentinel itself when the list is empty, so neither case
// needs a branch.
void Scheduler::List::PushBack(ScheduledResume& entry) {
    entry.prev_ = sentinel.prev_;
    entry.next_ = &sentinel;
    sentinel.prev_->next_ = &entry;
    sentinel.prev_ = &entry;
}

void Scheduler::List::TakeAll(List& other) {
    // Without this return, the other list's own sentinel would be spliced in as if it were an
    // entry.
    if (other.Empty()) return;
    // Append other's chain to this list.
    ScheduledResume* first = other.sentinel.next_;
    ScheduledResume* last = other.sentinel.prev_;
    first->prev_ = sentinel.prev_;
    sentinel.prev_->next_ = first;
    last->next_ = &sentinel;
    sentinel.prev_ = last;
    other.sentinel.prev_ = other.sentinel.next_ = &other.sentinel;
}

void Scheduler::Unlink(ScheduledResume& entry) noexcept {
    if (entry.prev_ != nullptr) entry.prev_->next_ = entry.next_;
    if (entry.next_ != nullptr) entry.next_->prev_ = entry.prev_;
    entry.prev_ = entry.next_ = nullptr;
}

void Scheduler::Reserve(std::size_t delays) {
    scaled_.reserve(delays);
    unscaled_.reserve(delays);
}

bool Scheduler::Before(const ScheduledResume* a, const ScheduledResume* b) noexcept {
    // Equal due times fall back to the registration number: of two delays due at 2.5 with orders 7
    // and 8, 7 resumes first.
    if (a->due_ != b->due_) return a->due_ < b->due_;
    return a->order_ < b->order_;
}

// Larger parents slide down into the hole and the entry is written once at the end. Each move also
// updates heapIndex_, which HeapRemove relies on to find an entry without searching.
void Scheduler::SiftUp(std::vector<ScheduledResume*>& heap, std::size_t index) noexcept {
    ScheduledResume* entry = heap[index];
    while (index > 0) {
        const std::size_t parent = (index - 1) / 2;
        if (!Before(entry, heap[parent])) break;
        heap[index] = heap[parent];
        heap[index]->heapIndex_ = index;
        index = parent;
    }
    heap[index] = entry;
    entry->heapIndex_ = index;
}

void Scheduler::SiftDown(std::vector<ScheduledResume*>& heap, std::size_t index) noexcept {
    ScheduledResume* entry = heap[index];
    const std::size_t size = heap.size();
    for (;;) {
        std::size_t child = index * 2 + 1;
        if (child >= size) break;
        // Picks the earlier of the two children, so the one moved up may stand above its sibling.
        if (child + 1 < size && Before(heap[child + 1], heap[child])) ++child;
        if (!Before(heap[child], entry)) break;
        heap[index] = heap[child];
        heap[index]->heapIndex_ = index;
        index = child;
    }
    heap[index] = entry;
    entry->heapIndex_ = index;
}

void Scheduler::HeapPush(ScheduledResume& entry) {
    auto& heap = HeapOf(entry.where_);
    heap.push_back(&entry);
    SiftUp(heap, heap.size() - 1);
}

void Scheduler::HeapRemove(ScheduledResume& entry) noexcept {
    auto& heap = HeapOf(entry.where_);
    const std::size_t index = entry.heapIndex_;
    ScheduledResume* last = heap.back();
    heap.pop_back();
    if (last == &entry) return;
    heap[index] = last;
    last->heapIndex_ = index;
    // The last entry comes from another branch and may belong higher. With dues 1, 10, 2, 11, 12,
    // 3, 4, removing 11 at index 3 puts 4 there, under parent 10 at index 1, so it must rise.
    if (index > 0 && Before(last, heap[(index - 1) / 2])) {
        SiftUp(heap, index);
    } else {
        SiftDown(heap, index);
    }
}

void Scheduler::Remove(ScheduledResume& entry) noexcept {
    switch (entry.where_) {
        case Where::None:
            return;
        case Where::NextFrame:
        case Where::Staged:
            Unlink(entry);
            break;
        case Where::Scaled:
        case Where::Unscaled:
            HeapRemove(entry);
            break;
    }
    // Reset only after the switch, because HeapRemove reads where_ to choose the heap.
    entry.where_ = Where::None;
    entry.owner_ = nullptr;
    --pending_;
}

void Scheduler::ScheduleNextFrame(ScheduledResume& entry, std::coroutine_handle<> handle) noexcept {
    entry.Deregister();
    entry.handle_ = handle;
    entry.owner_ = this;
    entry.where_ = Where::NextFrame;
    nextFrame_.PushBack(entry);
    ++pending_;
}

void Scheduler::ScheduleAt(ScheduledResume& entry, std::coroutine_handle<> handle, double due, bool unscaled) {
    entry.Deregister();
    entry.handle_ = handle;
    entry.owner_ = this;
    entry.due_ = due;
    entry.unscaled_ = unscaled;
    // Numbered here, not when it enters a heap, so staging does not change the order of ties.
    entry.order_ = nextOrder_++;
    ++pending_;
    // A zero-second delay requested by a resumed coroutine is due at the current time. Pushed
    // straight into the heap, it would be picked up by RunDue again in this same frame, and a loop
    // of such delays would never let the frame end.
    if (running_) {
        entry.where_ = Where::Staged;
        staged_.PushBack(entry);
    } else {
        entry.where_ = unscaled ? Where::Unscaled : Where::Scaled;
        HeapPush(entry);
    }
}

void Scheduler::Resume(ScheduledResume& entry) {
    const auto handle = entry.handle_;
    // Removed before resuming, since the coroutine may destroy the entry or schedule a new wait;
    // the handle was copied out for the same reason.
    Remove(entry);
    handle.resume();  // the entry may be gone after this (its frame may end or be destroyed)
}

void Scheduler::RunDue(std::vector<ScheduledResume*>& heap, double time) {
    while (!heap.empty() && heap.front()->due_ <= time) Resume(*heap.front());
}

void Scheduler::RunFrame(const FrameTime& frame) {
    if (running_) {
        log::Error("Scheduler: RunFrame called from inside RunFrame; ignored.");
        return;
    }
    // Stored before anything resumes, so a coroutine resumed at time 2.0 that asks for a 0.5
    // second delay gets a due time of 2.5.
    now_ = frame;
    running_ = true;
    {
        // Only the coroutines that asked before this call began; others wait for the next one.
        List current;
        // Waits added from here on land in the emptied nextFrame_ and stay for the next call.
        // Front is read afresh each turn, because a resumed coroutine may destroy others that are
        // still in this list.
        current.TakeAll(nextFrame_);
        while (ScheduledResume* entry = current.Front()) Resume(*entry);
    }
    RunDue(scaled_, frame.time);
    RunDue(unscaled_, frame.unscaledTime);
    running_ = false;
    // Staged delays were counted in pending_ when scheduled, so moving them leaves the count
    // alone.
    while (ScheduledResume* entry = staged_.Front()) {
        Unlink(*entry);
        entry->where_ = entry->unscaled_ ? Where::Unscaled : Where::Scaled;
        HeapPush(*entry);
    }
}

Scheduler* Scheduler::Current() noexcept { return g_current; }

Scheduler::ScopedCurrent::ScopedCurrent(Scheduler& scheduler) noexcept : previous_(g_current) {
    g_current = &scheduler;
}

// Restoring the saved pointer lets scopes nest, provided they end in reverse order on the same
// thread, as g_current is thread-local.
Scheduler::ScopedCurrent::~ScopedCurrent() { g_current = previous_; }

}  // namespace engine
