#pragma once
// Hands a transport's answers to the main thread. A call notes the frame it was made in; its
// answer is posted (from any thread) and delivered by the frame loop's update pass in a later
// frame, once its due time (real seconds, the loop's unscaled time) has come. Answers are
// delivered in the order they were posted. Destroying the pump drops whatever is undelivered.
//
// A call that is still on its way (begun, its answer not yet posted) makes the update pass wait
// for it, up to `maxWaitSeconds` per frame: a loopback answer takes well under a millisecond, so
// it arrives in the next frame instead of after thousands of empty ones. A transport that reads
// its answers on the main thread waits for them itself (SetAwaiter) and posts them as they come.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace engine {
class FrameLoop;
}

namespace platform::backend {

class AnswerPump {
public:
    static constexpr double kDefaultMaxWaitSeconds = 0.005;

    explicit AnswerPump(engine::FrameLoop& loop, double maxWaitSeconds = kDefaultMaxWaitSeconds);
    ~AnswerPump();
    AnswerPump(const AnswerPump&) = delete;
    AnswerPump& operator=(const AnswerPump&) = delete;

    // Main thread: the frame running now and the loop's real time.
    std::uint64_t CurrentFrame() const;
    double Now() const;

    // Main thread: a call starts; its answer will follow through Post.
    void Begin();
    // Any thread: `deliver` runs on the main thread in the first update pass of a frame after
    // `madeInFrame` whose real time is >= `due`.
    void Post(std::uint64_t madeInFrame, double due, std::function<void()> deliver);

    // Calls begun whose answer has not been delivered.
    std::size_t Pending() const;

    // Main thread: while calls are on their way, each update pass calls `await(maxWaitSeconds)`
    // (before delivering) instead of waiting for a post from another thread.
    void SetAwaiter(std::function<void(double maxWaitSeconds)> await);

private:
    struct Entry {
        std::uint64_t madeInFrame;
        double due;
        std::function<void()> deliver;
    };
    void Deliver(std::uint64_t frame, double now);

    engine::FrameLoop& loop_;
    double maxWaitSeconds_;
    std::uint64_t listener_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<Entry> entries_;
    std::vector<Entry> due_;  // main thread only: reused between frames
    std::function<void(double)> await_;  // main thread only
    std::size_t begun_ = 0;   // guarded by mutex_
};

}  // namespace platform::backend
