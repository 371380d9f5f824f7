/*
 * Builds one button per available language and carries a tap from a button up to the localization
 * service. A button raises its own code, the view passes it on through LanguageClickEvent, and the
 * presenter moves the mark, saves the choice and applies it. The view keeps its buttons, their
 * objects and their subscription ids in three lists that share one index. The presenter subscribes
 * when it initializes and drops both subscriptions when it closes or is destroyed.
 */
#include "ui/windows/language/LanguageWindowPresenter.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <stdexcept>

namespace UI::Windows::Language {

// Fills a copy and switches it on, whatever state its template left it in. The code stored here is
// what a later tap raises and what SetActiveLanguage compares.
void LanguageButton::SetData(const std::string& code, const std::string& title) {
    LanguageCode = code;
    Object().SetActive(true);
    for (engine::ui::Text* text : titles) text->SetText(title);
}

void LanguageButton::SetActive(bool active) {
    active_ = active;
    if (activeLook != nullptr) activeLook->SetActive(active);
    if (inactiveLook != nullptr) inactiveLook->SetActive(!active);
}

void LanguageButton::OnCreated() {
    if (button == nullptr) return;
    // Kept apart from the button so that OnDestroyed can ask whether the object still lives
    // without reading through a button that may be gone.
    buttonObject_ = &button->Object();
    // LanguageCode is read at the tap, not here, so SetData may come after this subscription.
    clickId_ = button->onClick.Subscribe([this] { ClickEvent.Raise(LanguageCode); });
}

void LanguageButton::OnDestroyed() {
    if (engine::ViewObject::IsAlive(buttonObject_)) button->onClick.Unsubscribe(clickId_);
}

void LanguageWindowView::OnAwake() {
    // Hidden, not destroyed: AddLanguage still uses its parent as the place for the copies.
    if (templateButton != nullptr) templateButton->Object().SetActive(false);
    if (exitButton != nullptr) exitId_ = exitButton->onClick.Subscribe([this] { CloseClickEvent.Raise(); });
    // The exit button dies with the view (it is a child): nothing to undo for it.
}

void LanguageWindowView::OnDestroyed() {
    for (std::size_t i = 0; i < buttonObjects_.size(); ++i) {
        // A button may be destroyed before the view, so its event is touched only while its object
        // lives.
        if (engine::ViewObject::IsAlive(buttonObjects_[i])) buttons_[i]->ClickEvent.Unsubscribe(buttonClickIds_[i]);
    }
    buttons_.clear();
    buttonObjects_.clear();
    buttonClickIds_.clear();
}

void LanguageWindowView::SetViewInteractable(bool isInteractable) {
    if (exitButton != nullptr) exitButton->interactable = isInteractable;
    for (LanguageButton* button : buttons_) {
        if (button->button != nullptr) button->button->interactable = isInteractable;
    }
}

// Nothing is recorded until the copy has proved to hold a LanguageButton, so a failure logs,
// destroys the copy and leaves the lists as they were. A code added twice gets two buttons.
void LanguageWindowView::AddLanguage(const std::string& code, const std::string& title) {
    if (templateButton == nullptr || buttonTemplate == nullptr) {
        engine::log::Error("LanguageWindowView: no language button to copy for \"{}\"", code);
        return;
    }
    engine::ViewObject* parent = templateButton->Object().Parent();
    engine::ViewObject* made = parent != nullptr ? buttonTemplate->Instantiate(*parent) : nullptr;
    LanguageButton* button = made != nullptr ? made->GetComponent<LanguageButton>() : nullptr;
    if (button == nullptr) {
        engine::log::Error("LanguageWindowView: could not make a language button for \"{}\"", code);
        if (made != nullptr) made->Destroy();
        return;
    }
    button->SetData(code, title);
    // The three pushes belong together: OnDestroyed pairs the lists by index, so leaving one out
    // would unsubscribe the wrong id.
    buttonClickIds_.push_back(button->ClickEvent.Subscribe([this](const std::string& c) { LanguageClickEvent.Raise(c); }));
    buttons_.push_back(button);
    buttonObjects_.push_back(made);
}

// Sets every button, so the former mark goes out in the same pass; a code that no button has
// leaves none marked.
void LanguageWindowView::SetActiveLanguage(const std::string& code) {
    for (LanguageButton* button : buttons_) button->SetActive(button->LanguageCode == code);
}

LanguageWindowPresenter::LanguageWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                 std::shared_ptr<::Models::UserProfileModel> userProfile,
                                                 std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                                 std::shared_ptr<::Services::Localization::ILocalizationService> localization)
    : BaseWindowPresenter(view, std::move(model)),
      userProfile_(std::move(userProfile)),
      uiManager_(std::move(uiManager)),
      localization_(std::move(localization)) {}

engine::Task<void> LanguageWindowPresenter::OnInitialize() {
    LanguageWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the language window has no view");
    if (!userProfile_ || !localization_) throw std::runtime_error("the language window misses its services");
    // The buttons come before SetActiveLanguage below, which reaches only those already made.
    for (const std::string& code : localization_->GetAvailableLanguages())
        view->AddLanguage(code, localization_->GetLanguageNameByCode(code));
    closeId_ = view->CloseClickEvent.Subscribe([this] { OnClose(); });
    languageId_ = view->LanguageClickEvent.Subscribe([this](const std::string& code) { OnLanguageClick(code); });
    view->SetActiveLanguage(userProfile_->LanguageDataModel.CurrentLanguage);
    co_return;
}

void LanguageWindowPresenter::OnLanguageClick(const std::string& code) {
    auto& language = userProfile_->LanguageDataModel;
    if (code == language.CurrentLanguage) return;
    if (LanguageWindowView* view = View()) view->SetActiveLanguage(code);
    const auto& available = language.AvailableLanguages();
    // With "en" current and "en" and "de" listed, a tap on "de" chooses "de", while a tap on an
    // unlisted "fr" falls back to "en".
    const std::string chosen =
        std::find(available.begin(), available.end(), code) != available.end() ? code : language.CurrentLanguage;
    localization_->SaveLanguageAsCurrent(chosen);
    // CurrentLanguage is read again after the save, so the switch follows what the model holds by
    // then, not the local choice.
    localization_->SetLanguage(language.CurrentLanguage, true, false);
}

void LanguageWindowPresenter::Detach() {
    if (LanguageWindowView* view = View()) {
        view->CloseClickEvent.Unsubscribe(closeId_);
        view->LanguageClickEvent.Unsubscribe(languageId_);
    }
    closeId_ = languageId_ = 0;
}

void LanguageWindowPresenter::OnClose() {
    // Detached first, so further taps on the exit button no longer reach this presenter while the
    // window closes.
    Detach();
    if (auto manager = uiManager_.lock()) {
        // The manager owns the closing; the task only reports its end.
        engine::Task<bool> closing = manager->Close<LanguageWindowPresenter>();
        (void)closing;
    }
}

}  // namespace UI::Windows::Language
