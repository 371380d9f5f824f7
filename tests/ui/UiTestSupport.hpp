/*
 * Lets tests drive the window manager step by step and compare the outcome as short strings.
 * UiScene binds templates, configurations and presenters in a container and resolves the manager
 * from it. Windows opened through the manager or the bus then write their steps to the scene's
 * Journal, which can also hold back or fail their initialization. Time moves only through Frames,
 * while State and Events turn the manager's layers and the journal into text.
 */
#pragma once
// A UI scene in miniature: a view tree, a container with the window manager installed, a manual
// frame loop, and test presenters whose steps are recorded in a journal and can be held open.

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/configuration/ViewConfiguration.hpp"
#include "ui/installers/UiInstaller.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/TypeNames.hpp"
#include "ui/manager/UiManager.hpp"
#include "ui/presenters/BasePresenter.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/views/ViewContainer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace uitest {

using Core::Ui::Manager::LayerType;
using Core::Ui::Models::ModelPtr;
using Core::Ui::Views::IView;

// The name tells models apart in the output: it follows the init event, as in A:init:m1, and
// stands in brackets in State().
struct TestModel final : Core::Ui::Models::IModel {
    explicit TestModel(std::string name) : name(std::move(name)) {}
    std::string name;
};

inline ModelPtr Model(std::string name) { return std::make_shared<TestModel>(std::move(name)); }

// What the test presenters did, in order ("A:init:m1", "A:open", "A:close").
struct Journal {
    std::vector<std::string> events;
    // Keyed by the presenter's letter, as failInit is, so an entry affects every window of that
    // letter and not one instance.
    std::map<std::string, std::shared_ptr<engine::TaskCompletionSource<void>>> initGates;
    std::set<std::string> failInit;

    // Call this before the window is opened, since the gate is looked up when initialization runs.
    // The entry stays in the map, so later windows of the same letter await the same gate until
    // Hold replaces it.
    std::shared_ptr<engine::TaskCompletionSource<void>> Hold(const std::string& who) {
        auto gate = std::make_shared<engine::TaskCompletionSource<void>>();
        initGates[who] = gate;
        return gate;
    }
};

class TestView : public Core::Ui::Views::BaseView {
public:
    bool interactable = true;
    // Counts calls, not changes, so setting the same value twice shows up as 2.
    int interactableCalls = 0;

protected:
    void SetViewInteractable(bool value) override {
        interactable = value;
        ++interactableCalls;
    }
};

// The strings are taken by value because the coroutine may be suspended at the gate long after the
// caller's temporaries are gone. The journal is a raw pointer and must outlive the task.
inline engine::Task<void> RecordInit(Journal* journal, std::string who, std::string model) {
    // Recorded before the wait, so a window held at its gate already shows its init event.
    journal->events.push_back(who + ":init" + (model.empty() ? "" : ":" + model));
    // Checking count() first keeps operator[] from adding a null gate for a presenter that is not
    // held.
    auto gate = journal->initGates.count(who) ? journal->initGates[who] : nullptr;
    if (gate) {
        engine::Task<void> wait = gate->GetTask();
        co_await wait;
    }
    // Tested after the gate, so a failure can still be arranged while the window is held.
    if (journal->failInit.count(who)) throw std::runtime_error("init failed");
}

// A window presenter named by one letter.
template <char Letter>
class WindowPresenter : public UI::Windows::BaseWindowPresenter<TestView, TestModel> {
public:
    WindowPresenter(IView* view, ModelPtr model, Journal* journal)
        : BaseWindowPresenter(view, std::move(model)), journal_(journal) {}
    static std::string Id() { return std::string(1, Letter); }

protected:
    // Model() is the accessor of the base class here and hides the free function of that name.
    // With no model the event is plain A:init.
    engine::Task<void> OnInitialize() override { return RecordInit(journal_, Id(), Model() ? Model()->name : ""); }
    void OnWindowOpened() override { journal_->events.push_back(Id() + ":open"); }
    void OnWindowClosed() override { journal_->events.push_back(Id() + ":close"); }

private:
    Journal* journal_;
};

using A = WindowPresenter<'A'>;
using B = WindowPresenter<'B'>;
using C = WindowPresenter<'C'>;
// With an open and a close animation of 0.2 s each.
using Animated = WindowPresenter<'N'>;

