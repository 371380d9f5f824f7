/*
 * Implements the clipboard, link and settings services for a desktop window; SetText and OpenURL
 * log SDL's error text and return false on failure, and the factory picks the set by back-end
 * kind.
 */
#include "engine/sdl/device/SdlDeviceServices.hpp"

#include "engine/core/Log.hpp"

#include <SDL2/SDL.h>

#include <memory>

namespace engine::sdl {

bool SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        log::Error("Clipboard: could not copy: {}", SDL_GetError());
        return false;
    }
    log::Info("Clipboard: {} characters copied", text.size());
    return true;
}

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    // SDL allocated this buffer, so the text is copied out before SDL_free releases it.
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SdlLinkOpener::OpenURL(const std::string& url) {
    // Checked before calling SDL, so an empty address never reaches the system's opener.
    if (url.empty()) {
        log::Error("LinkOpener: empty address refused");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::Error("LinkOpener: could not open \"{}\": {}", url, SDL_GetError());
        return false;
    }
    log::Info("LinkOpener: open \"{}\"", url);
    return true;
}

tl::expected<void, std::string> DesktopAppSettingsPage::Open() {
    log::Info("AppSettingsPage: a desktop has no settings page for the application");
    // An empty expected means success, so a caller sees no error although nothing opens.
    return {};
}

device::DeviceServices MakeDeviceServices(BackendKind kind) {
    if (kind != BackendKind::Window) return device::MakeHeadlessDeviceServices();
    return {std::make_shared<SdlClipboard>(), std::make_shared<SdlLinkOpener>(),
            std::make_shared<DesktopAppSettingsPage>()};
}

}  // namespace engine::sdl
