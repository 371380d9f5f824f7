#include "engine/device/DeviceServices.hpp"

#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"

namespace engine::device {

bool HeadlessClipboard::SetText(const std::string& text) {
    text_ = text;
    ++setCount_;
    log::Info("Clipboard: {} characters copied", text.size());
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
    if (services.Clipboard) container.Bind<IClipboard>().FromInstance(services.Clipboard);
    else log::Error("DeviceServices: no clipboard to bind");
    if (services.LinkOpener) container.Bind<ILinkOpener>().FromInstance(services.LinkOpener);
    else log::Error("DeviceServices: no link opener to bind");
    if (services.AppSettingsPage) container.Bind<IAppSettingsPage>().FromInstance(services.AppSettingsPage);
    else log::Error("DeviceServices: no settings page to bind");
}

}  // namespace engine::device