// A presenter that announces nothing (as the HUD).
class HudLikePresenter : public Core::Ui::Presenters::BasePresenter<TestView> {
public:
    HudLikePresenter(IView* view, ModelPtr model, Journal* journal) : BasePresenter(view, std::move(model)), journal_(journal) {}

protected:
    // There is no init override, so this presenter leaves only its open and close events in the
    // journal.
    void OnViewOpened() override { journal_->events.push_back("H:open"); }
    void OnViewClosed() override { journal_->events.push_back("H:close"); }

private:
    Journal* journal_;
};

// A presenter without the base's safety net: its steps fail as told.
class RawPresenter : public Core::Ui::Presenters::IPresenter {
public:
    RawPresenter(IView* view, Journal* journal) : view_(view), journal_(journal) {}
    // The flags are static because the container creates the presenter during the open, before a
    // test could reach the instance. They are shared by all instances, and each new UiScene resets
    // them.
    static inline bool failInitialize = false;
    static inline bool failOpen = false;
    static inline bool failClose = false;

    engine::Task<void> Initialize() override { return Step("R:init", failInitialize); }
    engine::Task<void> Open() override { return Step("R:open", failOpen); }
    engine::Task<void> Close() override {
        // A successful close has to destroy the view itself. A failing one leaves the view in the
        // tree, so a test can see who removes it.
        if (!failClose)
            if (auto* object = view_->GameObject()) object->Destroy();
        return Step("R:close", failClose);
    }

private:
    // The event is recorded before the throw, so a failed step is in the journal as well.
    // co_return makes this a coroutine, which hands the exception to the task's promise.
    engine::Task<void> Step(std::string what, bool fail) {
        journal_->events.push_back(what);
        if (fail) throw std::runtime_error(what + " failed");
        co_return;
    }
    IView* view_;
    Journal* journal_;
};

// A type with a row nowhere and no template.
class UnknownPresenter : public A {
    using A::A;
};
// A type with a template but no presenter binding.
struct UnboundPresenter {};

class UiScene {
public:
    // Builds from the bottom up: signals and frame phases, then templates, then the configurations
    // that look templates up, then bindings, the installer and Build. InstallUiCore binds no
    // manager unless both configurations are bound before it.
    UiScene() : loop(clock), current(scheduler) {
        Installers::DeclareSignals(*bus);
        // Within a step, tasks waiting for a frame are served by the scheduler, and views marked
        // as destroyed are flushed in the Render phase.
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& time) { scheduler.RunFrame(time); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
        Installers::RegisterViewManagerTemplates(*templates);
        RegisterView("Test/Plain", false);
        RegisterView("Test/Animated", true);

        // Paths go to the types that should find a template. UnknownPresenter is left out on
        // purpose to have a binding but no path, and UnboundPresenter gets a path but no binding
        // below.
        auto configuration = std::make_shared<UI::ViewConfiguration>(*templates);
        for (auto type : {std::type_index(typeid(A)), std::type_index(typeid(B)), std::type_index(typeid(C)),
                          std::type_index(typeid(HudLikePresenter)), std::type_index(typeid(RawPresenter)),
                          std::type_index(typeid(UnboundPresenter))})
            configuration->SetPath(type, "Test/Plain");
        configuration->SetPath(typeid(Animated), "Test/Animated");
        viewConfiguration = configuration;

        container.Bind<engine::SignalBus>().FromInstance(bus);
        container.Bind<UI::ViewContainer::ViewContainerProxy>().FromInstance(proxy);
        container.Bind<engine::TemplateRegistry>().FromInstance(templates);
        container.Bind<Core::Ui::Configurations::IViewConfiguration>().FromInstance(configuration);
        container.Bind<Core::Ui::Configurations::IViewManagerConfiguration>().FromInstance(
            std::make_shared<Core::Ui::Configurations::ViewManagerConfiguration>(
                templates->Find(Installers::kViewContainerTemplate), templates->Find(Installers::kViewLayerTemplate),
                templates->Find(Installers::kWaitingScreenTemplate)));
        BindWindow<A>();
        BindWindow<B>();
        BindWindow<C>();
        BindWindow<Animated>();
        BindWindow<UnknownPresenter>();
        BindWindow<HudLikePresenter>();
        Journal* j = &journal;
        Core::Ui::Factories::BindPresenter<RawPresenter>(
            container, [j](engine::di::Container&, IView* view, ModelPtr) { return std::make_shared<RawPresenter>(view, j); });
        Installers::InstallUiCore(container, views);
        container.Build();
        ui = container.Resolve<Core::Ui::Manager::UiManager>();
        // Static flags survive from one test to the next, so a failure arranged earlier is cleared
        // here.
        RawPresenter::failInitialize = RawPresenter::failOpen = RawPresenter::failClose = false;
    }

