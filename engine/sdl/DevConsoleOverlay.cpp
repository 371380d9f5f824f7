/*
 * Draws the variables and actions of a DevConsole in a Dear ImGui window and filters SDL events
 * for it. Attach sets up the ImGui context and its two SDL bindings; until then, and again after
 * Detach, the other calls do nothing. ProcessEvent sees events before the game does, and Render
 * builds and draws the whole window anew each frame. The state is global, so one console can be
 * attached at a time.
 */
#include "engine/sdl/DevConsoleOverlay.hpp"

#ifdef MERGE_DEVELOPMENT_BUILD

#include "engine/core/DevConsole.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstring>

namespace engine::sdl::devconsole {

namespace {
// Borrowed, not owned: the console has to outlive the attachment.
DevConsole* g_console = nullptr;
bool g_attached = false;
}  // namespace

void Attach(SDL_Window* window, SDL_Renderer* renderer, DevConsole* console) {
    if (g_attached || window == nullptr || renderer == nullptr || console == nullptr) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    g_console = console;
    g_attached = true;
}

bool ProcessEvent(const SDL_Event& event) {
    if (!g_attached) return false;
    // Tested before the visibility check, since F1 must also open a hidden console. Key repeats
    // are left out, or holding the key would make it flicker.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && event.key.repeat == 0) {
        g_console->visible = !g_console->visible;
        return true;
    }
    if (!g_console->visible) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    // The capture flags are worked out by ImGui::NewFrame, so they describe the console as last
    // drawn. ImGui gets the event even when the answer lets the game have it too.
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void Render() {
    if (!g_attached || !g_console->visible) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
    // The window's close button clears visible through this pointer. Begin returns false when the
    // window is collapsed, yet End must be called either way.
    if (ImGui::Begin("Developer console", &g_console->visible)) {
        for (auto& variable : g_console->Variables()) {
            if (variable.isText) {
                char buffer[256];
                // strncpy adds no terminator when the text fills the buffer, so the last byte is
                // set by hand. The variable is written back only when the field was edited.
                std::strncpy(buffer, variable.text.c_str(), sizeof buffer - 1);
                buffer[sizeof buffer - 1] = '\0';
                if (ImGui::InputText(variable.name.c_str(), buffer, sizeof buffer)) variable.text = buffer;
            } else {
                ImGui::InputInt(variable.name.c_str(), &variable.number);
            }
        }
        ImGui::Separator();
        // Names are copied first: an action may change the list.
        for (const auto& name : g_console->ActionNames()) {
            if (ImGui::Button(name.c_str(), ImVec2(-1, 0))) g_console->Run(name);
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

bool Visible() { return g_attached && g_console != nullptr && g_console->visible; }

void Detach() {
    if (!g_attached) return;
    // The reverse of the order in Attach. The bindings hold the renderer and window, so this must
    // run before those are destroyed; SdlBackend::Shutdown calls it ahead of Release.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    g_attached = false;
    g_console = nullptr;
}

}  // namespace engine::sdl::devconsole

#else

namespace engine::sdl::devconsole {

void Attach(SDL_Window*, SDL_Renderer*, DevConsole*) {}
// False passes each event on to the game, so callers need no build check of their own.
bool ProcessEvent(const SDL_Event&) { return false; }
void Render() {}
bool Visible() { return false; }
void Detach() {}

}  // namespace engine::sdl::devconsole

#endif
