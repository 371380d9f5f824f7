/*
 * Runs the system windows frame by frame on a manual clock and checks what they show and do. One
 * fixture assembles a container, view tree and scene manager and opens windows through the
 * UiManager; the other puts a decorator on bare placeholder objects and reaches its views from
 * there. Both own a Frames, and time passes only through its Run, which Open also calls for one
 * frame. A check made right after a click or signal, with no frame between, therefore demands an
 * immediate effect. Delays such as the one-second tap lock are checked by frame counts just short
 * of and just past the limit.
 */
#include "app/installers/SignalInstaller.hpp"
#include "app/loading/LoadingController.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/network/NetworkStatus.hpp"
#include "app/scenes/LoadingScene.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/SystemWindowTypes.hpp"
#include "data/config/ConfigSource.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "support/TestSupport.hpp"
#include "ui/configuration/ViewConfiguration.hpp"
#include "ui/handlers/WindowRequests.hpp"
#include "ui/installers/UiInstaller.hpp"
#include "ui/manager/TypeNames.hpp"
#include "ui/manager/UiManager.hpp"
#include "ui/views/ViewContainer.hpp"
#include "ui/windows/system/SystemWindowPresenters.hpp"
#include "ui/windows/system/SystemWindowTemplates.hpp"
#include "ui/windows/system/SystemWindowViews.hpp"

#include "support/FakeLocalization.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using Core::Ui::Manager::LayerType;
using engine::log::Level;
using namespace UI::Windows;

// The texts the windows' labels are checked against.
std::shared_ptr<test::FakeLocalization> MakeLocalization() {
    auto localization = std::make_shared<test::FakeLocalization>();
    // Only these two keys exist, so a label with another key shows what happens without a
    // translation.
    localization->texts = {{"UI/RETRY", "Nochmal"}, {"UI/YES", "Ja"}};
    return localization;
}

// A step that completes when the test says so.
class HeldStep final : public Core::Loading::LoadingStep {
public:
    using LoadingStep::LoadingStep;
    // Makes completion callable from a test, which can so keep loading under way for as long as it
    // needs.
    void Finish() { Complete(); }
};

// The empty deleter lets a plain member be bound through FromInstance without being freed by the
// container. The object has to outlive every copy of the pointer; both fixtures ensure this by
// declaring such members before their container.
template <typename T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

