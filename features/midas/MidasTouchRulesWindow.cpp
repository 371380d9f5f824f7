/*
 * Shows the rules window and turns its Start button into the signal that enters the mode. The
 * installer registers a template that builds the view and fills its button fields, and binds a
 * presenter that listens to those buttons. On initialization the presenter asks for the active
 * tutorial step, which decides whether the window may be closed without starting. Either way out
 * ends in CloseWindow, which detaches the listeners before asking the UI manager to close.
 */
#include "features/midas/MidasTouchRulesWindow.hpp"
#include "ui/widgets/RequestedSprites.hpp"

#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/SpriteIcon.hpp"
#include "ui/widgets/ViewBuilding.hpp"

namespace Game::MidasTouch {

// The manager is kept as a weak reference and locked only when closing, so the window does not
// prolong its life. The bus and the step getter may both be null.
MidasTouchRulesWindowPresenter::MidasTouchRulesWindowPresenter(::Core::Ui::Views::IView* view,
                                                               ::Core::Ui::Models::ModelPtr model,
                                                               engine::SignalBus* signalBus,
                                                               std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                                               std::function<std::string()> activeStepId)
    : BaseWindowPresenter(view, std::move(model)),
      signalBus_(signalBus),
      uiManager_(std::move(uiManager)),
      activeStepId_(std::move(activeStepId)) {}

engine::Task<void> MidasTouchRulesWindowPresenter::OnInitialize() {
    MidasTouchRulesWindowView* view = View();
    if (view == nullptr) co_return;
    Listen(view->_startButton, [this] { OnStart(); });
    const std::string step = activeStepId_ ? activeStepId_() : std::string();
    // Matches any step id that contains kTutorialStep, not just an equal one. With no step active
    // the id is empty, nothing is found and the window stays closable.
    closable_ = step.find(kTutorialStep) == std::string::npos;
    if (closable_) {
        Listen(view->_closeButton, [this] { OnClose(); });
        Listen(view->_tintBackgroundButton, [this] { OnClose(); });
    } else {
        // During the tutorial step neither the close button nor the background gets a listener,
        // which leaves Start as the only button that closes the window.
        if (view->_closeButton != nullptr) view->_closeButton->Object().SetActive(false);
        // The tutorial's step hides this arrow by its id once the mode is on.
        if (signalBus_ != nullptr && view->_startButton != nullptr) {
            ::Signals::Quests::HighlightUIItemSignal arrow;
            arrow.TargetUI = &view->_startButton->Object();
            arrow.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Top;
            arrow.Duration = -1.0f;
            arrow.SaveAs = kTutorialStep;
            signalBus_->Fire(arrow);
        }
    }
    co_return;
}

void MidasTouchRulesWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    // A button the view lacks is skipped. The subscription id is stored with its button because
    // Detach needs the pair to unsubscribe.
    if (button != nullptr) listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

void MidasTouchRulesWindowPresenter::Detach() {
    // The stored button pointers belong to the view, so once the view is gone they must not be
    // touched and the list is merely cleared. Clearing also makes a second call do nothing.
    if (View() != nullptr) {
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    }
    listeners_.clear();
}

void MidasTouchRulesWindowPresenter::OnStart() {
    // closed_ makes a second press harmless: the enter signal is not fired again. Unlike OnClose,
    // this path ignores closable_, since starting is allowed during the tutorial.
    if (closed_) return;
    if (signalBus_ != nullptr) signalBus_->Fire(Signals::MidasTouch::EnterMidasTouchModeSignal{});
    CloseWindow();
}

void MidasTouchRulesWindowPresenter::OnClose() {
    if (closed_ || !closable_) return;
    CloseWindow();
}

void MidasTouchRulesWindowPresenter::CloseWindow() {
    // Set before anything else, so that a press arriving while the window is closing is ignored by
    // both handlers.
    closed_ = true;
    Detach();
    if (auto manager = uiManager_.lock()) {
        // The window is named by its presenter type. The task is not awaited and its result is not
        // read; with the manager already gone, there is nothing to close.
        engine::Task<bool> closing = manager->Close<MidasTouchRulesWindowPresenter>();
        (void)closing;
    }
}

}  // namespace Game::MidasTouch

namespace Installers {

namespace {

constexpr const char* kRulesTemplate = "Prefabs/Windows/MidasTouch/MidasTouchRulesWindow";

// Builds the window in code under the template's key. The three button fields set here are the
// ones the presenter reads from the view.
void BuildRulesWindow(engine::ViewObject& root) {
    using namespace UI::Widget::Build;
    const WindowFrame frame = BuildWindowFrame(root, {400.0f, 520.0f}, "TXT_MIDAS_RULES_TITLE");
    auto& view = root.AddComponent<Game::MidasTouch::MidasTouchRulesWindowView>();
    view._tintBackgroundButton = frame.background;
    view._closeButton = frame.close;
    engine::ViewObject& icon = Child(*frame.panel, "Icon", {0.0f, 110.0f}, {110.0f, 110.0f});
    Panel(icon, engine::Color{0.98f, 0.78f, 0.16f, 1.0f}, "");
    icon.AddComponent<UI::Widget::SpriteIcon>()._sprite = ::UI::Sprites::kMidas;  // the mode's crown
    Label(*frame.panel, "Rules", {0.0f, -20.0f}, {340.0f, 130.0f}, "TXT_MIDAS_RULES_TEXT", true, 26.0f);
    view._startButton = &ButtonChild(*frame.panel, "StartButton", {0.0f, -180.0f}, {240.0f, 74.0f}, "TXT_MIDAS_START");
}

std::string QueryActiveStep(engine::SignalBus* bus) {
    if (bus == nullptr) return {};
    Signals::Tutorial::ActiveHardTutorialStepQuery query;
    // The answer comes back in the query object itself, so a listener has to fill StepId before
    // Fire returns. If none does, StepId keeps its initial value.
    bus->Fire(query);
    return query.StepId;
}

}  // namespace

void InstallMidasTouchRulesWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using Presenter = Game::MidasTouch::MidasTouchRulesWindowPresenter;
    // The check lets the installer run again on the same registry without registering the template
    // twice.
    if (!templates.Contains(kRulesTemplate)) templates.Register(kRulesTemplate, BuildRulesWindow);
    Core::Ui::Factories::BindPresenter<Presenter>(container, [](engine::di::Container& c, IView* view, ModelPtr model) {
        engine::SignalBus* bus = c.TryResolve<engine::SignalBus>().get();
        // The step is queried when the window initializes, not when the presenter is created, so
        // it reflects the tutorial at that moment. A missing bus is passed on as null, which
        // QueryActiveStep answers with an empty id.
        return std::make_shared<Presenter>(view, std::move(model), bus, c.TryResolve<Core::Ui::Manager::IUiManager>(),
                                           [bus] { return QueryActiveStep(bus); });
    });
    Core::Ui::Factories::RememberSampleModel(typeid(Presenter), [](engine::di::Container&) {
        return std::make_shared<Game::MidasTouch::MidasTouchRulesWindowModel>();
    });
}

}  // namespace Installers
