/*
 * Shows and hides windows by their controller type, keeping one controller per type and tracking
 * the active one. A command fires its signal and calls WindowsController, which gets the
 * controller from its factory and starts that controller's show or hide. ShowView and HideView
 * drive a view with its input switched off, and views come from templates looked up by type,
 * prepared inactive under one root. Started hands the work to tasks_, so a show or hide does not
 * depend on the caller keeping the returned task.
 */
#include "ui/windows/controller/WindowsController.hpp"

#include "app/core/CancellationSourceRoot.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/ForwardOutcome.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/presenters/TaskExtension.hpp"

#include <stdexcept>
#include <typeinfo>

namespace UI::Windows::WindowsController {

// ---- views ----

engine::Task<void> BaseWindowView::Show() {
    Object().SetActive(true);
    Object().SetAsLastSibling();
    return engine::CompletedTask();
}

// Leaves the object active; the animated view below is what switches it off, after its animation.
engine::Task<void> BaseWindowView::Hide() { return engine::CompletedTask(); }

void BaseAnimatedWindowView::Initialize() {
    screenAnimatorCommandFactory =
        std::make_unique<::UI::Animation::ScreenAnimatorCommandFactory>(Object().GetComponent<::UI::Animation::ScreenAnimator>());
}

// BaseWindowView::Show is a plain function, so the object is already active and last among its
// siblings when ShowAnimated receives the task.
engine::Task<void> BaseAnimatedWindowView::Show() { return ShowAnimated(this, BaseWindowView::Show()); }

engine::Task<void> BaseAnimatedWindowView::Hide() { return HideAnimated(this, BaseWindowView::Hide()); }

engine::Task<void> BaseAnimatedWindowView::ShowAnimated(BaseAnimatedWindowView* self, engine::Task<void> show) {
    co_await show;
    if (!self->screenAnimatorCommandFactory) co_return;
    // The command stays in this coroutine's frame until the animation it started has ended.
    auto command = self->screenAnimatorCommandFactory->CreateShowScreenCommand();
    engine::Task<void> animation = command->Execute();
    co_await animation;
}

engine::Task<void> BaseAnimatedWindowView::HideAnimated(BaseAnimatedWindowView* self, engine::Task<void> hide) {
    co_await hide;
    if (!self->screenAnimatorCommandFactory) co_return;
    auto command = self->screenAnimatorCommandFactory->CreateHideScreenCommand();
    engine::Task<void> animation = command->Execute();
    // A hide cut short by the end of the application leaves the view as it is.
    const auto* animator = self->Object().GetComponent<::UI::Animation::ScreenAnimator>();
    // The object is switched off only in the continuation, so the closing animation stays visible
    // to its end. The animator's own token is preferred; without an animator the root token is
    // used.
    engine::Task<void> after = ::Core::Ui::Extensions::TaskExtension::ContinueWithCurrentContext(
        std::move(animation), [self] { self->Object().SetActive(false); },
        animator ? animator->Token() : ::Core::ExtendedTasks::CancellationSourceRoot::Token());
    co_await after;
}

// ---- views container and factory ----

void WindowsViewContainer::Initialize() {
    // Starting from an empty map keeps a repeated call from reporting its own earlier entries as
    // duplicates. Within one call the first entry of a type wins.
    views.clear();
    for (const AppView& view : appViews) {
        if (views.count(view.Type)) {
            engine::log::Error("Windows container already has view with type : {}", view.Name);
            continue;
        }
        views.emplace(view.Type, view.Template);
    }
}

engine::ViewTemplatePtr WindowsViewContainer::GetView(std::type_index type, const std::string& name) const {
    const auto found = views.find(type);
    if (found == views.end()) {
        engine::log::Error("Windows container does not contain view with type : {}", name);
        return nullptr;
    }
    return found->second;
}

WindowViewsFactory::WindowViewsFactory(WindowsViewContainer& container, engine::ViewObject* viewsRoot)
    : container_(container), viewsRoot_(viewsRoot) {
    container_.Initialize();
}

engine::ViewObject* WindowViewsFactory::Instantiate(const engine::ViewTemplatePtr& view) {
    if (!view || viewsRoot_ == nullptr) return nullptr;
    return view->Instantiate(*viewsRoot_);
}

void WindowViewsFactory::Discard(engine::ViewObject* object) {
    if (object != nullptr) object->Destroy();
}

void WindowViewsFactory::Prepare(BaseWindowView& view) {
    view.Initialize();
    engine::ViewObject& object = view.Object();
    // Hidden from its creation until Show activates it.
    object.SetActive(false);
    if (engine::RectTransform* rect = object.Rect()) {
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = {0.0f, 0.0f};
        object.SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// ---- controllers ----

engine::Task<void> ShowView(BaseWindowView* view) {
    if (view == nullptr) throw std::runtime_error("the window has no view");
    // Input is refused during the show and accepted again only by the continuation below.
    view->SetViewInteractable(false);
    engine::Task<void> show = view->Show();
    return ::Core::Ui::Extensions::TaskExtension::ContinueWithCurrentContext(
        std::move(show), [view] { view->SetViewInteractable(true); }, ::Core::ExtendedTasks::CancellationSourceRoot::Token());
}

engine::Task<void> HideView(BaseWindowView* view) {
    if (view == nullptr) throw std::runtime_error("the window has no view");
    // Input stays off after the hide; the next ShowView turns it on again once its show is done.
    view->SetViewInteractable(false);
    return view->Hide();
}

std::string WindowControllersFactory::NameOf(std::type_index type) const {
    const auto found = makers_.find(type);
    return found != makers_.end() ? found->second.first : std::string(type.name());
}

std::type_index WindowControllersFactory::FindByName(const std::string& name) const {
    for (const auto& [type, entry] : makers_) {
        const std::string& full = entry.first;
        // Takes the full name or its tail after a colon: "Window" fits "A::Window", where the tail
        // starts at 9 - 6 = 3 and character 2 is a colon, but not "AWindow", where character 0 is
        // an A. The length test comes first so that the subtractions cannot wrap below zero.
        if (full == name || (full.size() > name.size() && full.compare(full.size() - name.size(), name.size(), name) == 0 &&
                             full[full.size() - name.size() - 1] == ':'))
            return type;
    }
    // typeid(void) tells the caller that nothing matched; among several matches the first in the
    // order of makers_ is taken.
    return typeid(void);
}

std::shared_ptr<::UI::Screens::Base::IWindowController> WindowControllersFactory::Create(std::type_index windowType) {
    const auto found = makers_.find(windowType);
    if (found == makers_.end()) throw std::bad_cast();
    auto controller = found->second.second(container_);
    // The view factory is injected before Initialize, so a controller can already create its view
    // there. Both interfaces are optional.
    if (auto* injected = dynamic_cast<IViewFactoryInjected*>(controller.get())) injected->InjectViewFactory(views_);
    if (auto* initializable = dynamic_cast<engine::di::IInitializable*>(controller.get())) initializable->Initialize();
    return controller;
}

WindowsController::~WindowsController() {
    // The tasks work on the controllers, so they are disposed of first, and only then the
    // controllers that ask for it.
    tasks_.Dispose();
    for (auto& [type, controller] : _windows)
        if (auto* disposable = dynamic_cast<engine::di::IDisposable*>(controller.get())) disposable->Dispose();
}

// ---- the controller ----

engine::Task<void> WindowsController::Run(engine::Task<void> task, engine::TaskCompletionSource<void> done) {
    return engine::ForwardOutcome(std::move(task), std::move(done));
}

engine::Task<void> WindowsController::Started(engine::Task<void> task) {
    engine::TaskCompletionSource<void> source;
    engine::Task<void> waiting = source.GetTask();
    // Run gets a copy of the source that shares its state with the waiting task, so the end of the
    // work reaches the caller while the work itself belongs to tasks_.
    tasks_.Spawn(Run(std::move(task), source));
    return waiting;
}

engine::Task<void> WindowsController::Show(std::type_index windowType) {
    const std::string name = _windowControllersFactory.NameOf(windowType);
    engine::log::Info("[WindowController] Show window: {}", name);
    // An invalid type throws from the call itself, not through the returned task, and before any
    // state changes.
    if (!_windowControllersFactory.IsWindowController(windowType)) {
        const std::string message =
            fmt::format("You're trying to show the invalid window : {}. Type must contains IWindowController", name);
        engine::log::Error("{}", message);
        throw std::invalid_argument(message);
    }
    auto found = _windows.find(windowType);
    // Create runs before the insertion, so if it throws, no empty entry is left behind and
    // _activeWindow is not replaced.
    if (found == _windows.end()) found = _windows.emplace(windowType, _windowControllersFactory.Create(windowType)).first;
    // Active from the start of the show, not from its end; the former active window is not hidden
    // here but in ShowWindow.
    _activeWindow = found->second;
    activeType_ = windowType;
    return Started(_activeWindow->ShowWindow());
}

// Unlike ShowWindow, this leaves the window beneath showing; the modal one becomes the active one,
// so the next hide acts on it.
engine::Task<void> WindowsController::ShowModalWindow(std::type_index windowType) { return Show(windowType); }

engine::Task<void> WindowsController::ShowWindow(std::type_index windowType) {
    // This also holds while that window is still being shown; the caller then does not wait for
    // the show to end.
    if (_activeWindow && activeType_ == windowType) return engine::CompletedTask();
    if (!_windowControllersFactory.IsWindowController(windowType)) return Show(windowType);  // fails, nothing hidden
    std::vector<engine::Task<void>> both;
    // Must come before Show, which replaces _activeWindow. Hide and show then run side by side,
    // and the returned task waits for both.
    if (_activeWindow) both.push_back(Started(_activeWindow->HideWindow()));
    both.push_back(Show(windowType));
    return engine::WhenAll(std::move(both));
}

engine::Task<void> WindowsController::HideWindow() {
    if (!_activeWindow) return engine::CompletedTask();
    engine::log::Info("[WindowController] Hide window: {}", _windowControllersFactory.NameOf(activeType_));
    engine::Task<void> hide = Started(_activeWindow->HideWindow());
    // Cleared at once, while the hide may still be running, so the same window can be shown again
    // without meeting the early return in ShowWindow. The controller stays in _windows for reuse.
    _activeWindow = nullptr;
    activeType_ = typeid(void);
    return hide;
}

engine::Task<void> WindowsController::HideModalWindow() { return HideWindow(); }

std::string WindowsController::ActiveWindowName() const {
    return _activeWindow ? _windowControllersFactory.NameOf(activeType_) : std::string();
}

// ---- commands ----

engine::Task<void> ShowWindowCommand::Execute(std::type_index windowType) {
    // The signal goes out before the controller acts, and even when the type is already active and
    // ShowWindow does nothing.
    signalBus.Fire(Signals::UI::WindowOpenSignal{windowType});
    return windowsController.ShowWindow(windowType);
}

engine::Task<void> ShowModalWindowCommand::Execute(std::type_index windowType) {
    signalBus.Fire(Signals::UI::WindowOpenSignal{windowType});
    return windowsController.ShowModalWindow(windowType);
}

engine::Task<void> HideWindowCommand::Execute() {
    signalBus.Fire(Signals::UI::CloseWindowSignal{});
    return windowsController.HideWindow();
}

engine::Task<void> HideModalWindowCommand::Execute() {
    signalBus.Fire(Signals::UI::CloseWindowSignal{});
    return windowsController.HideModalWindow();
}

// ---- bindings ----

void InstallWindowsSystem(engine::SceneBuildContext& scene) {
    using engine::di::Container;
    Container& container = scene.container;
    engine::ViewTree* views = &scene.views;
    container.Bind<WindowsViewContainer>().FromFactory([](Container&) { return std::make_shared<WindowsViewContainer>(); }).AsSingle();
    container.Bind<WindowViewsFactory>()
        .FromFactory([views](Container& c) {
            engine::ViewObject& root = views->CreateRoot("WindowsControllerViews");
            // Its own canvas over the window manager's: a window shown here is modal.
            root.EnsureRectTransform().SetSize({720.0f, 1280.0f});
            root.AddComponent<engine::ui::Canvas>().sortingOrder = 10;
            return std::make_shared<WindowViewsFactory>(*c.Resolve<WindowsViewContainer>(), &root);
        })
        .AsSingle();
    container.Bind<WindowControllersFactory>()
        .FromFactory([](Container& c) { return std::make_shared<WindowControllersFactory>(c, *c.Resolve<WindowViewsFactory>()); })
        .AsSingle();
    container.Bind<WindowsController>()
        .FromFactory([](Container& c) { return std::make_shared<WindowsController>(*c.Resolve<WindowControllersFactory>()); })
        .AsSingle();
    // For one command type, binds its factory and a single provider over it. TCommand appears in
    // no parameter, so it cannot be deduced and the calls below must name it through operator().
    auto command = [&container]<typename TCommand>() {
        container.Bind<WindowCommandFactory<TCommand>>().FromFactory([](Container& c) {
            return std::make_shared<WindowCommandFactory<TCommand>>(*c.Resolve<WindowsController>(), *c.Resolve<engine::SignalBus>());
        });
        container.Bind<WindowCommandProvider<TCommand>>()
            .FromFactory([](Container& c) { return std::make_shared<WindowCommandProvider<TCommand>>(c.Resolve<WindowCommandFactory<TCommand>>()); })
            .AsSingle();
    };
    command.template operator()<ShowWindowCommand>();
    command.template operator()<ShowModalWindowCommand>();
    command.template operator()<HideWindowCommand>();
    command.template operator()<HideModalWindowCommand>();
}

nlohmann::ordered_json DumpWindowsController(engine::di::Container& container) {
    auto controller = container.TryResolve<WindowsController>();
    // A null result means that the container gave no controller, whereas a null under "active"
    // means that the controller has no active window.
    if (!controller) return nullptr;
    nlohmann::ordered_json out;
    const std::string active = controller->ActiveWindowName();
    out["active"] = active.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(active);
    out["controllers"] = controller->ControllerCount();
    return out;
}

}  // namespace UI::Windows::WindowsController