// The clock, frame loop, tweens and scheduler every test here runs on.
struct Frames {
    // Members are built in declaration order, so the clock exists before the loop that reads it
    // and the scheduler before the scope that makes it current. The callbacks below capture this,
    // so a Frames must stay where it was built.
    Frames() : loop(clock), current(scheduler) {
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& time) { tweens.Update(time); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& time) { scheduler.RunFrame(time); });
    }
    void Run(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the step, so each frame sees one sixtieth of a second of new
            // time.
            clock.Advance(1.0 / 60.0);
            loop.Step();
        }
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.9 s gives 54 frames and 0.7 s
    // gives 42, even if the product falls a hair below the whole number.
    void RunSeconds(double seconds) { Run(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Destruction runs upwards from the last member, so the current scope ends while its scheduler
    // still exists.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::TweenManager tweens;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
};

// A UI scene in miniature with the system windows installed, a scene manager that knows the
// loading scene, the links configuration and a recording link opener.
class SystemWindowsScene : public ::testing::Test {
public:
    // The order in the body matters: templates are registered before anything looks them up,
    // bindings come before Build, and the UiManager is resolved last.
    SystemWindowsScene() : sceneManager(project), sceneLoader(sceneManager) {
        Installers::DeclareSignals(*bus);
        // Scene loads and the removal of destroyed views make progress only inside a frame, so
        // tests run a few frames after an action that depends on either.
        frames.loop.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) { sceneManager.Update(); });
        frames.loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
        project.Build();
        sceneManager.Register("Loading", [this](engine::SceneBuildContext&) { ++loadingSceneBuilds; });

        // The file has to be on disk before the provider reads it two lines below. A test that
        // needs other links overwrites it and deserializes again.
        testsupport::WriteFile(dataDir.Path() / "LinksConfiguration.json",
                               R"({"GooglePlayStoreAppPage": "https://store.example/app"})");
        // ASSERT macros return from the function and cannot be used in a constructor, so a failure
        // here is recorded and setup goes on.
        EXPECT_TRUE(configurations->DeserializeConfigFromPersistentData("LinksConfiguration"));

        Installers::RegisterViewManagerTemplates(*templates);
        RegisterSystemWindowTemplates(*templates);
        container.Bind<engine::SignalBus>().FromInstance(bus);
        container.Bind<engine::TemplateRegistry>().FromInstance(templates);
        // Frames and the scene loader are members, not shared objects, so the container gets
        // non-owning pointers to them.
        container.Bind<engine::TweenManager>().FromInstance(Unowned(frames.tweens));
        container.Bind<engine::FrameLoop>().FromInstance(Unowned(frames.loop));
        container.Bind<Core::Scenes::SceneLoader>().FromInstance(Unowned(sceneLoader));
        container.Bind<ConfigsData::ConfigurationProvider>().FromInstance(configurations);
        container.Bind<engine::device::ILinkOpener>().FromInstance(links);
        container.Bind<Services::Localization::ILocalizationService>().FromInstance(localization);
        container.Bind<UI::ViewContainer::ViewContainerProxy>().FromInstance(
            std::make_shared<UI::ViewContainer::ViewContainerProxy>());
        container.Bind<Core::Ui::Configurations::IViewConfiguration>().FromInstance(
            std::make_shared<UI::ViewConfiguration>(*templates));
        // Find is called right here, so both Register calls above must already have run for the
        // three templates to be present.
        container.Bind<Core::Ui::Configurations::IViewManagerConfiguration>().FromInstance(
            std::make_shared<Core::Ui::Configurations::ViewManagerConfiguration>(
                templates->Find(Installers::kViewContainerTemplate), templates->Find(Installers::kViewLayerTemplate),
                templates->Find(Installers::kWaitingScreenTemplate)));
        BindSystemWindowPresenters(container);
        Installers::InstallUiCore(container, views);
        container.Build();
        ui = container.Resolve<Core::Ui::Manager::UiManager>();
    }

    // Disposes the container while the manager, views and frame loop are still alive, and only
    // then drops the test's own reference to the manager.
    ~SystemWindowsScene() override {
        container.Dispose();
        ui.reset();
    }

    // Starts the open task and runs one frame, so a caller can look for the view straight
    // afterwards. The task object lives until that frame is over. The model may be left null.
    void Open(std::type_index type, LayerType layer, Core::Ui::Models::ModelPtr model = nullptr) {
        auto open = ui->Open(type, layer, std::move(model));
        open.Start();
        frames.Run(1);
    }

    // Gives the first live child of the layer that carries a TView, or null when there is none.
    // The local container is the layer's view object and hides the dependency container of the
    // same name.
    template <typename TView>
    TView* ViewOn(LayerType layer) {
        engine::ViewObject* container = ui->LayerContainer(layer);
        for (std::size_t i = 0; i < container->ChildCount(); ++i) {
            engine::ViewObject& child = container->GetChild(i);
            // A destroyed child can stay in the tree until FlushDestroyed runs in the Render
            // phase, so it must not be taken for an open window.
            if (!child.IsDestroyed())
                if (auto* view = child.GetComponent<TView>()) return view;
        }
        return nullptr;
    }

    // Tells whether the layer's current window has this type; a layer without a current window
    // gives false.
    bool Showing(std::type_index type, LayerType layer) const {
        const auto* info = ui->CurrentInfo(layer);
        return info != nullptr && info->Type == type;
    }

    // Declared first and so destroyed last, because the container, the views and the manager all
    // use the loop or the tweens.
    Frames frames;
    engine::di::Container project;
    engine::SceneManager sceneManager;
    Core::Scenes::SceneLoader sceneLoader;
    int loadingSceneBuilds = 0;
    // The directory must come before source and configurations, whose initializers read its path.
    testsupport::TempDir dataDir;
    ConfigsData::FolderConfigSource source{dataDir.Path()};
    std::shared_ptr<ConfigsData::ConfigurationProvider> configurations =
        std::make_shared<ConfigsData::ConfigurationProvider>(source, dataDir.Path(), nullptr, 0.0);
    std::shared_ptr<engine::device::HeadlessLinkOpener> links = std::make_shared<engine::device::HeadlessLinkOpener>();
    std::shared_ptr<test::FakeLocalization> localization = MakeLocalization();
    engine::ViewTree views{"Ui"};
    std::shared_ptr<engine::SignalBus> bus = std::make_shared<engine::SignalBus>();
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    // Declared after everything bound into it, so the non-owning pointers it holds stay valid for
    // its whole life.
    engine::di::Container container;
    std::shared_ptr<Core::Ui::Manager::UiManager> ui;
};