    // The container is disposed while ui still holds the manager and while the journal, views and
    // bus are alive, as members are destroyed only after this body.
    ~UiScene() {
        container.Dispose();
        ui.reset();
    }

    // T needs a constructor taking the view, the model and the journal. The factory captures a raw
    // journal pointer, which stays valid because the journal is declared before the container and
    // so outlives it.
    template <typename T>
    void BindWindow() {
        Journal* j = &journal;
        Core::Ui::Factories::BindPresenter<T>(container, [j](engine::di::Container&, IView* view, ModelPtr model) {
            return std::make_shared<T>(view, std::move(model), j);
        });
    }

    void RegisterView(const std::string& path, bool animated) {
        templates->Register(path, [animated](engine::ViewObject& root) {
            root.EnsureRectTransform();
            if (animated) {
                auto& animation = root.AddComponent<Core::Ui::Views::Animations::AnimatorAnimation>();
                // At the 1/60 s step of Frames(), 0.2 s takes about twelve frames.
                animation.openAnimationLength = 0.2f;
                animation.closeAnimationLength = 0.2f;
            }
            root.AddComponent<TestView>();
        });
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the step, so each frame sees its time as already passed.
            // Frames(60) amounts to one simulated second.
            clock.Advance(1.0 / 60.0);
            loop.Step();
        }
    }

    // "A(m1)|q:B,C|s:A" for a layer: the current window with its model, the queue, the stack.
    std::string State(LayerType layer = LayerType::Window) const {
        auto describe = [](const Core::Ui::Manager::PresenterInfo& info) {
            static const std::map<std::type_index, std::string> names{
                {typeid(A), "A"}, {typeid(B), "B"}, {typeid(C), "C"}, {typeid(Animated), "N"},
                {typeid(HudLikePresenter), "H"}, {typeid(RawPresenter), "R"}};
            const auto found = names.find(info.Type);
            // Types outside the table, such as UnknownPresenter, appear under their class name. A
            // window without a TestModel gets no brackets.
            std::string text = found != names.end() ? found->second : Core::Ui::SimpleTypeName(info.Type);
            if (auto model = std::dynamic_pointer_cast<TestModel>(info.Model)) text += "(" + model->name + ")";
            return text;
        };
        std::string text;
        if (const auto* info = ui->CurrentInfo(layer)) text += describe(*info);
        text += "|q:";
        // Each entry is followed by a comma, the last one included: B shown over A with model a
        // reads B|q:|s:A(a), and an empty layer reads |q:|s:
        for (const auto& info : ui->Queue(layer)) text += describe(info) + ",";
        text += "|s:";
        for (const auto& info : ui->Stack(layer)) text += describe(info) + ",";
        return text;
    }

    std::string Events() const {
        std::string text;
        // Joined with single spaces, for example A:init:m1 A:open A:close.
        for (const auto& e : journal.events) text += (text.empty() ? "" : " ") + e;
        return text;
    }

    // Live view objects under a layer.
    std::size_t ViewsOn(LayerType layer) {
        // Destroyed objects stay in the tree until a flush, so without this line they would still
        // be counted when no frame has run since.
        views.FlushDestroyed();
        return ui->LayerContainer(layer)->ChildCount();
    }

    // The declaration order carries meaning: the clock precedes the loop built on it, the
    // scheduler precedes the object that makes it current, and the container and manager come last
    // so that they are destroyed first.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::ViewTree views{"Ui"};
    std::shared_ptr<engine::SignalBus> bus = std::make_shared<engine::SignalBus>();
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<UI::ViewConfiguration> viewConfiguration;
    std::shared_ptr<UI::ViewContainer::ViewContainerProxy> proxy = std::make_shared<UI::ViewContainer::ViewContainerProxy>();
    Journal journal;
    engine::di::Container container;
    std::shared_ptr<Core::Ui::Manager::UiManager> ui;
};

// Starts a returned task (the operation itself already ran) and tells whether it has ended.
template <typename T>
bool Ended(engine::Task<T>& task) {
    // A true result here means the operation needed no frame. False means it is still waiting, for
    // instance at a held gate.
    task.Start();
    return task.IsDone();
}

}  // namespace uitest
