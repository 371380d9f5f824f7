#pragma once
// The older window controller, beside the window manager: one active window at a time, window
// controllers made on first show and reused, their views made once from the templates listed in
// the views container, and commands that announce a window on the signal bus before showing or
// hiding it. Its only user is the no-ads window, whose controller closes itself through the
// hide-modal command; nothing shows a window through it (the headless driver can, by type name).
//
// Tasks here start at once (the hides and shows run whether or not the caller waits): the
// controller owns them and ends them with itself.

#include "engine/core/TypeName.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/animation/ScreenAnimator.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
struct SceneBuildContext;
namespace di {
class Container;
}
}  // namespace engine

namespace UI::Screens::Base {

class IWindowController {
public:
    virtual ~IWindowController() = default;
    virtual engine::Task<void> ShowWindow() = 0;
    virtual engine::Task<void> HideWindow() = 0;
};

}  // namespace UI::Screens::Base

namespace UI::Windows::WindowsController {

class BaseWindowView : public engine::Component {
public:
    virtual void Initialize() {}
    // Activates the view and draws it above its siblings.
    virtual engine::Task<void> Show();
    virtual engine::Task<void> Hide();
    virtual void SetViewInteractable(bool isInteractable) { (void)isInteractable; }
};

// A view that plays its object's screen animator (if any) when shown and hidden; it deactivates
// itself once its hide animation ran to completion.
class BaseAnimatedWindowView : public BaseWindowView {
public:
    void Initialize() override;
    engine::Task<void> Show() override;
    engine::Task<void> Hide() override;

protected:
    std::unique_ptr<::UI::Animation::ScreenAnimatorCommandFactory> screenAnimatorCommandFactory;

private:
    static engine::Task<void> ShowAnimated(BaseAnimatedWindowView* self, engine::Task<void> show);
    static engine::Task<void> HideAnimated(BaseAnimatedWindowView* self, engine::Task<void> hide);
};

// The view templates of the windows, each under the type of its view component.
class WindowsViewContainer {
public:
    struct AppView {
        std::type_index Type;
        std::string Name;  // the type's name, for the logs
        engine::ViewTemplatePtr Template;
    };
    std::vector<AppView> appViews;

    template <typename TView>
    void Add(engine::ViewTemplatePtr view) {
        appViews.push_back({typeid(TView), TypeName<TView>(), std::move(view)});
    }
    // Registers each template under its type, in order; a second one of a type is reported.
    void Initialize();
    // Null (and an error logged) when no template has that type.
    engine::ViewTemplatePtr GetView(std::type_index type, const std::string& name) const;
    template <typename TView>
    engine::ViewTemplatePtr GetView() const {
        return GetView(typeid(TView), TypeName<TView>());
    }

    template <typename T>
    static std::string TypeName();

private:
    std::map<std::type_index, engine::ViewTemplatePtr> views;
};

class WindowViewsFactory {
public:
    WindowViewsFactory(WindowsViewContainer& container, engine::ViewObject* viewsRoot);

    // The view made from its template under the views root, initialized and inactive; null
    // when there is no template or it holds no such component.
    template <typename TView>
    TView* CreateView() {
        engine::ViewObject* object = Instantiate(container_.GetView<TView>());
        TView* view = object ? object->GetComponent<TView>() : nullptr;
        if (view == nullptr) {
            Discard(object);
            return nullptr;
        }
        Prepare(*view);
        return view;
    }

private:
    engine::ViewObject* Instantiate(const engine::ViewTemplatePtr& view);
    void Discard(engine::ViewObject* object);
    void Prepare(BaseWindowView& view);

    WindowsViewContainer& container_;
    engine::ViewObject* viewsRoot_;
};

// What the controllers factory hands a new controller: its view's factory.
class IViewFactoryInjected {
public:
    virtual ~IViewFactoryInjected() = default;
    virtual void InjectViewFactory(WindowViewsFactory& factory) = 0;
};

template <typename TView>
class BaseWindowController : public ::UI::Screens::Base::IWindowController,
                             public IViewFactoryInjected,
                             public engine::di::IInitializable,
                             public engine::di::IDisposable {
public:
    TView* WindowView = nullptr;

    void InjectViewFactory(WindowViewsFactory& factory) override { WindowView = factory.CreateView<TView>(); }
    void Initialize() override { DoInitialize(); }
    void Dispose() override { DoDispose(); }
    engine::Task<void> ShowWindow() override { return ShowView(WindowView); }
    engine::Task<void> HideWindow() override { return HideView(WindowView); }

protected:
    virtual void DoInitialize() {}
    virtual void DoDispose() {}
};

// Shows a view not interactable, and makes it interactable once the show ran to completion
// (on the main thread, while the application runs); a missing view fails the task.
engine::Task<void> ShowView(BaseWindowView* view);
engine::Task<void> HideView(BaseWindowView* view);

class WindowControllersFactory {
public:
    using Maker = std::function<std::shared_ptr<::UI::Screens::Base::IWindowController>(engine::di::Container&)>;

    WindowControllersFactory(engine::di::Container& container, WindowViewsFactory& views)
        : container_(container), views_(views) {}