TEST_F(SystemWindowsScene, EveryWindowOpensFromItsViewTableRowWithItsViewAndTranslatedTexts) {
    // Pairs a window type with a check for its view. The view class is a template argument and
    // cannot be stored in a table, so each row wraps its own ViewOn call.
    struct Case {
        std::type_index type;
        std::function<bool(SystemWindowsScene&)> hasView;
    };
    const LayerType layer = LayerType::Extra;
    const std::vector<Case> cases{
        {typeid(NoInternetWindowPresenter), [&](SystemWindowsScene& s) { return s.ViewOn<NoInternetWindowView>(layer) != nullptr; }},
        {ClientApi::SystemWindows::NetworkErrorWindow(), [&](SystemWindowsScene& s) { return s.ViewOn<NetworkErrorWindowView>(layer) != nullptr; }},
        {ClientApi::SystemWindows::UpdateRequiredWindow(), [&](SystemWindowsScene& s) { return s.ViewOn<UpdateRequiredWindowView>(layer) != nullptr; }},
        {QuitGameWindowType(), [&](SystemWindowsScene& s) { return s.ViewOn<QuitGameWindowView>(layer) != nullptr; }},
        {typeid(InGameLoadingWindowPresenter), [&](SystemWindowsScene& s) { return s.ViewOn<InGameLoadingWindowView>(layer) != nullptr; }},
    };
    // Capturing starts before the repeated registration, so errors logged there count as well as
    // those from opening and closing.
    engine::log::LogCapture capture;
    RegisterSystemWindowTemplates(*templates);  // again, as a reloaded UI scene does
    for (const Case& c : cases) {
        // Names the window in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(Core::Ui::SimpleTypeName(c.type));
        Open(c.type, layer);
        ASSERT_TRUE(Showing(c.type, layer));
        EXPECT_TRUE(c.hasView(*this));
        // The layer has to be empty again before the next row, or Showing could be judging a
        // leftover window.
        auto close = ui->CloseAll(layer);
        frames.Run(1);
        EXPECT_TRUE(ui->IsEmptyLayer(layer));
    }
    EXPECT_EQ(capture.Count(Level::Error, ""), 0u);

    Open(typeid(NoInternetWindowPresenter), layer);
    auto* label = ViewOn<NoInternetWindowView>(layer)->RetryButton()->Object().Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->GetText(), "Nochmal");
    // Changing the table alone tells nobody; the changed event does. No frame runs before the next
    // check, so the label must be rewritten during Raise.
    localization->texts["UI/RETRY"] = "Erneut";
    localization->changed.Raise();
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->GetText(), "Erneut");
    // A key the tables lack shows the template's own text.
    auto* title = ViewOn<NoInternetWindowView>(layer)->Object().Find("Content/Panel/Title");
    EXPECT_EQ(title->GetComponent<engine::ui::Text>()->GetText(), "No internet");
}

