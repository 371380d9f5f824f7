/*
 * Queues answers posted from other threads and runs them in the frame loop's update pass. Begin
 * raises the count of open calls and Post adds an entry, so fewer entries than open calls means
 * that an answer is still on its way. Deliver waits briefly for those, moves the due entries out
 * under the mutex, then runs them unlocked.
 */
#include "platform/backend/AnswerPump.hpp"

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"

#include <chrono>
#include <exception>
#include <utility>

namespace platform::backend {

AnswerPump::AnswerPump(engine::FrameLoop& loop, double maxWaitSeconds)
    : loop_(loop), maxWaitSeconds_(maxWaitSeconds > 0.0 ? maxWaitSeconds : 0.0) {
    listener_ = loop_.Add(engine::FramePhase::Update,
                          [this](const engine::FrameTime& frame) { Deliver(frame.frameCount, frame.unscaledTime); });
}

// The listener captures this, so it has to go before the pump does; the loop must outlive the
// pump.
AnswerPump::~AnswerPump() { loop_.Remove(listener_); }

std::uint64_t AnswerPump::CurrentFrame() const { return loop_.Time().frameCount; }

double AnswerPump::Now() const { return loop_.Time().unscaledTime; }

void AnswerPump::Begin() {
    std::lock_guard lock(mutex_);
    ++begun_;
}

void AnswerPump::Post(std::uint64_t madeInFrame, double due, std::function<void()> deliver) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{madeInFrame, due, std::move(deliver)});
    }
    posted_.notify_one();
}

std::size_t AnswerPump::Pending() const {
    std::lock_guard lock(mutex_);
    return begun_;
}

void AnswerPump::SetAwaiter(std::function<void(double)> await) { await_ = std::move(await); }

void AnswerPump::Deliver(std::uint64_t frame, double now) {
    due_.clear();
    if (await_) {
        bool onTheirWay = false;
        {
            std::lock_guard lock(mutex_);
            onTheirWay = entries_.size() < begun_;
        }
        // Called without the lock, because the awaiter posts its answers through Post, which takes
        // the same mutex.
        if (onTheirWay) await_(maxWaitSeconds_);
    }
    {
        std::unique_lock lock(mutex_);
        if (!await_ && entries_.size() < begun_ && maxWaitSeconds_ > 0.0) {
            // Calls on their way: give them a moment to answer rather than spinning empty frames.
            posted_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds_),
                             [this] { return entries_.size() >= begun_; });
        }
        if (entries_.empty()) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& entry = entries_[i];
            // A call made in frame 10 with due 2.0 stays queued in frame 10 whatever the time,
            // stays in frame 11 at 1.9, and leaves in the first later frame at 2.0 or more.
            if (entry.madeInFrame < frame && entry.due <= now) {
                due_.push_back(std::move(entry));
            } else {
                // Entries that stay are shifted down in order; the check avoids moving an entry
                // onto itself.
                if (kept != i) entries_[kept] = std::move(entry);
                ++kept;
            }
        }
        entries_.resize(kept);
        begun_ = begun_ >= due_.size() ? begun_ - due_.size() : 0;
    }
    // Answers may start further calls; those wait for a later frame.
    for (auto& entry : due_) {
        // Caught per entry, so one throwing callback does not cost the others their answers.
        try {
            entry.deliver();
        } catch (const std::exception& e) {
            engine::log::Error("Backend client: an answer's callback failed: {}", e.what());
        }
    }
    due_.clear();
}

}  // namespace platform::backend