    // Makes `TController` known as a window controller (its view is made when it is created).
    template <typename TController>
    void Register() {
        makers_[typeid(TController)] = {WindowsViewContainer::TypeName<TController>(),
                                        [](engine::di::Container&) { return std::make_shared<TController>(); }};
    }
    // The same for a controller that takes its collaborators from the container.
    template <typename TController>
    void Register(Maker maker) {
        makers_[typeid(TController)] = {WindowsViewContainer::TypeName<TController>(), std::move(maker)};
    }
    bool IsWindowController(std::type_index type) const { return makers_.count(type) != 0; }
    std::string NameOf(std::type_index type) const;
    std::type_index FindByName(const std::string& name) const;
    // A new controller of that type, with its view, initialized; throws std::bad_cast for a type
    // that is none.
    std::shared_ptr<::UI::Screens::Base::IWindowController> Create(std::type_index windowType);

private:
    engine::di::Container& container_;
    WindowViewsFactory& views_;
    std::map<std::type_index, std::pair<std::string, Maker>> makers_;
};

class WindowsController {
public:
    explicit WindowsController(WindowControllersFactory& factory) : _windowControllersFactory(factory) {}
    // Ends the running hides and shows, then disposes the controllers it made.
    ~WindowsController();

    // Shows the type over the one shown before, which stays shown; the new one becomes active.
    engine::Task<void> ShowModalWindow(std::type_index windowType);
    // Shows the type in place of the active one (nothing when it is already the active one).
    engine::Task<void> ShowWindow(std::type_index windowType);
    engine::Task<void> HideWindow();
    engine::Task<void> HideModalWindow();
    // Throws std::invalid_argument for a type that is no window controller (nothing changes).
    engine::Task<void> Show(std::type_index windowType);

    template <typename T>
    engine::Task<void> ShowModalWindow() {
        return ShowModalWindow(typeid(T));
    }
    template <typename T>
    engine::Task<void> ShowWindow() {
        return ShowWindow(typeid(T));
    }

    ::UI::Screens::Base::IWindowController* ActiveWindow() const { return _activeWindow.get(); }
    std::string ActiveWindowName() const;
    std::size_t ControllerCount() const { return _windows.size(); }
    const WindowControllersFactory& Factory() const { return _windowControllersFactory; }

private:
    // Runs the task now, owned by the controller; the returned task ends with it.
    engine::Task<void> Started(engine::Task<void> task);
    static engine::Task<void> Run(engine::Task<void> task, engine::TaskCompletionSource<void> done);

    WindowControllersFactory& _windowControllersFactory;
    std::map<std::type_index, std::shared_ptr<::UI::Screens::Base::IWindowController>> _windows;
    std::shared_ptr<::UI::Screens::Base::IWindowController> _activeWindow;
    std::type_index activeType_ = typeid(void);
    engine::TaskScope tasks_{"WindowsController"};
};

// ---- commands ----

class BaseWindowCommand {
public:
    BaseWindowCommand(WindowsController& windowsController, engine::SignalBus& signalBus)
        : windowsController(windowsController), signalBus(signalBus) {}
    virtual ~BaseWindowCommand() = default;

    WindowsController& windowsController;
    engine::SignalBus& signalBus;
};

class ShowWindowCommand final : public BaseWindowCommand {
public:
    using BaseWindowCommand::BaseWindowCommand;
    engine::Task<void> Execute(std::type_index windowType);
    template <typename T>
    engine::Task<void> Execute() {
        return Execute(typeid(T));
    }
};

class ShowModalWindowCommand final : public BaseWindowCommand {
public:
    using BaseWindowCommand::BaseWindowCommand;
    engine::Task<void> Execute(std::type_index windowType);
    template <typename T>
    engine::Task<void> Execute() {
        return Execute(typeid(T));
    }
};

class HideWindowCommand final : public BaseWindowCommand {
public:
    using BaseWindowCommand::BaseWindowCommand;
    engine::Task<void> Execute();
};

class HideModalWindowCommand final : public BaseWindowCommand {
public:
    using BaseWindowCommand::BaseWindowCommand;
    engine::Task<void> Execute();
};

// A new command per call.
template <typename TCommand>
class WindowCommandFactory {
public:
    WindowCommandFactory(WindowsController& controller, engine::SignalBus& bus) : controller_(controller), bus_(bus) {}
    std::shared_ptr<TCommand> Create() const { return std::make_shared<TCommand>(controller_, bus_); }

private:
    WindowsController& controller_;
    engine::SignalBus& bus_;
};

template <typename TCommand>
class WindowCommandProvider {
public:
    explicit WindowCommandProvider(std::shared_ptr<WindowCommandFactory<TCommand>> factory) : factory_(std::move(factory)) {}
    std::shared_ptr<TCommand> Create() const { return factory_->Create(); }

private:
    std::shared_ptr<WindowCommandFactory<TCommand>> factory_;
};

using ShowWindowCommandFactory = WindowCommandFactory<ShowWindowCommand>;
using ShowModalWindowCommandFactory = WindowCommandFactory<ShowModalWindowCommand>;
using HideWindowCommandFactory = WindowCommandFactory<HideWindowCommand>;
using HideModalWindowCommandFactory = WindowCommandFactory<HideModalWindowCommand>;
using ShowWindowCommandProvider = WindowCommandProvider<ShowWindowCommand>;
using ShowModalWindowCommandProvider = WindowCommandProvider<ShowModalWindowCommand>;
using HideWindowCommandProvider = WindowCommandProvider<HideWindowCommand>;
using HideModalWindowCommandProvider = WindowCommandProvider<HideModalWindowCommand>;

// The bindings of the interface scene: the views container (filled by whoever brings a window),
// the two factories, the controller, the four command factories and providers. The views sit
// under their own root of the scene's view tree.
void InstallWindowsSystem(engine::SceneBuildContext& scene);
// The controller's state for the dump: the active window and the controllers made.
nlohmann::ordered_json DumpWindowsController(engine::di::Container& container);

template <typename T>
std::string WindowsViewContainer::TypeName() {
    return engine::DemangledName(typeid(T));
}

}  // namespace UI::Windows::WindowsController
