#include "engine/device/DeviceServices.hpp"

#include <cctype>

#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"

namespace engine::device {

bool HeadlessClipboard::SetText(const std::string& text) {
    text_ = text;
    ++setCount_;
    log::Info("Clipboard: {} characters copied", text.size());
    return true;
}

bool IsWebAddress(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (url.size() < scheme.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
        if (same) rest = url.substr(scheme.size());
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    for (const char c : url) {
        // Read unsigned, UTF-8 bytes from 0x80 up pass; as signed chars they would be negative and
        // refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool HeadlessLinkOpener::OpenURL(const std::string& url) {
    if (url.empty()) {
        log::Error("LinkOpener: empty address refused");
        return false;
    }
    if (failing) {
        log::Error("LinkOpener: could not open \"{}\"", url);
        return false;
    }
    opened_.push_back(url);
    log::Info("LinkOpener: open \"{}\"", url);
    return true;
}

tl::expected<void, std::string> HeadlessAppSettingsPage::Open() {
    // Failed requests count too.
    ++openCount_;
    if (failure) return tl::unexpected(*failure);
    log::Info("AppSettingsPage: open the application's settings page");
    return {};
}

DeviceServices MakeHeadlessDeviceServices() {
    return {std::make_shared<HeadlessClipboard>(), std::make_shared<HeadlessLinkOpener>(),
            std::make_shared<HeadlessAppSettingsPage>()};
}

void BindDeviceServices(di::Container& container, const DeviceServices& services) {
    // FromInstance throws on null, so each pointer is tested first and one gap does not stop the
    // others.
    if (services.Clipboard) container.Bind<IClipboard>().FromInstance(services.Clipboard);
    else log::Error("DeviceServices: no clipboard to bind");
    if (services.LinkOpener) container.Bind<ILinkOpener>().FromInstance(services.LinkOpener);
    else log::Error("DeviceServices: no link opener to bind");
    if (services.AppSettingsPage) container.Bind<IAppSettingsPage>().FromInstance(services.AppSettingsPage);
    else log::Error("DeviceServices: no settings page to bind");
}

}  // namespace engine::device
