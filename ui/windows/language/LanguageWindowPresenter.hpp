#pragma once
// The language window: one button per available language, the current one marked. Tapping
// another language marks it and, when the player's language data lists it, makes it the game's
// language (recorded and switched, remembered on the device). The window stays open; closing it
// brings the settings window back.

#include "app/localization/LocalizationService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Event.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace UI::Windows::Language {

class LanguageWindowModel final : public ::Core::Ui::Models::IModel {};

class LanguageButton : public engine::Component {
public:
    std::string LanguageCode;
    engine::ViewObject* activeLook = nullptr;
    engine::ViewObject* inactiveLook = nullptr;
    std::vector<engine::ui::Text*> titles;
    engine::ui::Button* button = nullptr;
    engine::Event<std::string> ClickEvent;

    void SetData(const std::string& code, const std::string& title);
    void SetActive(bool active);
    bool IsActive() const { return active_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    bool active_ = false;
    engine::Event<>::Id clickId_ = 0;
    engine::ViewObject* buttonObject_ = nullptr;
};

class LanguageWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* exitButton = nullptr;
    LanguageButton* templateButton = nullptr;
    // What a new language button is built from (the template button's own template).
    engine::ViewTemplatePtr buttonTemplate;

    engine::Event<> CloseClickEvent;
    engine::Event<std::string> LanguageClickEvent;

    void AddLanguage(const std::string& code, const std::string& title);
    void SetActiveLanguage(const std::string& code);
    const std::vector<LanguageButton*>& Buttons() const { return buttons_; }

protected:
    void OnAwake() override;
    void OnDestroyed() override;
    void SetViewInteractable(bool isInteractable) override;

private:
    std::vector<LanguageButton*> buttons_;
    std::vector<engine::ViewObject*> buttonObjects_;
    std::vector<engine::Event<std::string>::Id> buttonClickIds_;
    engine::Event<>::Id exitId_ = 0;
};

class LanguageWindowPresenter final : public BaseWindowPresenter<LanguageWindowView> {
public:
    LanguageWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                            std::shared_ptr<::Models::UserProfileModel> userProfile,
                            std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                            std::shared_ptr<::Services::Localization::ILocalizationService> localization);
    ~LanguageWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;

private:
    void OnLanguageClick(const std::string& code);
    void OnClose();
    void Detach();

    std::shared_ptr<::Models::UserProfileModel> userProfile_;
    // Weak: the manager holds the presenter of the window it shows.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization_;
    engine::Event<>::Id closeId_ = 0;
    engine::Event<std::string>::Id languageId_ = 0;
};

}  // namespace UI::Windows::Language
