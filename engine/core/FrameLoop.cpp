#include "engine/core/FrameLoop.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <exception>

namespace engine {

FrameLoop::FrameLoop(IClock& clock) : clock_(clock) {
    for (auto& list : phases_) list.reserve(16);
}

// While a pass runs, new listeners wait in a side list: adding to a list that is being walked
// could move the very callback that is running.
FrameLoop::ListenerId FrameLoop::Add(FramePhase phase, FrameCallback callback) {
    const ListenerId id = nextId_++;
    if (running_ > 0) {
        pendingPhase_.push_back({static_cast<std::size_t>(phase), {id, std::move(callback)}});
        needsCompact_ = true;
    } else {
        phases_[static_cast<std::size_t>(phase)].push_back({id, std::move(callback)});
    }
    return id;
}

FrameLoop::ListenerId FrameLoop::AddFocusListener(BoolCallback callback) {
    const ListenerId id = nextId_++;
    if (running_ > 0) {
        pendingBool_.push_back({true, {id, std::move(callback)}});
        needsCompact_ = true;
    } else {
        focusListeners_.push_back({id, std::move(callback)});
    }
    return id;
}

FrameLoop::ListenerId FrameLoop::AddPauseListener(BoolCallback callback) {
    const ListenerId id = nextId_++;
    if (running_ > 0) {
        pendingBool_.push_back({false, {id, std::move(callback)}});
        needsCompact_ = true;
    } else {
        pauseListeners_.push_back({id, std::move(callback)});
    }
    return id;
}

void FrameLoop::Remove(ListenerId id) {
    auto clear = [&](auto& list) {
        for (auto& l : list) {
            if (l.id == id) {
                l.id = 0;
                needsCompact_ = true;
            }
        }
    };
    for (auto& list : phases_) clear(list);
    clear(focusListeners_);
    clear(pauseListeners_);
    for (auto& p : pendingPhase_) {
        if (p.second.id == id) p.second.id = 0;
    }
    for (auto& p : pendingBool_) {
        if (p.second.id == id) p.second.id = 0;
    }
    if (running_ == 0) Compact();
}

void FrameLoop::Compact() {
    if (!needsCompact_) return;
    auto prune = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& l) { return l.id == 0; }),
                   list.end());
    };
    for (auto& list : phases_) prune(list);
    prune(focusListeners_);
    prune(pauseListeners_);
    for (auto& [phase, listener] : pendingPhase_) {
        if (listener.id != 0) phases_[phase].push_back(std::move(listener));
    }
    pendingPhase_.clear();
    for (auto& [focus, listener] : pendingBool_) {
        if (listener.id == 0) continue;
        (focus ? focusListeners_ : pauseListeners_).push_back(std::move(listener));
    }
    pendingBool_.clear();
    needsCompact_ = false;
}

template <typename Callback>
void FrameLoop::RunList(std::vector<Listener<Callback>>& list, auto&&... args) {
    ++running_;
    // Removal only marks entries and additions wait aside, so the list does not move under us.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == 0) continue;
        // The loop is the last boundary: an error escaping a listener is logged, never allowed
        // to unwind the frame loop itself.
        try {
            list[i].callback(args...);
        } catch (const std::exception& e) {
            log::Error("FrameLoop: unhandled error in a frame listener: {}", e.what());
        } catch (...) {
            log::Error("FrameLoop: unhandled non-standard error in a frame listener");
        }
    }
    --running_;
    if (running_ == 0) Compact();
}

void FrameLoop::Step() {
    const double now = clock_.NowSeconds();
    double realDelta = lastClock_ ? now - *lastClock_ : 0.0;
    if (realDelta < 0.0) realDelta = 0.0;
    lastClock_ = now;

    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(realDelta);
    time_.unscaledTime += realDelta;
    time_.timeScale = timeScale_;
    const float clamped = std::min(static_cast<float>(realDelta), kMaximumDeltaTime);
    time_.deltaTime = paused_ ? 0.0f : clamped * timeScale_;
    time_.time += time_.deltaTime;

    for (auto& list : phases_) {
        // Copying the FrameTime keeps it stable for listeners even if one changes the scale.
        const FrameTime frame = time_;
        RunList(list, frame);
    }
    log::FlushConsole();  // the frame's log lines, together
}

std::uint64_t FrameLoop::RunSimulated(ManualClock& clock, double seconds, double delta) {
    std::uint64_t frames = 0;
    double elapsed = 0.0;
    // The first frame happens at the current time (delta 0), as on a real start.
    while (!IsQuitRequested() && elapsed + 1e-9 < seconds) {
        if (frames > 0) {
            clock.Advance(delta);
            elapsed += delta;
        }
        Step();
        ++frames;
    }
    return frames;
}

void FrameLoop::SetFocus(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    RunList(focusListeners_, focused);
}

void FrameLoop::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    RunList(pauseListeners_, paused);
}

void FrameLoop::RequestQuit(int exitCode) {
    if (!quitCode_) quitCode_ = exitCode;
}

}  // namespace engine
