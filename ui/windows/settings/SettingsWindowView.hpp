#pragma once
// The settings window's view: its buttons, the sound, music and haptic toggles, the texts (user
// id, notification state, current language), the note that the id was copied, the social buttons
// and the tab switcher. It wires its parts when it is created and unwires them when destroyed;
// setting a toggle from the presenter (Set...State) does not count as a switch.
//
// Tapping the user id shows the note, hides the id button and copies the id text to the
// clipboard (the text itself is never logged).

#include "data/config/PresentationConfigs.hpp"
#include "engine/core/Event.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/IMemberInjected.hpp"
#include "ui/widgets/Toggles.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace UI::Windows::Settings {

using SocialNetworks = ::Models::Links::SocialNetworks;

std::string_view SocialNetworkName(SocialNetworks network);

class SocialButton : public engine::Component {
public:
    SocialNetworks network = SocialNetworks::None;
    engine::ui::Button* button = nullptr;
    engine::Event<SocialNetworks> OpenSocialPageEvent;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Event<>::Id clickId_ = 0;
    engine::ViewObject* buttonObject_ = nullptr;
};

class Tab : public engine::Component {
public:
    engine::ViewObject* activeLook = nullptr;
    engine::ViewObject* inactiveLook = nullptr;
    engine::ViewObject* content = nullptr;
    engine::ui::Button* button = nullptr;
    engine::Event<int> ClickEvent;

    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    void SetActive(bool active);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    int id_ = 0;
    engine::Event<>::Id clickId_ = 0;
    engine::ViewObject* buttonObject_ = nullptr;
};

class TabsNavigation : public engine::Component {
public:
    std::vector<Tab*> tabs;

    int ActiveTab() const { return activeTab_; }
    void SetActiveTab(int id);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    int activeTab_ = -1;
    std::vector<engine::Event<int>::Id> clickIds_;
    std::vector<engine::ViewObject*> tabObjects_;
};

class SettingsWindowView : public ::Core::Ui::Views::BaseView, public ::Core::Ui::IMemberInjected {
public:
    // Parts, set by the template.
    engine::ui::Button* closeButton = nullptr;
    engine::ui::Button* backgroundCloseButton = nullptr;
    engine::ui::Button* userIdButton = nullptr;
    engine::ui::Button* languageButton = nullptr;
    engine::ui::Button* aboutButton = nullptr;
    engine::ui::Button* notificationsButton = nullptr;
    ::Core::UI::Control::UIToggle* soundToggle = nullptr;
    ::Core::UI::Control::UIToggle* musicToggle = nullptr;
    ::Core::UI::Control::UIToggle* hapticToggle = nullptr;
    engine::ui::Text* userIdText = nullptr;
    engine::ui::Text* notificationStateText = nullptr;
    engine::ui::Text* currentLanguageText = nullptr;
    engine::ViewObject* userIdCopiedNote = nullptr;
    std::vector<SocialButton*> socialButtons;

    engine::Event<> CloseClick;
    engine::Event<bool> HapticsSwitch;
    engine::Event<bool> MusicSwitch;
    engine::Event<bool> SoundsSwitch;
    engine::Event<> LanguageClickEvent;
    engine::Event<> AboutClick;
    engine::Event<SocialNetworks> SocialNetworkEvent;
    engine::Event<> NotificationClickEvent;

    void SetSoundState(bool value) { SetQuietly(soundToggle, value); }
    void SetMusicState(bool value) { SetQuietly(musicToggle, value); }
    void SetHapticState(bool value) { SetQuietly(hapticToggle, value); }
    void ShowUserId(const std::string& text);
    void ShowActiveLanguage(const std::string& text);
    void SetNotificationState(const std::string& text);

    void InjectMembers(engine::di::Container& container) override;
    void SetClipboard(std::shared_ptr<engine::device::IClipboard> clipboard) { clipboard_ = std::move(clipboard); }

protected:
    void OnAwake() override;
    void OnDestroyed() override;
    void SetViewInteractable(bool isInteractable) override;

private:
    void SetQuietly(::Core::UI::Control::UIToggle* toggle, bool value);
    void CopyUserId();

    std::shared_ptr<engine::device::IClipboard> clipboard_;
    bool settingState_ = false;
    // Undoes the wiring of one part, while the part's object still lives (the parts are children,
    // and children are freed before their parent's hooks run).
    struct Unwire {
        engine::ViewObject* part;
        std::function<void()> undo;
    };
    std::vector<Unwire> unwire_;
};

}  // namespace UI::Windows::Settings
