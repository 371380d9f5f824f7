/*
 * Checks how UISignalsHandler turns signals into window calls, map highlights and shop openings.
 * The first group fires signals on a bus and reads what the handler asked of a recording manager,
 * an item search answered from a table and a captured highlight signal. The second puts the
 * handler in front of the window manager of UiScene and follows the back key from popup to window
 * to quit request. The last test wires everything through InstallUiManager and expects a fired
 * signal to open a window with no handler created by hand.
 */
#include "app/signals/AppSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "data/config/ConfigSource.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "support/TestSupport.hpp"
#include "ui/handlers/UISignalsHandler.hpp"
#include "ui/handlers/WindowRequests.hpp"
#include "ui/views/UICameraUtility.hpp"
#include "UiTestSupport.hpp"

#include <optional>

namespace {

using namespace uitest;
using Models::CurrencyType;
using Shop::ShopTab;

// Answers the chain search from a table: design id -> runtime ids on the field.
class FakeItems final : public Game::Map::IItemsModelsCollection {
public:
    std::map<std::string, std::vector<std::string>> chains;
    // Written before the lookup, so a search that finds nothing is recorded too. It is mutable
    // because the search method is const.
    mutable std::vector<std::string> searched;

    void FindItemsOrProgression(std::string_view itemDesignId, std::vector<std::string>& foundItems,
                                bool includeLowerLevel, int maxNumber) const override {
        searched.emplace_back(itemDesignId);
        EXPECT_FALSE(includeLowerLevel);
        EXPECT_EQ(maxNumber, 1);
        const auto it = chains.find(std::string(itemDesignId));
        // Hands back just the first id of the chain, in keeping with maxNumber 1: a chain of
        // runtime-7 and runtime-8 yields runtime-7. An unknown or empty chain leaves foundItems as
        // it was.
        if (it != chains.end() && !it->second.empty()) foundItems.push_back(it->second.front());
    }
    void AddMapItem(ItemPtr, const Game::Map::CellCoordinates&) override {}
    ItemPtr GetItemModel(std::string_view) const override { return nullptr; }
    void RemoveItemModel(std::string_view) override {}
    std::vector<ItemPtr> FindPlayableItemsWithDesignModelId(std::string_view) const override { return {}; }
    void FindItemsOrProgressionInGenerators(std::string_view, std::vector<std::string>&) const override {}
    void GetAllUniqueDesignIds(std::vector<std::string>&) const override {}
    int GetLevelByDesignId(std::string_view) const override { return -1; }
    const std::vector<ItemPtr>& Items() const override { return items_; }

private:
    std::vector<ItemPtr> items_;
};

// Records the calls; CloseTop answers from `closes` per layer (false when empty).
class FakeUiManager final : public Core::Ui::Manager::IUiManager {
public:
    // The type stays void for CloseTop, which names a layer but no window. The model is the very
    // pointer passed in, so tests can compare identity.
    struct Call {
        std::string what;
        std::type_index type = typeid(void);
        LayerType layer = LayerType::None;
        ModelPtr model;
    };
    std::vector<Call> calls;
    std::map<LayerType, bool> closes;

    void Initialize() override {}
    engine::Task<void> OpenImmediate(std::type_index type, LayerType layer, ModelPtr model) override {
        calls.push_back({"OpenImmediate", type, layer, std::move(model)});
        return engine::CompletedTask();
    }
    engine::Task<void> Open(std::type_index type, LayerType layer, ModelPtr model) override {
        calls.push_back({"Open", type, layer, std::move(model)});
        return engine::CompletedTask();
    }
    engine::Task<bool> CloseTop(LayerType layer) override {
        calls.push_back({"CloseTop", typeid(void), layer, nullptr});
        // operator[] adds a false entry for a layer that was not set up, so by default the caller
        // hears that nothing was closed.
        return engine::FromResult(closes[layer]);
    }
    engine::Task<void> CloseAll(LayerType) override { return engine::CompletedTask(); }
    engine::Task<bool> CloseTop() override { return engine::FromResult(false); }
    engine::Task<void> CloseAll() override { return engine::CompletedTask(); }
    engine::Task<bool> Close(std::type_index) override { return engine::FromResult(false); }
    bool IsEmptyLayer(LayerType) const override { return true; }
};

// The handler among fakes, already listening when a test body starts. Members are destroyed in
// reverse order, so the highlight connection and the handler go before the bus, the fakes and the
// configurations.
class HandlerFixture : public ::testing::Test {
protected:
    // The order matters: signals are declared before anyone connects, and the config file is
    // written and deserialized before the handler is built, so the three searchable item ids are
    // available from its first signal on.
    HandlerFixture() : source(dataDir.Path()), configurations(source, dataDir.Path(), nullptr, 0.0) {
        Installers::DeclareSignals(bus);
        testsupport::WriteFile(dataDir.Path() / "ItemTypesData.json",
                               R"({"ItemTypes": [], "MinSearchableEnergyItemId": "energy_1",
                                   "MinSearchableSoftCurrencyItemId": "coins_1",
                                   "MinSearchableHardCurrencyItemId": "gems_1"})");
        EXPECT_TRUE(configurations.DeserializeConfigFromPersistentData("ItemTypesData"));
        handler.emplace(ui, bus, configurations, items, tutorials);
        handler->Initialize();
        highlights = bus.Connect<Signals::Quests::HighlightMapItemSignal>(
            [this](const Signals::Quests::HighlightMapItemSignal& s) { highlighted.push_back(s); });
    }

