/*
 * Drives three system windows: the network error notice that restarts the game, the quit question,
 * and the loading window shown during play. The presenters listen to their views' events or
 * buttons and answer by asking the UI manager to close the window registered under their own type;
 * a confirmed quit goes to the frame loop instead. Since Close may destroy the presenter, the code
 * after it works with locals only. The two presenters that subscribe to a view event detach on
 * closing and again in their destructors.
 */
#include "ui/windows/system/SystemWindowPresenters.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"

#include <typeinfo>
#include <utility>

namespace UI::Windows {

// --- NetworkErrorWindowPresenter -------------------------------------------------------------

NetworkErrorWindowPresenter::NetworkErrorWindowPresenter(IView* view, ModelPtr model,
                                                         ::Core::Scenes::SceneLoader& sceneLoader,
                                                         ::Core::Ui::Manager::IUiManager& uiManager)
    : BaseWindowPresenter(view, std::move(model)), sceneLoader_(sceneLoader), uiManager_(uiManager) {}

// The subscribed callback captures this, so it must leave the view's event even if the presenter
// goes without OnWindowClosed having run.
NetworkErrorWindowPresenter::~NetworkErrorWindowPresenter() { StopListening(); }

void NetworkErrorWindowPresenter::OnWindowOpened() {
    BaseWindowPresenter::OnWindowOpened();
    // An existing subscription is kept, so a repeated opening cannot make one tap call OnClose
    // twice.
    if (NetworkErrorWindowView* view = View(); view != nullptr && !closeSubscription_) {
        closeSubscription_ = view->CloseEvent().Subscribe([this] { OnClose(); });
    }
}

void NetworkErrorWindowPresenter::OnWindowClosed() {
    StopListening();
    BaseWindowPresenter::OnWindowClosed();
}

// May be called repeatedly: OnClose, OnWindowClosed and the destructor can all reach it, and the
// emptied optional makes later calls return at once. If the view is already gone, only the id is
// dropped.
void NetworkErrorWindowPresenter::StopListening() {
    if (!closeSubscription_) return;
    if (NetworkErrorWindowView* view = View()) view->CloseEvent().Unsubscribe(*closeSubscription_);
    closeSubscription_.reset();
}

void NetworkErrorWindowPresenter::OnClose() {
    // Detached first, so another close event arriving while the window closes cannot ask for a
    // second restart.
    StopListening();
    // Closing may release this presenter; the restart then runs in the loader's own scope, since
    // it replaces the scene this window belongs to.
    ::Core::Scenes::SceneLoader* loader = &sceneLoader_;
    // The task is not awaited and its result is not read: the scene load below is requested
    // however the close turns out.
    engine::Task<bool> close = uiManager_.Close(typeid(NetworkErrorWindowPresenter));
    (void)close;
    engine::log::Info("NetworkErrorWindowPresenter: restarting from the loading scene");
    loader->LoadSceneDetached(::Core::Scenes::SceneType::Loading, engine::LoadSceneMode::Single, false);
}

// --- QuitGameWindowPresenter -----------------------------------------------------------------

QuitGameWindowPresenter::QuitGameWindowPresenter(IView* view, ModelPtr model, ::Core::Ui::Manager::IUiManager& uiManager,
                                                 engine::FrameLoop& frameLoop)
    : BaseWindowPresenter(view, std::move(model)), uiManager_(uiManager), frameLoop_(frameLoop) {}

engine::Task<void> QuitGameWindowPresenter::OnInitialize() {
    if (QuitGameWindowView* view = View()) {
        // Close and No share one handler, as both mean staying in the game. Add ignores a null
        // button, so a template lacking one still gets the others wired.
        handlers_.Add(view->CloseButton(), [this] { CloseWindow(); });
        handlers_.Add(view->NoButton(), [this] { CloseWindow(); });
        handlers_.Add(view->YesButton(), [this] { Quit(); });
    }
    return engine::CompletedTask();
}

void QuitGameWindowPresenter::CloseWindow() {
    // Taps are cut off before closing, so a second one cannot request another close.
    handlers_.RemoveAll();
    ::Core::Ui::Manager::IUiManager& ui = uiManager_;
    // May release this presenter: nothing touches it afterwards.
    engine::Task<bool> close = ui.Close(typeid(QuitGameWindowPresenter));
    (void)close;
}

// Leaves the window open; ending the program is up to the frame loop.
void QuitGameWindowPresenter::Quit() {
    engine::log::Info("QuitGameWindowPresenter: quitting the application");
    frameLoop_.RequestQuit(0);
}

// --- InGameLoadingWindowPresenter ------------------------------------------------------------

InGameLoadingWindowPresenter::InGameLoadingWindowPresenter(IView* view, ModelPtr model,
                                                           ::Core::Ui::Manager::IUiManager& uiManager,
                                                           ::Core::Services::NetworkStatus* networkStatus)
    : BasePresenter(view, std::move(model)), uiManager_(uiManager), networkStatus_(networkStatus) {}

// The view holds the controller only weakly, so controller_ is what keeps it alive while loading
// runs. It is disposed here, after the view's event has been let go.
InGameLoadingWindowPresenter::~InGameLoadingWindowPresenter() {
    StopListening();
    if (controller_) controller_->Dispose();
}

void InGameLoadingWindowPresenter::OnViewOpened() {
    BasePresenter::OnViewOpened();
    InGameLoadingWindowView* view = View();
    if (view == nullptr) return;
    std::vector<std::shared_ptr<::Core::Loading::ILoadingStep>> steps;
    if (Model()) {
        // Copies the list but not the steps, which stay shared with the model. Without a model the
        // controller is still built, with an empty list.
        steps = Model()->LoadingSteps;
    } else {
        engine::log::Warning("InGameLoadingWindowPresenter: opened without its model; nothing to load");
    }
    controller_ = std::make_shared<::Core::Loading::LoadingController>(std::move(steps), nullptr, networkStatus_);
    controller_->Initialize();
    // Subscribed before StartLoading runs the controller, so the completion cannot be missed. The
    // event is the view's and not the controller's: the view raises it only after filling the bar
    // and waiting a moment.
    completeSubscription_ = view->EventLoadingComplete().Subscribe([this] { OnLoadingComplete(); });
    view->StartLoading(controller_);
}

void InGameLoadingWindowPresenter::OnViewClosed() {
    StopListening();
    BasePresenter::OnViewClosed();
}

void InGameLoadingWindowPresenter::StopListening() {
    if (!completeSubscription_) return;
    if (InGameLoadingWindowView* view = View()) view->EventLoadingComplete().Unsubscribe(*completeSubscription_);
    completeSubscription_.reset();
}

// The subscription is not dropped here; OnViewClosed does that, or the destructor at the latest.
void InGameLoadingWindowPresenter::OnLoadingComplete() {
    ::Core::Ui::Manager::IUiManager& ui = uiManager_;
    // May release this presenter: nothing touches it afterwards.
    engine::Task<bool> close = ui.Close(typeid(InGameLoadingWindowPresenter));
    (void)close;
}

}  // namespace UI::Windows
