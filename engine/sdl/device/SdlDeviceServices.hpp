#pragma once
// The device services on the SDL back end: the system clipboard (SDL_SetClipboardText) and the
// system's link opener (SDL_OpenURL). A desktop has no per-application settings page, so that
// request is only logged. MakeDeviceServices picks these for a window and the headless stand-ins
// otherwise (headless and offscreen runs must not touch the desktop).

#include "engine/backend/Backend.hpp"
#include "engine/device/DeviceServices.hpp"

namespace engine::sdl {

class SdlClipboard final : public device::IClipboard {
public:
    bool SetText(const std::string& text) override;
    std::string GetText() const override;
};

class SdlLinkOpener final : public device::ILinkOpener {
public:
    bool OpenURL(const std::string& url) override;
};

class DesktopAppSettingsPage final : public device::IAppSettingsPage {
public:
    tl::expected<void, std::string> Open() override;
};

device::DeviceServices MakeDeviceServices(BackendKind kind);

}  // namespace engine::sdl
