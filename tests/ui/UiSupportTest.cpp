/*
 * Tests the parts around the window manager one at a time: the table from presenter type to
 * template path, the installer's refusal to bind without its configurations, the button click
 * dispatcher, the root view with its camera and hints, and the base for handlers that show a
 * window on a signal. Where a scene is needed it comes from UiScene. Several tests read captured
 * log messages, so the wording of those messages is part of what is checked.
 */
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/handlers/WindowShowSignalHandler.hpp"
#include "ui/views/UICameraUtility.hpp"
#include "ui/views/ViewContainer.hpp"
#include "UiTestSupport.hpp"

namespace {

using namespace uitest;
using engine::log::Level;

// Named as a row of the table, in a namespace of its own.
namespace feature {
class SettingsWindowPresenter {};
// Template arguments do not take part in the lookup either: HudPresenter<int> finds the row
// HudPresenter.
template <typename T>
class HudPresenter {};
}  // namespace feature

TEST(ViewConfiguration, FindsRowsByClassNameAndLogsTypesItLacks) {
    engine::TemplateRegistry templates;
    UI::ViewConfiguration table(templates);
    // Adding or removing a row of the table means changing this number too.
    EXPECT_EQ(table.Rows().size(), 29u);
    EXPECT_EQ(table.GetPath(typeid(feature::SettingsWindowPresenter)), "Prefabs/Windows/Settings/SettingsWindow");
    EXPECT_EQ(table.GetPath(typeid(feature::HudPresenter<int>)), "Prefabs/UI/HudView");
    EXPECT_EQ(table.Rows().at("ItemPromoOfferWindowPresenter"), "Prefabs/Windows/Offers/ItemPromoOfferWindow");

    engine::log::LogCapture capture;
    EXPECT_EQ(table.GetPath(typeid(A)), std::nullopt);
    EXPECT_EQ(table.GetPrefab(typeid(A)), nullptr);
    // GetPath and GetPrefab each log the miss once, which makes two. The logged name keeps the
    // namespace but drops the template argument, so A appears as uitest::WindowPresenter.
    EXPECT_EQ(capture.Count(Level::Info, "Could not found view path for uitest::WindowPresenter"), 2);
    EXPECT_EQ(capture.Count(Level::Error), 0);  // nothing was looked up

    // A row whose template is not registered yet: the registry's error, no template.
    EXPECT_EQ(table.GetPrefab(typeid(feature::SettingsWindowPresenter)), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "Prefabs/Windows/Settings/SettingsWindow"), 1);
    // A failed lookup is not remembered: once the template is registered, the same call finds it.
    templates.Register("Prefabs/Windows/Settings/SettingsWindow", [](engine::ViewObject&) {});
    EXPECT_NE(table.GetPrefab(typeid(feature::SettingsWindowPresenter)), nullptr);

    // SetPath also adds a type that had no row. UiScene relies on this to give its test presenters
    // a template.
    table.SetPath(typeid(A), "Somewhere/Else");
    EXPECT_EQ(table.GetPath(typeid(A)), "Somewhere/Else");
}

// The first round binds neither configuration and must complain about IViewManagerConfiguration.
// The second binds that one and must complain about IViewConfiguration. Both rounds log a single
// error and leave no manager to resolve, while Build itself still succeeds.
TEST(UiCoreInstaller, BindsNothingWithoutItsConfigurations) {
    for (bool withManagerConfiguration : {false, true}) {
        SCOPED_TRACE(withManagerConfiguration);
        engine::log::LogCapture capture;
        engine::di::Container container;
        engine::ViewTree views;
        if (withManagerConfiguration) {
            container.Bind<Core::Ui::Configurations::IViewManagerConfiguration>().FromInstance(
                std::make_shared<Core::Ui::Configurations::ViewManagerConfiguration>(nullptr, nullptr, nullptr));
        }
        Installers::InstallUiCore(container, views);
        container.Build();
        EXPECT_EQ(container.TryResolve<Core::Ui::Manager::IUiManager>(), nullptr);
        EXPECT_EQ(capture.Count(Level::Error, withManagerConfiguration
                                                  ? "Could not find binding for IViewConfiguration."
                                                  : "Could not find binding for IViewManagerConfiguration."),
                  1);
    }
}

TEST(ClickSignalDispatcher, AWiredButtonFiresButtonClickSignalWithTheInjectedBus) {
    UiScene scene;
    scene.templates->Register("Test/Button", [](engine::ViewObject& root) {
        auto& button = root.AddComponent<engine::ui::Button>();
        UI::ClickSignalDispatcher::WireTo(button);
    });
    int clicks = 0;
    auto connection = scene.bus->Connect<Signals::UI::ButtonClickSignal>([&] { ++clicks; });
    // Instantiating through the container is what gives the dispatcher its bus. The loose object
    // further down is created directly in the view tree, so its dispatcher has none: it logs an
    // error and the click count stays at 1.
    auto* object = Core::Ui::Factories::InstantiateInjected(scene.container, *scene.templates->Find("Test/Button"),
                                                           nullptr, scene.views);
    ASSERT_NE(object, nullptr);
    object->GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(clicks, 1);

    engine::log::LogCapture capture;
    engine::ViewObject& loose = scene.views.CreateRoot("Loose");
    loose.AddComponent<UI::ClickSignalDispatcher>().DispatchSignal();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(capture.Count(Level::Error, "ClickSignalDispatcher: no signal bus"), 1);
}

