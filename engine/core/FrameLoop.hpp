#pragma once
// The one-thread frame loop. Each frame reads the clock, then runs its phases in a fixed order:
//   Input -> Update -> Tweens -> Coroutines -> LateUpdate -> Render
// Listeners of a phase run in the order they were added. Focus and pause changes, and the request
// to quit, are events of the loop too. The clock is injected, so tests and the headless driver
// step frames and time exactly.

#include "engine/core/Clock.hpp"
#include "engine/core/FrameTime.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

enum class FramePhase { Input = 0, Update, Tweens, Coroutines, LateUpdate, Render };
inline constexpr std::size_t kFramePhaseCount = 6;

class FrameLoop {
public:
    using FrameCallback = std::function<void(const FrameTime&)>;
    using BoolCallback = std::function<void(bool)>;
    using ListenerId = std::uint64_t;

    // The longest scaled step one frame may take (a long stall does not jump game time ahead).
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    explicit FrameLoop(IClock& clock);

    ListenerId Add(FramePhase phase, FrameCallback callback);
    ListenerId AddFocusListener(BoolCallback callback);
    ListenerId AddPauseListener(BoolCallback callback);
    // Removes a listener of any kind; safe from inside a callback (it is skipped from then on).
    void Remove(ListenerId id);

    // Runs one frame at the clock's current time.
    void Step();

    // Headless: advances the given manual clock by `delta` before each frame, as fast as possible,
    // until `seconds` of simulated time have passed or quit is requested. Returns frames run.
    std::uint64_t RunSimulated(ManualClock& clock, double seconds, double delta);

    // Focus and pause of the application (raised at once, on the main thread).
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    bool HasFocus() const { return focused_; }
    bool IsPaused() const { return paused_; }

    void RequestQuit(int exitCode = 0);
    bool IsQuitRequested() const { return quitCode_.has_value(); }
    int ExitCode() const { return quitCode_.value_or(0); }

    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float TimeScale() const { return timeScale_; }

    // Target frames per second for real-time runs (the window back end waits to keep it).
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }

    const FrameTime& Time() const { return time_; }
    const IClock& Clock() const { return clock_; }

private:
    template <typename Callback>
    struct Listener {
        ListenerId id;
        Callback callback;
    };
    template <typename Callback>
    void RunList(std::vector<Listener<Callback>>& list, auto&&... args);
    void Compact();

    IClock& clock_;
    std::array<std::vector<Listener<FrameCallback>>, kFramePhaseCount> phases_;
    std::vector<Listener<BoolCallback>> focusListeners_;
    std::vector<Listener<BoolCallback>> pauseListeners_;
    std::vector<std::pair<std::size_t, Listener<FrameCallback>>> pendingPhase_;
    std::vector<std::pair<bool, Listener<BoolCallback>>> pendingBool_;  // true: focus
    ListenerId nextId_ = 1;
    int running_ = 0;
    bool needsCompact_ = false;

    FrameTime time_{};
    std::optional<double> lastClock_;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = 60;
    bool focused_ = true;
    bool paused_ = false;
    std::optional<int> quitCode_;
};

}  // namespace engine