TEST_F(SystemWindowsScene, NetworkErrorButtonIgnoresTapsForOneSecondThenRestartsFromTheLoadingScene) {
    Open(ClientApi::SystemWindows::NetworkErrorWindow(), LayerType::Debug);
    auto* view = ViewOn<NetworkErrorWindowView>(LayerType::Debug);
    ASSERT_NE(view, nullptr);

    // With the frame from Open, 55 frames or about 0.92 s have passed at the click, which is still
    // inside the locked second.
    frames.RunSeconds(0.9);
    view->CloseButton()->Click();
    frames.Run(2);
    ASSERT_TRUE(Showing(ClientApi::SystemWindows::NetworkErrorWindow(), LayerType::Debug));
    EXPECT_EQ(loadingSceneBuilds, 0);

    // Two frames after the early tap and twelve more bring the total to 69, about 1.15 s, so the
    // button is live. The earlier tap must not have been stored up: nothing has been loaded yet.
    frames.RunSeconds(0.2);
    ASSERT_TRUE(view->CloseButtonLive());
    view->CloseButton()->Click();
    // The window goes during the click itself, while the scene load needs the frames that follow.
    EXPECT_TRUE(ui->IsEmptyLayer(LayerType::Debug));
    frames.Run(3);
    EXPECT_EQ(loadingSceneBuilds, 1);
    ASSERT_NE(sceneManager.GetScene("Loading"), nullptr);
    EXPECT_TRUE(sceneManager.GetScene("Loading")->IsLoaded());
}

TEST_F(SystemWindowsScene, NetworkErrorButtonWaitsAgainAfterEachActivation) {
    Open(ClientApi::SystemWindows::NetworkErrorWindow(), LayerType::Debug);
    auto* view = ViewOn<NetworkErrorWindowView>(LayerType::Debug);
    frames.RunSeconds(1.1);
    ASSERT_TRUE(view->CloseButtonLive());
    // Switching the object off must end the live state at once, and switching it on must begin a
    // new full second. The 1.1 s waited before do not count towards it.
    view->Object().SetActive(false);
    EXPECT_FALSE(view->CloseButtonLive());
    view->Object().SetActive(true);
    frames.RunSeconds(0.5);
    // Only 0.5 s have passed since reactivation, so this tap is ignored. The 3 frames and 0.6 s
    // after it make 69 frames, about 1.15 s, and the button is live again.
    view->CloseButton()->Click();
    frames.Run(3);
    EXPECT_EQ(loadingSceneBuilds, 0);
    frames.RunSeconds(0.6);
    EXPECT_TRUE(view->CloseButtonLive());
}

// The parameter is the button's name and whether pressing it should quit the game.
class QuitWindow : public SystemWindowsScene, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(QuitWindow, ButtonDecidesBetweenClosingAndQuitting) {
    const auto [button, quits] = GetParam();
    Open(QuitGameWindowType(), LayerType::Window, std::make_shared<QuitGameWindowModel>());
    auto* view = ViewOn<QuitGameWindowView>(LayerType::Window);
    ASSERT_NE(view, nullptr);
    // Any name other than "close" or "no" selects the yes button.
    engine::ui::Button* pressed = std::string(button) == "close" ? view->CloseButton()
                                  : std::string(button) == "no"  ? view->NoButton()
                                                                 : view->YesButton();
    pressed->Click();
    frames.Run(1);
    // The two outcomes exclude each other. For "no", quits is false: no quit is requested and the
    // layer is empty. For "yes", a quit is requested and the window is still there.
    EXPECT_EQ(frames.loop.IsQuitRequested(), quits);
    EXPECT_EQ(ui->IsEmptyLayer(LayerType::Window), !quits);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuitWindow,
                         ::testing::Values(std::pair{"close", false}, std::pair{"no", false}, std::pair{"yes", true}));