    // Looks for the first recorded Open of the shop window and returns its start tab. No such call
    // gives nullopt, and OpenImmediate does not count. A model of the wrong type fails the test
    // and gives ShopTab::None, which keeps it distinct from a shop that was not opened.
    std::optional<ShopTab> ShopOpenedOn() const {
        for (const auto& call : ui.calls) {
            if (call.what == "Open" && call.type == Shop::ShopWindowType()) {
                EXPECT_EQ(call.layer, LayerType::Window);
                auto model = std::dynamic_pointer_cast<Shop::ShopWindowModel>(call.model);
                EXPECT_NE(model, nullptr);
                return model ? model->StartTab : ShopTab::None;
            }
        }
        return std::nullopt;
    }

    testsupport::TempDir dataDir;
    ConfigsData::FolderConfigSource source;
    ConfigsData::ConfigurationProvider configurations;
    engine::SignalBus bus;
    FakeUiManager ui;
    FakeItems items;
    Models::TutorialDataModel tutorials;
    // Optional so that construction can wait for the constructor body, after ItemTypesData is
    // loaded.
    std::optional<UI::UISignalsHandler> handler;
    std::vector<Signals::Quests::HighlightMapItemSignal> highlighted;
    engine::ScopedConnection highlights;
};

TEST_F(HandlerFixture, ShowWindowSignalOpensAsItAsks) {
    auto model = Model("m");
    // The last field picks the call: false leads to Open, true to OpenImmediate. Type, layer and
    // model must pass through unchanged.
    bus.Fire(Signals::UI::ShowWindowSignal{typeid(A), LayerType::Popup, model, false});
    bus.Fire(Signals::UI::ShowWindowSignal{typeid(B), LayerType::Window, nullptr, true});
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].what, "Open");
    EXPECT_EQ(ui.calls[0].type, std::type_index(typeid(A)));
    EXPECT_EQ(ui.calls[0].layer, LayerType::Popup);
    EXPECT_EQ(ui.calls[0].model, model);
    EXPECT_EQ(ui.calls[1].what, "OpenImmediate");
    EXPECT_EQ(ui.calls[1].layer, LayerType::Window);
}

// An item on the field wins whatever the tutorial state: it is highlighted and the shop stays
// shut. With no item the tutorial decides: once EnergyBonus is complete the shop opens on the
// Energy tab, before that nothing happens at all.
TEST_F(HandlerFixture, LackOfEnergyPointsAtTheFieldItemOrOpensTheShopOnlyAfterTheEnergyTutorial) {
    struct Case {
        const char* name;
        bool itemOnField;
        bool tutorialDone;
        bool highlights;
        std::optional<ShopTab> shop;
    };
    const Case cases[] = {
        {"item, tutorial pending", true, false, true, std::nullopt},
        {"item, tutorial done", true, true, true, std::nullopt},
        {"no item, tutorial pending", false, false, false, std::nullopt},
        {"no item, tutorial done", false, true, false, ShopTab::Energy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the rows, so what the previous row left must be wiped. Without
        // the tutorial reset, for example, the completion from the second row would open the shop
        // in the third, which expects nothing.
        ui.calls.clear();
        highlighted.clear();
        items.chains.clear();
        tutorials.Reset();
        if (c.itemOnField) items.chains["energy_1"] = {"runtime-7", "runtime-8"};
        if (c.tutorialDone) tutorials.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::EnergyBonus);
        bus.Fire(Signals::UI::NotEnoughEnergySignal{"item", 5});
        // ASSERT rather than EXPECT, because highlighted[0] is read next and would be out of
        // bounds if no signal had arrived.
        ASSERT_EQ(highlighted.size(), c.highlights ? 1u : 0u);
        if (c.highlights) {
            EXPECT_EQ(highlighted[0].ItemRuntimeId, "runtime-7");
            EXPECT_EQ(highlighted[0].WhereToShow, Guidance::PointerArrow::PointerArrowPosition::Top);
            EXPECT_TRUE(highlighted[0].MoveCamera);
            EXPECT_FLOAT_EQ(highlighted[0].HighlightDuration, 3.0f);
        }
        EXPECT_EQ(ShopOpenedOn(), c.shop);
    }
    // The search list is not cleared between rows, so front() is the search made in the first row.
    EXPECT_EQ(items.searched.front(), "energy_1");
}

