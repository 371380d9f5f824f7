/*
 * Wires the about window's buttons to closing and link opening, and undoes that wiring before the
 * window goes. OnInitialize subscribes through Listen, which records each button with its
 * subscription id in listeners_; Detach walks that list to unsubscribe, both on a close and from
 * the destructor. Buttons and a text missing from the view are skipped, while a missing view makes
 * initialisation throw.
 */
#include "ui/windows/about/AboutWindowPresenter.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

#include <stdexcept>

namespace UI::Windows::About {

void AboutWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {CloseButton, CloseBackgroundButton, PrivacyPolicyButton, TermsOfUseButton}) {
        if (button != nullptr) button->interactable = isInteractable;
    }
}

AboutWindowPresenter::AboutWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                           std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                           std::shared_ptr<engine::device::ILinkOpener> linkOpener, std::string version)
    : BaseWindowPresenter(view, std::move(model)),
      uiManager_(std::move(uiManager)),
      linkOpener_(std::move(linkOpener)),
      version_(version.empty() ? engine::platform::ApplicationVersion() : std::move(version)) {}

engine::Task<void> AboutWindowPresenter::OnInitialize() {
    AboutWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the about window has no view");
    // Copied into the button handlers below, so later changes to the model do not reach them;
    // without a model both stay empty and Open ignores the tap.
    const std::string privacy = Model() ? Model()->PrivacyPolicyUrl : std::string{};
    const std::string terms = Model() ? Model()->TermsOfUseUrl : std::string{};
    Listen(view->CloseButton, [this] { OnClose(); });
    Listen(view->CloseBackgroundButton, [this] { OnClose(); });
    Listen(view->PrivacyPolicyButton, [this, privacy] { Open(privacy); });
    Listen(view->TermsOfUseButton, [this, terms] { Open(terms); });
    if (view->VersionText != nullptr) view->VersionText->SetText("v" + version_);
    co_return;
}

void AboutWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

void AboutWindowPresenter::Open(const std::string& url) {
    if (url.empty()) return;
    if (!linkOpener_) {
        engine::log::Error("AboutWindowPresenter: no link opener for \"{}\"", url);
        return;
    }
    linkOpener_->OpenURL(url);
}

void AboutWindowPresenter::Detach() {
    // The buttons live on the view: only while it does.
    if (View() != nullptr) {
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    }
    // With the list emptied a second Detach does nothing: after OnClose the destructor finds no
    // subscription left to undo.
    listeners_.clear();
}

void AboutWindowPresenter::OnClose() {
    // Detached first, so a further tap cannot ask for a second close while the window is going.
    Detach();
    if (auto manager = uiManager_.lock()) {
        // The manager owns the closing; the task only reports its end.
        engine::Task<bool> closing = manager->Close<AboutWindowPresenter>();
        (void)closing;
    }
}

}  // namespace UI::Windows::About