TEST_F(SystemWindowsScene, UpdateButtonOpensTheStorePageAndTheWindowStays) {
    Open(ClientApi::SystemWindows::UpdateRequiredWindow(), LayerType::Extra);
    auto* view = ViewOn<UpdateRequiredWindowView>(LayerType::Extra);
    ASSERT_NE(view, nullptr);
    // Two taps with no frame between them must both open the page, so this button has no lock like
    // the network-error one.
    view->UpdateButton()->Click();
    view->UpdateButton()->Click();
    frames.RunSeconds(1.0);
    EXPECT_EQ(links->Opened(), (std::vector<std::string>{"https://store.example/app", "https://store.example/app"}));
    EXPECT_TRUE(Showing(ClientApi::SystemWindows::UpdateRequiredWindow(), LayerType::Extra));

    // Once the object is inactive the button's handlers are gone.
    view->Object().SetActive(false);
    // Raises the event directly instead of calling Click, so the result depends on which handlers
    // are still connected and not on any check made by the button.
    view->UpdateButton()->onClick.Raise();
    EXPECT_EQ(links->Opened().size(), 2u);
}

TEST_F(SystemWindowsScene, UpdateButtonWithoutAStorePageLogsAndOpensNothing) {
    // Replaces the links the fixture has already loaded; the second deserialize is what makes the
    // provider take up the empty entry.
    testsupport::WriteFile(dataDir.Path() / "LinksConfiguration.json", R"({"GooglePlayStoreAppPage": ""})");
    ASSERT_TRUE(configurations->DeserializeConfigFromPersistentData("LinksConfiguration"));
    Open(ClientApi::SystemWindows::UpdateRequiredWindow(), LayerType::Extra);
    // Created after the window is open, so only messages from the tap are counted.
    engine::log::LogCapture capture;
    ViewOn<UpdateRequiredWindowView>(LayerType::Extra)->UpdateButton()->Click();
    EXPECT_EQ(capture.Count(Level::Error, "no store page"), 1u);
    EXPECT_TRUE(links->Opened().empty());
}

TEST_F(SystemWindowsScene, InGameLoadingBarFollowsTheStepsReachesOneAndClosesAfterOneHundredMilliseconds) {
    std::vector<std::string> announced;
    // The connection objects must stay in scope for the whole test to keep listening. The list is
    // declared before them and so outlives them.
    auto opened = bus->Connect<Signals::UI::WindowOpenSignal>([&](const Signals::UI::WindowOpenSignal&) { announced.push_back("open"); });
    auto closed = bus->Connect<Signals::UI::CloseWindowSignal>([&](const Signals::UI::CloseWindowSignal&) { announced.push_back("close"); });
    // The unfinished step carries 0.95 and the empty one 0.8. Until the first is finished the bar
    // is expected to rest at 0.8, although that step is listed second.
    auto held = std::make_shared<HeldStep>(0.95f);
    auto model = std::make_shared<InGameLoadingWindowModel>(
        std::vector<std::shared_ptr<Core::Loading::ILoadingStep>>{held, std::make_shared<Core::Loading::EmptyStep>(0.8f)});
    Open(typeid(InGameLoadingWindowPresenter), LayerType::Extra, model);
    auto* view = ViewOn<InGameLoadingWindowView>(LayerType::Extra);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->LoadingBar(), nullptr);

    frames.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(view->BarValue(), 0.8f);
    EXPECT_EQ(view->Object().Find("Panel/LoadingBar/ProgressText")->GetComponent<engine::ui::Text>()->GetText(), "80%");
    EXPECT_TRUE(Showing(typeid(InGameLoadingWindowPresenter), LayerType::Extra));

    // No frame separates this from the next check, so the bar must jump to 1 during the call. The
    // closing delay also counts from here.
    held->Finish();
    EXPECT_FLOAT_EQ(view->BarValue(), 1.0f);
    frames.Run(5);  // 83 ms
    ASSERT_TRUE(Showing(typeid(InGameLoadingWindowPresenter), LayerType::Extra));
    frames.Run(2);  // 117 ms
    EXPECT_TRUE(ui->IsEmptyLayer(LayerType::Extra));
    // Gives a late signal two more frames to arrive. This window must open and close without
    // announcing either on the bus.
    frames.Run(2);
    EXPECT_TRUE(announced.empty());
}

