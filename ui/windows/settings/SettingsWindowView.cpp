/*
 * Turns the raw clicks and toggle changes of the window's widgets into the window's own events and
 * writes the presenter's texts back into labels. A tap on a social button travels from its Button
 * through SocialButton, which adds the network, to SettingsWindowView, which raises it once more
 * for the presenter. Tabs work apart from the view: TabsNavigation numbers them and swaps their
 * content itself. Subscriptions are kept with the object they hang on, because at teardown a
 * widget may already be freed and must not be touched.
 */
#include "ui/windows/settings/SettingsWindowView.hpp"

#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

namespace UI::Windows::Settings {

std::string_view SocialNetworkName(SocialNetworks network) {
    switch (network) {
        case SocialNetworks::None: return "None";
        case SocialNetworks::Facebook: return "Facebook";
        case SocialNetworks::Instagram: return "Instagram";
        case SocialNetworks::Youtube: return "Youtube";
        case SocialNetworks::Twitter: return "Twitter";
    }
    // Reached by a value outside the enumerators, such as one cast from an unknown number.
    return "Unknown";
}

void SocialButton::OnCreated() {
    if (button == nullptr) return;
    // Kept apart from button so that OnDestroyed can test the object without reading through a
    // button that may be gone.
    buttonObject_ = &button->Object();
    clickId_ = button->onClick.Subscribe([this] { OpenSocialPageEvent.Raise(network); });
}

void SocialButton::OnDestroyed() {
    if (engine::ViewObject::IsAlive(buttonObject_)) button->onClick.Unsubscribe(clickId_);
}

void Tab::SetActive(bool active) {
    if (activeLook != nullptr) activeLook->SetActive(active);
    if (content != nullptr) content->SetActive(active);
    if (inactiveLook != nullptr) inactiveLook->SetActive(!active);
}

void Tab::OnCreated() {
    if (button == nullptr) return;
    buttonObject_ = &button->Object();
    clickId_ = button->onClick.Subscribe([this] { ClickEvent.Raise(id_); });
}

void Tab::OnDestroyed() {
    if (engine::ViewObject::IsAlive(buttonObject_)) button->onClick.Unsubscribe(clickId_);
}

void TabsNavigation::OnCreated() {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // The index becomes the id that a click sends back, so the order of tabs decides which id
        // each tab has.
        tabs[i]->SetId(static_cast<int>(i));
        clickIds_.push_back(tabs[i]->ClickEvent.Subscribe([this](int id) { SetActiveTab(id); }));
        tabObjects_.push_back(&tabs[i]->Object());
    }
    // activeTab_ starts at -1, so this call is not skipped: tab 0 is shown and the others are
    // hidden.
    SetActiveTab(0);
}

void TabsNavigation::OnDestroyed() {
    for (std::size_t i = 0; i < tabObjects_.size(); ++i) {
        if (engine::ViewObject::IsAlive(tabObjects_[i])) tabs[i]->ClickEvent.Unsubscribe(clickIds_[i]);
    }
    clickIds_.clear();
}

void TabsNavigation::SetActiveTab(int id) {
    // A tap on the open tab changes nothing. An id that no tab has would turn all tabs off.
    if (id == activeTab_) return;
    for (Tab* tab : tabs) tab->SetActive(tab->Id() == id);
    activeTab_ = id;
}

void SettingsWindowView::InjectMembers(engine::di::Container& container) {
    clipboard_ = container.TryResolve<engine::device::IClipboard>();
}

void SettingsWindowView::OnAwake() {
    auto onClick = [this](engine::ui::Button* button, engine::Event<>& raised) {
        if (button == nullptr) return;
        // Captures the event by reference, so it must be a member that lives as long as the
        // subscription.
        const auto id = button->onClick.Subscribe([&raised] { raised.Raise(); });
        unwire_.push_back({&button->Object(), [button, id] { button->onClick.Unsubscribe(id); }});
    };
    auto onToggle = [this](::Core::UI::Control::UIToggle* toggle, engine::Event<bool>& raised) {
        if (toggle == nullptr) return;
        const auto id = toggle->onValueChanged.Subscribe([this, &raised](bool value) {
            // Drops changes made by SetQuietly, so a stored setting shown on the toggle does not
            // come back as a player's switch.
            if (!settingState_) raised.Raise(value);
        });
        unwire_.push_back({&toggle->Object(), [toggle, id] { toggle->onValueChanged.Unsubscribe(id); }});
    };
    onToggle(soundToggle, SoundsSwitch);
    onToggle(musicToggle, MusicSwitch);
    onToggle(hapticToggle, HapticsSwitch);
    onClick(closeButton, CloseClick);
    onClick(backgroundCloseButton, CloseClick);
    onClick(aboutButton, AboutClick);
    onClick(languageButton, LanguageClickEvent);
    onClick(notificationsButton, NotificationClickEvent);
    if (userIdButton != nullptr) {
        engine::ui::Button* button = userIdButton;
        const auto id = button->onClick.Subscribe([this] { CopyUserId(); });
        unwire_.push_back({&button->Object(), [button, id] { button->onClick.Unsubscribe(id); }});
    }
    for (SocialButton* social : socialButtons) {
        const auto id = social->OpenSocialPageEvent.Subscribe([this](SocialNetworks n) { SocialNetworkEvent.Raise(n); });
        unwire_.push_back({&social->Object(), [social, id] { social->OpenSocialPageEvent.Unsubscribe(id); }});
    }
    if (userIdCopiedNote != nullptr) userIdCopiedNote->SetActive(false);
}

void SettingsWindowView::OnDestroyed() {
    for (auto& entry : unwire_) {
        if (engine::ViewObject::IsAlive(entry.part)) entry.undo();
    }
    unwire_.clear();
}

void SettingsWindowView::SetViewInteractable(bool isInteractable) {
    // Only the buttons listed here are blocked; a new button that must follow the window's state
    // has to be added.
    for (engine::ui::Button* button :
         {closeButton, backgroundCloseButton, userIdButton, languageButton, aboutButton, notificationsButton}) {
        if (button != nullptr) button->interactable = isInteractable;
    }
}

void SettingsWindowView::SetQuietly(::Core::UI::Control::UIToggle* toggle, bool value) {
    if (toggle == nullptr) return;
    // Silences only listeners that run inside SetIsOn; the flag is down again right after it.
    settingState_ = true;
    toggle->SetIsOn(value);
    settingState_ = false;
}

void SettingsWindowView::ShowUserId(const std::string& text) {
    if (userIdText != nullptr) userIdText->SetText(text);
}

void SettingsWindowView::ShowActiveLanguage(const std::string& text) {
    if (currentLanguageText != nullptr) currentLanguageText->SetText(text);
}

void SettingsWindowView::SetNotificationState(const std::string& text) {
    if (notificationStateText != nullptr) notificationStateText->SetText(text);
}

void SettingsWindowView::CopyUserId() {
    if (userIdCopiedNote != nullptr) userIdCopiedNote->SetActive(true);
    if (userIdButton != nullptr) userIdButton->Object().SetActive(false);
    if (userIdText == nullptr) return;
    if (!clipboard_) {
        engine::log::Error("SettingsWindowView: no clipboard to copy the user id to");
        return;
    }
    clipboard_->SetText(userIdText->GetText());
}

}  // namespace UI::Windows::Settings