// A UI camera that scales by two, to see the conversions pass through.
class DoublingCamera final : public UI::ViewContainer::IUiCamera {
public:
    // Only x and y change, z passes through: {1, 2, 3} becomes {2, 4, 3}, and in the other
    // direction {4, 8, 10} becomes {2, 4, 10}.
    engine::Vector3 WorldToScreenPoint(engine::Vector3 p) const override { return {p.x * 2, p.y * 2, p.z}; }
    engine::Vector3 ScreenToWorldPoint(engine::Vector3 p) const override { return {p.x / 2, p.y / 2, p.z}; }
};

TEST(ViewContainer, RegistersInTheProxyAndRaisesItsHintsAboveTheWaitingScreen) {
    UiScene scene;
    auto proxy = std::make_shared<UI::ViewContainer::ViewContainerProxy>();
    // A container of its own with a fresh proxy, so the root built here registers its camera there
    // and not in the proxy of the scene. The presenter and view factories are still borrowed from
    // the scene.
    engine::di::Container child;
    child.Bind<UI::ViewContainer::ViewContainerProxy>().FromInstance(proxy);
    child.Build();
    scene.templates->Register("Test/Root", [](engine::ViewObject& root) {
        auto& container = root.AddComponent<UI::ViewContainer::ViewContainer>();
        container._uiCamera = std::make_shared<DoublingCamera>();
        container._hintTransforms.push_back(root.CreateChild("Hint").Handle());
    });
    auto configuration = std::make_shared<Core::Ui::Configurations::ViewManagerConfiguration>(
        scene.templates->Find("Test/Root"), scene.templates->Find(Installers::kViewLayerTemplate),
        scene.templates->Find(Installers::kWaitingScreenTemplate));
    auto viewManagerFactory =
        std::make_shared<Core::Ui::Factories::ContainerViewManagerFactory>(child, *configuration, scene.views);
    Core::Ui::Manager::UiManager manager(scene.container.Resolve<Core::Ui::Factories::IPresenterFactory>(),
                                         viewManagerFactory,
                                         scene.container.Resolve<Core::Ui::Factories::IViewFactory>());
    manager.Initialize();
    engine::ViewObject* root = manager.ViewContainer();
    ASSERT_NE(root, nullptr);
    // Right after Initialize the hint is still the first child, where the template put it. It
    // moves to the end, just behind the waiting screen, only once a frame has run.
    EXPECT_EQ(root->GetChild(0).Name(), "Hint");
    scene.Frames(1);
    EXPECT_EQ(root->GetChild(root->ChildCount() - 1).Name(), "Hint");
    EXPECT_EQ(root->GetChild(root->ChildCount() - 2).Name(), "LoadingScreen");

    UI::CameraUtility::UICameraUtility utility(*proxy);
    EXPECT_FLOAT_EQ(utility.UIWorldPositionToScreen({1, 2, 3}).y, 4.0f);
    EXPECT_FLOAT_EQ(utility.ScreenToWorldPointUI({4, 8, 10}).x, 2.0f);
    EXPECT_FLOAT_EQ(utility.ScreenToWorldPointUI({4, 8, 10}).z, 10.0f);

    // Once the root is gone the proxy offers no camera, and the utility says so.
    root->Destroy();
    // The frame flushes destroyed views in its Render phase, after which the proxy must stop
    // handing out the camera.
    scene.Frames(1);
    EXPECT_EQ(proxy->UICamera(), nullptr);
    engine::log::LogCapture capture;
    // Without a camera the point comes back unchanged: x stays 1, where the doubling camera would
    // have given 2.
    EXPECT_FLOAT_EQ(utility.UIWorldPositionToScreen({1, 2, 3}).x, 1.0f);
    EXPECT_EQ(capture.Count(Level::Error, "UICameraUtility: there is no UI camera"), 1);
}

// Counts the calls to ShowWindow. Despite its name it reacts to ShopWindowOpenedSignal, the
// template argument of its base.
class ShowsOnNewLevel final : public UI::Windows::WindowShowSignalHandler<Signals::UI::ShopWindowOpenedSignal> {
public:
    using WindowShowSignalHandler::WindowShowSignalHandler;
    int shown = 0;

protected:
    void ShowWindow(const Signals::UI::ShopWindowOpenedSignal&) override { ++shown; }
};

TEST(WindowShowSignalHandler, ShowsForItsSignalUntilDisposed) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    // Construction alone subscribes, with no separate Initialize call, so the signals must already
    // be declared on the bus.
    ShowsOnNewLevel handler(bus);
    bus.Fire(Signals::UI::ShopWindowOpenedSignal{});
    handler.Dispose();
    bus.Fire(Signals::UI::ShopWindowOpenedSignal{});
    EXPECT_EQ(handler.shown, 1);
    EXPECT_FALSE(handler.IsSubscribed());
}

}  // namespace
