#pragma once
// The developer console window over the SDL renderer (development builds only; in a release
// build these do nothing). F1 shows or hides it. While it is shown it takes the pointer and
// keyboard input that falls on it.

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace engine {
class DevConsole;
}

namespace engine::sdl::devconsole {

void Attach(SDL_Window* window, SDL_Renderer* renderer, DevConsole* console);
// True when the console took the event.
bool ProcessEvent(const SDL_Event& event);
// Draws the console onto the current render target.
void Render();
// True while the console is attached and shown.
bool Visible();
void Detach();

}  // namespace engine::sdl::devconsole
