#pragma once
// The seam between the engine and whatever shows the game. A back end is chosen once, at
// start-up, and the rest of the program sees only this interface:
//   PollInput    window events -> pointer, wheel and key events (in screen space, see below),
//                plus the loop's own events: focus lost or gained, and a request to quit
//   Render       lays the root canvases out to the screen, runs the layouts, draws the draw list
//   ScreenSize   the drawable size in pixels
//   CaptureFrame writes the last rendered frame as a PNG file
//   InjectEvent  feeds a raw window event (tests, scripts) through the same mapping as real ones
//
// Screen space, shared by the UI and the input router: pixels of the drawable area with the
// origin at the bottom-left corner and y up, the space of the draw list's UI corners. Root
// canvases are scaled to cover it (ScreenLayout.hpp); world objects go through the camera.
//
// Kinds: Headless (no window, nothing drawn; tests and CI), Window (an SDL window) and Offscreen
// (the SDL software renderer on a memory surface: real pixels without a display). The SDL kinds
// come from the engine_sdl library (engine/sdl/BackendFactory.hpp); the engine core never
// includes it.

#include "engine/backend/RawEvent.hpp"
#include "engine/core/Vector.hpp"
#include "engine/input/PointerEvent.hpp"
#include "engine/view/Color.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Camera2D;
class FrameLoop;
class ViewTree;

enum class BackendKind { Headless, Window, Offscreen };

std::string_view ToString(BackendKind kind);

struct BackendOptions {
    // The window (or offscreen surface, or headless screen) size in pixels: a phone held upright.
    int width = 450;
    int height = 800;
    std::string title = "Merge Game";
    bool resizable = true;
    // The UI's design size; canvases are scaled to fit the screen from it.
    Vector2 referenceResolution{720.0f, 1280.0f};
    // The text font (TrueType).
    std::filesystem::path fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Color clearColor{0.12f, 0.14f, 0.18f, 1.0f};
    // Window: wait for the display's refresh when presenting.
    bool vsync = true;
};

// What a poll brought besides input.
struct BackendPoll {
    bool quitRequested = false;      // the window was closed (or the system asked to quit)
    std::vector<bool> focusChanges;  // in arrival order: true gained, false lost
    bool resized = false;            // the screen size changed
};

// Hands the poll's loop events to the frame loop (focus listeners, quit request).
void ApplyPoll(const BackendPoll& poll, FrameLoop& loop);

class IBackend {
public:
    virtual ~IBackend() = default;

    virtual BackendKind Kind() const = 0;

    // Moves everything that arrived since the last poll (window events and injected ones, in
    // order) into `input`, mapped to screen space.
    virtual BackendPoll PollInput(InputFrame& input) = 0;
    // Draws the active parts of the trees (in the order given: later ones on top).
    virtual void Render(std::span<ViewTree* const> trees) = 0;
    virtual Vector2 ScreenSize() const = 0;
    // The last rendered frame as a PNG file (folders are created). False, with an error logged,
    // when there is nothing to capture or the file cannot be written.
    virtual bool CaptureFrame(const std::filesystem::path& path) = 0;
    // Queues a raw window event for the next poll.
    virtual void InjectEvent(const RawEvent& event) = 0;
    // The camera that world objects are drawn through; null draws world units as screen pixels
    // (the input router's default too). The camera must outlive its use here.
    virtual void SetCamera(const Camera2D* camera) = 0;
    // Releases the window and everything drawn with it; later renders and captures do nothing.
    virtual void Shutdown() = 0;
    // What drawing has done and keeps, by name (frames drawn and kept, cached pictures), for the
    // state dump; none for a back end that draws nothing.
    virtual std::vector<std::pair<std::string, std::uint64_t>> DrawCounters() const { return {}; }
};

}  // namespace engine