TEST_F(SystemWindowsScene, InGameLoadingWithoutStepsFillsTheBarAndCloses) {
    Open(typeid(InGameLoadingWindowPresenter), LayerType::Extra, std::make_shared<InGameLoadingWindowModel>());
    EXPECT_FLOAT_EQ(ViewOn<InGameLoadingWindowView>(LayerType::Extra)->BarValue(), 1.0f);
    // Eight frames are about 133 ms, enough to pass the 100 ms closing delay; with no steps it
    // starts as soon as the window opens.
    frames.Run(8);
    EXPECT_TRUE(ui->IsEmptyLayer(LayerType::Extra));
}

// --- the loading screen's own copies ------------------------------------------------------------

class LoadingScreenWindows : public ::testing::Test {
protected:
    // Builds the container before the decorator is injected from it. The decorator is added
    // directly to a view object, so its dependencies have to be handed over by an explicit
    // InjectMembers call.
    LoadingScreenWindows() {
        Installers::DeclareSignals(*bus);
        container.Bind<engine::SignalBus>().FromInstance(bus);
        container.Bind<engine::TweenManager>().FromInstance(Unowned(frames.tweens));
        container.Build();
        auto& root = views.CreateRoot("LoadingScreen");
        screen = &root;
        // Bare placeholders, as a screen without the real views would give.
        auto& noInternet = Placeholder(root, "NoInternetWindow");
        auto& updateRequired = Placeholder(root, "UpdateRequiredWindow");
        decorator = &root.AddComponent<Core::Loading::LoadingScreenWindowsDecorator>(noInternet, updateRequired);
        decorator->InjectMembers(container);
    }

    // Makes an object with an image and a child named Panel. That child lets a test prove that the
    // placeholder's content was replaced by the real view.
    static engine::ViewObject& Placeholder(engine::ViewObject& root, const char* name) {
        auto& object = root.CreateChild(name);
        object.AddComponent<engine::ui::Image>();
        object.CreateChild("Panel").AddComponent<engine::ui::Image>();
        return object;
    }

    // Valid only while the decorator has a no-internet view, as the pointer is dereferenced
    // directly.
    NoInternetWindowView& NoInternet() { return *decorator->NoInternetView(); }

    Frames frames;
    std::shared_ptr<engine::SignalBus> bus = std::make_shared<engine::SignalBus>();
    engine::di::Container container;
    // Declared after the container and the bus, so the decorator in this tree is destroyed before
    // the services it was given.
    engine::ViewTree views{"Loading"};
    engine::ViewObject* screen = nullptr;
    Core::Loading::LoadingScreenWindowsDecorator* decorator = nullptr;
};