// The tutorial is never completed here, yet the shop still opens when the item is absent, unlike
// the energy case. Location and Ads expect no highlight and no shop.
TEST_F(HandlerFixture, LackOfCurrencyPointsAtItsItemOrOpensItsShopTabWhateverTheTutorial) {
    struct Case {
        CurrencyType currency;
        const char* searchedId;
        bool itemOnField;
        bool highlights;
        std::optional<ShopTab> shop;
    };
    const Case cases[] = {
        {CurrencyType::Soft, "coins_1", true, true, std::nullopt},
        {CurrencyType::Soft, "coins_1", false, false, ShopTab::SoftCurrency},
        {CurrencyType::Hard, "gems_1", true, true, std::nullopt},
        {CurrencyType::Hard, "gems_1", false, false, ShopTab::HardCurrency},
        {CurrencyType::Location, "", false, false, std::nullopt},
        {CurrencyType::Ads, "", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.currency));
        ui.calls.clear();
        highlighted.clear();
        items.searched.clear();
        items.chains.clear();
        if (c.itemOnField) items.chains[c.searchedId] = {"runtime-1"};
        Signals::UI::NotEnoughCurrencySignal signal;
        signal.CurrencyType = c.currency;
        bus.Fire(signal);
        // The whole list is compared, so a second search would fail as well. A searchedId of zero
        // length stands for a currency that must not trigger a search.
        EXPECT_EQ(items.searched, *c.searchedId ? std::vector<std::string>{c.searchedId} : std::vector<std::string>{});
        EXPECT_EQ(highlighted.size(), c.highlights ? 1u : 0u);
        EXPECT_EQ(ShopOpenedOn(), c.shop);
    }
}

TEST_F(HandlerFixture, DisposeStopsListening) {
    // The fixture has already initialized the handler, so an empty call list shows that Dispose
    // ended its listening, both for window requests and for the exit button.
    handler->Dispose();
    bus.Fire(Signals::UI::ShowWindowSignal{typeid(A), LayerType::Window, nullptr, false});
    bus.Fire(Signals::ExitButtonPressSignal{});
    EXPECT_TRUE(ui.calls.empty());
}

// The back key against the real window manager.
class BackKey : public ::testing::Test {
protected:
    // The scene is declared first, so its bus and manager exist when the handler is built from
    // them. No config file is loaded: closing windows works without the item ids.
    BackKey() : source(dataDir.Path()), configurations(source, dataDir.Path(), nullptr, 0.0),
                handler(*scene.ui, *scene.bus, configurations, items, tutorials) {
        handler.Initialize();
        quits = scene.bus->Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& s) {
            // The signals that a test fires to open its own windows arrive here too and are passed
            // over by their type.
            if (s.WindowType == UI::Windows::QuitGameWindowType()) {
                EXPECT_EQ(s.LayerType, LayerType::Window);
                EXPECT_FALSE(s.OpenImmediate);
                EXPECT_NE(std::dynamic_pointer_cast<UI::Windows::QuitGameWindowModel>(s.WindowModel), nullptr);
                ++quitRequests;
            }
        });
    }
    void Back() { scene.bus->Fire(Signals::ExitButtonPressSignal{}); }

    UiScene scene;
    testsupport::TempDir dataDir;
    ConfigsData::FolderConfigSource source;
    ConfigsData::ConfigurationProvider configurations;
    FakeItems items;
    Models::TutorialDataModel tutorials;
    UI::UISignalsHandler handler;
    engine::ScopedConnection quits;
    int quitRequests = 0;
};

