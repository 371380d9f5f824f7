#pragma once
// What the game asks of the device beyond drawing and sound: the clipboard, opening a link in the
// system's browser or an installed app, and opening this application's page in the system
// settings. The headless stand-ins change nothing outside the process: each logs what it was
// asked and records it, so tests and the headless driver can see it. The SDL ones live in
// engine/sdl/device; MakeDeviceServices there picks one set at start-up.
//
// Nothing here ever logs a copied text: the clipboard is where ids and codes go.

#include <tl/expected.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::di {
class Container;
}

namespace engine::device {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False, with an error line, when the text could not be put on the clipboard.
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
};

// True for an address the browser may be handed: "http://" or "https://" (any case) and a host,
// with no spaces or control characters anywhere.
bool IsWebAddress(std::string_view url);

class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    // Hands the address to the system. False, with an error line, when the system refused it or
    // the address is empty.
    virtual bool OpenURL(const std::string& url) = 0;
};

class IAppSettingsPage {
public:
    virtual ~IAppSettingsPage() = default;
    // Opens the system settings page of this application; the reason when it cannot.
    virtual tl::expected<void, std::string> Open() = 0;
};

// The headless clipboard: keeps the text in memory.
class HeadlessClipboard final : public IClipboard {
public:
    bool SetText(const std::string& text) override;
    std::string GetText() const override { return text_; }
    std::size_t SetCount() const { return setCount_; }

private:
    std::string text_;
    std::size_t setCount_ = 0;
};

// The headless link opener: records every address, opens nothing. `failing` makes it refuse.
class HeadlessLinkOpener final : public ILinkOpener {
public:
    bool OpenURL(const std::string& url) override;
    const std::vector<std::string>& Opened() const { return opened_; }
    bool failing = false;

private:
    std::vector<std::string> opened_;
};

// The headless settings page: counts the requests. `failure` makes the next requests fail with it.
class HeadlessAppSettingsPage final : public IAppSettingsPage {
public:
    tl::expected<void, std::string> Open() override;
    std::size_t OpenCount() const { return openCount_; }
    std::optional<std::string> failure;

private:
    std::size_t openCount_ = 0;
};

struct DeviceServices {
    std::shared_ptr<IClipboard> Clipboard;
    std::shared_ptr<ILinkOpener> LinkOpener;
    std::shared_ptr<IAppSettingsPage> AppSettingsPage;
};

DeviceServices MakeHeadlessDeviceServices();

// Binds the three services (each under its interface) in the container; an empty one is left
// unbound, with an error line.
void BindDeviceServices(di::Container& container, const DeviceServices& services);

}  // namespace engine::device