TEST_F(LoadingScreenWindows, NoInternetViewFollowsTheNetworkDuringLoadingWithoutAnyTap) {
    ASSERT_NE(decorator->NoInternetView(), nullptr);
    ASSERT_NE(decorator->UpdateRequiredView(), nullptr);
    EXPECT_FALSE(decorator->NoInternetVisible());
    // The placeholder's own pieces gave way to the real view.
    EXPECT_EQ(screen->Find("NoInternetWindow/Panel"), nullptr);
    EXPECT_NE(screen->Find("NoInternetWindow/Content/Panel/RetryButton"), nullptr);

    std::function<void(bool)> answer;
    // The probe keeps its callback instead of answering, so the test chooses when the network
    // replies and with what. The time source always returns 0.
    Core::Services::NetworkStatus network([&](double, std::function<void(bool)> done) { answer = std::move(done); },
                                          [] { return std::optional<int>{}; }, [] { return 0.0; });
    // This step is never finished, which keeps the controller in the middle of loading throughout
    // the loop.
    auto held = std::make_shared<HeldStep>(0.5f);
    Core::Loading::LoadingController controller({held}, decorator, &network);
    controller.Initialize();
    controller.Run();

    // Going offline and online twice shows that the view can return after it was hidden, with no
    // button pressed in between.
    for (bool online : {false, true, false, true}) {
        network.CheckNetworkReachability();
        ASSERT_TRUE(answer);
        answer(online);
        frames.Run(1);
        EXPECT_EQ(decorator->NoInternetVisible(), !online) << online;
    }
    EXPECT_EQ(controller.CurrentStep(), held.get());  // the overlay only informs
    controller.Dispose();
}

TEST_F(LoadingScreenWindows, RetryIsIgnoredWhileTheSpinnerShowsAndTheViewStaysUntilTheNetworkReturns) {
    decorator->SetNoInternetWindowVisibility(true);
    frames.Run(1);
    ASSERT_TRUE(decorator->NoInternetVisible());
    NoInternet().RetryButton()->Click();
    EXPECT_TRUE(NoInternet().SpinnerShowing());
    frames.RunSeconds(3.0);
    // Had this tap restarted the sequence, only 3.3 s of it would have run at the next check. The
    // spinner must be gone there because 6.3 s have passed since the first tap.
    NoInternet().RetryButton()->Click();  // ignored: the first sequence goes on
    frames.RunSeconds(3.3);               // 6.3 s after the first tap
    EXPECT_FALSE(NoInternet().SpinnerShowing());
    EXPECT_FLOAT_EQ(NoInternet().ContentAlpha(), 1.0f);
    EXPECT_TRUE(decorator->NoInternetVisible());

    NoInternet().RetryButton()->Click();  // after the sequence a tap retries again
    // After 42 frames the content has faded out completely while the spinner is shown, so the hide
    // below interrupts a sequence halfway.
    frames.RunSeconds(0.7);
    EXPECT_TRUE(NoInternet().SpinnerShowing());
    EXPECT_FLOAT_EQ(NoInternet().ContentAlpha(), 0.0f);

    decorator->SetNoInternetWindowVisibility(false);
    frames.Run(1);
    EXPECT_FALSE(decorator->NoInternetVisible());
    decorator->SetNoInternetWindowVisibility(true);  // every opening starts from the reset view
    frames.Run(1);
    EXPECT_FALSE(NoInternet().SpinnerShowing());
    EXPECT_FLOAT_EQ(NoInternet().ContentAlpha(), 1.0f);
}

TEST_F(LoadingScreenWindows, UpdateRequiredRequestShowsTheScreensOwnCopyOnlyWhileEnabled) {
    // The two signals differ only in the window type, so that alone decides whether the decorator
    // reacts.
    Signals::UI::ShowWindowSignal other{ClientApi::SystemWindows::NetworkErrorWindow(), LayerType::Extra, nullptr, false};
    Signals::UI::ShowWindowSignal update{ClientApi::SystemWindows::UpdateRequiredWindow(), LayerType::Extra, nullptr, false};

    decorator->SetEnabled(false);
    bus->Fire(update);
    frames.Run(1);
    EXPECT_FALSE(decorator->UpdateRequiredVisible());

    // The request fired while disabled must not be replayed now: the next check still expects the
    // screen to be hidden.
    decorator->SetEnabled(true);
    bus->Fire(other);
    frames.Run(1);
    EXPECT_FALSE(decorator->UpdateRequiredVisible());
    EXPECT_FALSE(decorator->NoInternetVisible());
    bus->Fire(update);
    frames.Run(1);
    EXPECT_TRUE(decorator->UpdateRequiredVisible());
}

}  // namespace
