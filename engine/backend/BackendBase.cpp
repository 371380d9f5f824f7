/*
 * Runs the steps that back ends share and leaves the platform's part to virtual calls. The
 * constructor corrects the options before the mapper takes its sizes from them. A poll joins
 * platform and injected events into one list and sends them through the mapper, which fills the
 * input frame and the poll result; ApplyPoll then carries that result to the frame loop. A render
 * lays out the canvases at the mapper's screen size before it calls Draw.
 */
#include "engine/backend/BackendBase.hpp"

#include "engine/backend/ScreenLayout.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"

#include <cmath>

namespace engine {

std::string_view ToString(BackendKind kind) {
    switch (kind) {
        case BackendKind::Headless: return "headless";
        case BackendKind::Window: return "window";
        case BackendKind::Offscreen: return "offscreen";
    }
    return "unknown";
}

void ApplyPoll(const BackendPoll& poll, FrameLoop& loop) {
    for (bool focused : poll.focusChanges) loop.SetFocus(focused);
    if (poll.quitRequested) {
        log::Info("Backend: the window was closed; quitting");
        loop.RequestQuit(0);
    }
}

BackendOptions CheckedOptions(BackendOptions options) {
    const BackendOptions defaults;
    if (options.width < 1 || options.height < 1 || options.width > 16384 || options.height > 16384) {
        log::Error("Backend: refused the screen size {}x{}; using {}x{}", options.width, options.height, defaults.width,
                   defaults.height);
        options.width = defaults.width;
        options.height = defaults.height;
    }
    const Vector2 reference = options.referenceResolution;
    // The negated comparisons also catch NaN, for which x > 0 is false; isfinite is left to catch
    // infinity.
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !std::isfinite(reference.x) || !std::isfinite(reference.y)) {
        log::Error("Backend: refused the reference resolution {}x{}", reference.x, reference.y);
        options.referenceResolution = defaults.referenceResolution;
    }
    return options;
}

namespace {
Vector2Int SizeOf(const BackendOptions& options) { return {options.width, options.height}; }
}  // namespace

// options_ is declared before mapper_ and so is initialised first: the mapper sees the checked
// size, never the raw argument.
BackendBase::BackendBase(BackendOptions options)
    : options_(CheckedOptions(std::move(options))), mapper_(SizeOf(options_), SizeOf(options_)) {}

Vector2 BackendBase::ScreenSize() const {
    const Vector2Int size = mapper_.ScreenSizePixels();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

BackendPoll BackendBase::PollInput(InputFrame& input) {
    BackendPoll poll;
    events_.clear();
    if (IsRunning()) CollectPlatformEvents(events_);
    events_.insert(events_.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (const RawEvent& event : events_) {
        // Applied in place, between its neighbours: events before the resize are mapped with the
        // old sizes, those after it with the new ones.
        if (event.type == RawEventType::Resized && event.size.x >= 1 && event.size.y >= 1) {
            const Vector2Int drawable = ApplyResize(event.size);
            // A refused resize skips Translate as well, so poll.resized is not set for it.
            if (drawable.x < 1 || drawable.y < 1) continue;
            mapper_.SetSizes(event.size, drawable);
        }
        mapper_.Translate(event, input, poll);
    }
    return poll;
}

void BackendBase::Render(std::span<ViewTree* const> trees) {
    if (!IsRunning()) return;
    ScreenLayout::PrepareFrame(trees, ScreenSize(), options_.referenceResolution);
    Draw(trees);
    ++framesRendered_;
}

}  // namespace engine