// Each press closes one thing. The first takes popup C, the second B, which brings A back from the
// stack with its model, and the third A. Only the fourth, with both layers empty, asks for the
// quit window, so quitRequests must still be 0 after three presses.
TEST_F(BackKey, ClosesThePopupThenTheWindowThenAsksForTheQuitWindow) {
    scene.bus->Fire(Signals::UI::ShowWindowSignal{typeid(A), LayerType::Window, Model("a"), false});
    scene.bus->Fire(Signals::UI::ShowWindowSignal{typeid(B), LayerType::Window, nullptr, true});
    scene.bus->Fire(Signals::UI::ShowWindowSignal{typeid(C), LayerType::Popup, nullptr, false});
    // State() shows the Window layer alone, so popup C is missing from it and is checked through
    // IsEmptyLayer. B was opened immediately over A, which moved to the stack.
    ASSERT_EQ(scene.State(), "B|q:|s:A(a),");

    Back();
    EXPECT_TRUE(scene.ui->IsEmptyLayer(LayerType::Popup));
    EXPECT_EQ(scene.State(), "B|q:|s:A(a),");
    Back();  // the pushed-aside window comes back
    EXPECT_EQ(scene.State(), "A(a)|q:|s:");
    Back();
    EXPECT_EQ(scene.State(), "|q:|s:");
    EXPECT_EQ(quitRequests, 0);

    // Created just before the fourth press, so the error counted below belongs to that press.
    engine::log::LogCapture capture;
    Back();
    EXPECT_EQ(quitRequests, 1);
    // The quit window's template is not registered here: the failed open is logged, nothing opens.
    EXPECT_GE(capture.Count(engine::log::Level::Error, "QuitGameWindowPresenter"), 1);
    EXPECT_TRUE(scene.ui->IsEmptyLayer(LayerType::Window));
}

// The test never touches a handler: that the signal opens the window shows that the installer
// created one and connected it to the bound bus.
TEST(UiManagerInstaller, WiresTheUiSceneSoASignalOpensABoundWindow) {
    testsupport::TempDir dataDir;
    ConfigsData::FolderConfigSource source(dataDir.Path());
    engine::ViewTree views("Ui");
    engine::di::Container container;
    auto bus = std::make_shared<engine::SignalBus>();
    Installers::DeclareSignals(*bus);
    auto templates = std::make_shared<engine::TemplateRegistry>();
    // This is the path that the view table gives for the class name HudPresenter, so the local
    // class below gets this template without a SetPath call.
    templates->Register("Prefabs/UI/HudView", [](engine::ViewObject& root) { root.AddComponent<TestView>(); });
    container.Bind<engine::SignalBus>().FromInstance(bus);
    container.Bind<engine::TemplateRegistry>().FromInstance(templates);
    container.Bind<ConfigsData::ConfigurationProvider>().FromInstance(
        std::make_shared<ConfigsData::ConfigurationProvider>(source, dataDir.Path(), nullptr, 0.0));
    container.Bind<Game::Map::IItemsModelsCollection>().FromInstance(std::make_shared<FakeItems>());
    container.Bind<Models::TutorialDataModel>().FromInstance(std::make_shared<Models::TutorialDataModel>());

    // Found by its class name in the view table.
    class HudPresenter final : public Core::Ui::Presenters::BasePresenter<TestView> {
    public:
        using BasePresenter::BasePresenter;
    };
    Core::Ui::Factories::BindPresenter<HudPresenter>(container);
    // The presenter, the bus, the templates and the handler's other dependencies are bound ahead
    // of this call, and Resolve is used only after Build.
    Installers::InstallUiManager(container, views);
    container.Build();

    auto ui = container.Resolve<Core::Ui::Manager::UiManager>();
    // Interface and concrete type must lead to one instance, or the signal could open the window
    // on a manager other than the one examined here.
    EXPECT_EQ(container.Resolve<Core::Ui::Manager::IUiManager>().get(), ui.get());
    ASSERT_NE(ui->ViewContainer(), nullptr);
    EXPECT_NE(container.Resolve<UI::ViewContainer::ViewContainerProxy>()->UICamera(), nullptr);
    // The installed camera leaves x unscaled: 3 goes in and 3 comes out.
    EXPECT_FLOAT_EQ(container.Resolve<UI::CameraUtility::IUiCameraUtility>()->UIWorldPositionToScreen({3, 4, 0}).x, 3.0f);

    bus->Fire(Signals::UI::ShowWindowSignal{typeid(HudPresenter), LayerType::Hud, nullptr, false});
    EXPECT_FALSE(ui->IsEmptyLayer(LayerType::Hud));
    EXPECT_TRUE(ui->LayerContainer(LayerType::Hud)->GetChild(0).ActiveSelf());
    // Disposed by hand while the view tree, the bus and the resolved manager are still alive.
    container.Dispose();
}

}  // namespace
