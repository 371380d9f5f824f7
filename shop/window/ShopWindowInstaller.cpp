// The shop window's template (built in code) and the maker of its presenter.

#include "app/signals/ProgressionSignals.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/signals/SignalBus.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimerFactory.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "field/view/MapView.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/core/Log.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "shop/ads/PlacementAvailabilityService.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreService.hpp"
#include "ui/manager/SceneServices.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "shop/window/ItemPromoOfferWindow.hpp"
#include "shop/window/MarketInfoWindows.hpp"
#include "shop/window/ShopWindow.hpp"
#include "app/graphics/GraphicsProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/config/RewardConfigs.hpp"
#include "field/ItemGeneratorService.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/ViewBuilding.hpp"

namespace Shop {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;

// Only names the template in the registry; the presenter is tied to its window separately, by
// RememberPresenterName in InstallShopWindow.
constexpr const char* kShopWindowTemplate = "Prefabs/Windows/ShopWindow/ShopWindow";
const Color kDim{0.0f, 0.0f, 0.0f, 0.5f};
const Color kPanel{0.96f, 0.92f, 0.84f, 1.0f};
// The two colours are stacked rather than swapped: kTabOff is on the button's own image and kTabOn
// on its "Active" child, so showing or hiding that child is enough to change the look.
const Color kTabOn{0.36f, 0.72f, 0.36f, 1.0f};
const Color kTabOff{0.6f, 0.6f, 0.6f, 1.0f};

// Makes one tab button with both of its looks and hands back the pointers the view needs to switch
// them. The objects belong to the view tree under `parent`; the returned TabButton only refers to
// them.
ShopWindowView::TabButton Tab(ViewObject& parent, const char* name, ShopTab tab, engine::Vector2 position,
                              engine::Vector2 size, const char* key) {
    ShopWindowView::TabButton out;
    out.tab = tab;
    out.button = &ButtonChild(parent, name, position, size, {}, "Sprites/UI/Button_Gray");
    out.button->Object().GetComponent<engine::ui::Image>()->color = kTabOff;
    // As large as the button, so it covers the grey look completely. The label is made after it,
    // which keeps the text above either look.
    ViewObject& active = Child(out.button->Object(), "Active", {}, size);
    Panel(active, kTabOn, "Sprites/UI/Button_Green");
    // The text box is inset by 8 and 6 units: a main tab of 156 x 60 gets a label of 148 x 54, a
    // market sub-button of 170 x 52 one of 162 x 46.
    Label(out.button->Object(), "Label", {}, {size.x - 8.0f, size.y - 6.0f}, key, true, 24.0f);
    out.activeLook = &active;
    return out;
}

// Builds the window as four layers under the root, each made later lying over the earlier ones:
// background, panel, tutorial shadow, waiting screen. Their order of creation is therefore part of
// the behaviour. The view's pointers are all filled here, so a new member of ShopWindowView that
// points into the tree needs its object made here too.
void BuildShopWindow(ViewObject& root) {
    FullSize(root);
    ViewObject& background = Child(root, "Background", {}, {});
    FullSize(background);
    Panel(background, kDim);
    background.AddComponent<engine::ui::Button>();  // takes the touches behind the window
    // The dim on a plain child (an image that shares its object with a button does not show it).
    ViewObject& tint = Child(background, "Tint", {}, {});
    FullSize(tint);
    Panel(tint, kDim);
    // Positions inside the panel count from its centre, with y upwards, so its top edge is at
    // size.y / 2 = 530 and its sides are at -340 and 340.
    const engine::Vector2 size{680.0f, 1060.0f};
    ViewObject& panel = Child(root, "Panel", {0.0f, -20.0f}, size);
    Panel(panel, kPanel, "Sprites/UI/Window_Panel");
    // The title gives up 140 units of width for the close button: it spans -270 to 270, and the
    // button, 56 wide around x = 300, starts at 272.
    Label(panel, "Title", {0.0f, size.y / 2.0f - 45.0f}, {size.x - 140.0f, 60.0f}, "TXT_SHOP_TITLE", true, 40.0f);
    auto& view = root.AddComponent<ShopWindowView>();
    view.closeButton = &ButtonChild(panel, "CloseButton", {size.x / 2.0f - 40.0f, size.y / 2.0f - 40.0f},
                                    {56.0f, 56.0f}, {}, "Sprites/UI/Close");

    ViewObject& tabs = Child(panel, "Tabs", {0.0f, size.y / 2.0f - 120.0f}, {size.x - 20.0f, 64.0f});
    // Centres 164 apart with tabs 156 wide leave gaps of 8. The outer edges are at -324 and 324,
    // just inside the row's 660 units, so a fifth tab needs narrower ones.
    const engine::Vector2 tabSize{156.0f, 60.0f};
    view.tabs.push_back(Tab(tabs, "EnergyTab", ShopTab::Energy, {-246.0f, 0.0f}, tabSize, "TXT_SHOP_TAB_ENERGY"));
    view.tabs.push_back(Tab(tabs, "SoftTab", ShopTab::SoftCurrency, {-82.0f, 0.0f}, tabSize, "TXT_SHOP_TAB_COINS"));
    view.tabs.push_back(Tab(tabs, "HardTab", ShopTab::HardCurrency, {82.0f, 0.0f}, tabSize, "TXT_SHOP_TAB_GEMS"));
    // The market's top tab carries the same ShopTab as the specials sub-button below.
    // MarketBuildings has no top tab of its own, so lighting the right looks for it takes more
    // than comparing values in `tabs`.
    view.tabs.push_back(Tab(tabs, "MarketTab", ShopTab::MarketSpecial, {246.0f, 0.0f}, tabSize, "TXT_SHOP_TAB_MARKET"));

    // The sub-buttons, reset time and reset button share this parent so that they can be shown or
    // hidden as one. The bar covers y from 303 to 367, between the tabs (down to 378) and the
    // packs (up from 270).
    ViewObject& market = Child(panel, "MarketBar", {0.0f, size.y / 2.0f - 195.0f}, {size.x - 20.0f, 64.0f});
    const engine::Vector2 subSize{170.0f, 52.0f};
    view.marketTabs.push_back(
        Tab(market, "SpecialsTab", ShopTab::MarketSpecial, {-235.0f, 0.0f}, subSize, "TXT_SHOP_MARKET_SPECIALS"));
    view.marketTabs.push_back(
        Tab(market, "BuildingsTab", ShopTab::MarketBuildings, {-55.0f, 0.0f}, subSize, "TXT_SHOP_MARKET_BUILDINGS"));
    // Starts empty because the presenter writes the running countdown into it. It fits exactly
    // between its neighbours: the buildings button ends at x = 30, this text runs from 30 to 150,
    // and the reset button begins at 155.
    view.resetTimeText = &Label(market, "ResetTime", {90.0f, 0.0f}, {120.0f, 50.0f}, "", false, 22.0f);
    view.resetButton = &ButtonChild(market, "ResetButton", {230.0f, 0.0f}, {150.0f, 52.0f}, {}, "Sprites/UI/Button_Blue");
    Label(view.resetButton->Object(), "Caption", {-25.0f, 0.0f}, {90.0f, 46.0f}, "TXT_SHOP_MARKET_RESET", true, 20.0f);
    // The caption covers -70 to 20 inside the button and the price 20 to 70, so they meet without
    // overlapping. A longer price needs room taken from the caption.
    view.resetPriceText = &Label(view.resetButton->Object(), "Price", {45.0f, 0.0f}, {50.0f, 46.0f}, "", false, 22.0f);
    view.marketBar = &market;

    // The grid places the cards, so pack views are simply added under this object without
    // positions. Three columns take 3 x 190 + 2 x 20 = 610 of the 640 units of width, and three
    // rows take 3 x 230 + 2 x 20 = 730 of the 760 units of height: nine cards fit.
    ViewObject& packs = Child(panel, "Packs", {0.0f, -110.0f}, {size.x - 40.0f, 760.0f});
    auto& layout = packs.AddComponent<engine::ui::GridLayoutGroup>();
    layout.cellSize = {190.0f, 230.0f};
    layout.spacing = {20.0f, 20.0f};
    layout.constraint = engine::ui::Constraint::FixedColumnCount;
    layout.constraintCount = 3;
    layout.childAlignment = engine::ui::ChildAlignment::UpperCenter;
    view.packsParent = &packs;

    // The tutorials' shadow over the window; the packs they point at are drawn above it.
    ViewObject& shadow = Child(root, "TutorialShadow", {}, {});
    FullSize(shadow);
    Panel(shadow, {0.0f, 0.0f, 0.0f, 0.6f});
    // Hidden from the start, since it is needed only while a tutorial runs; the presenter switches
    // it on.
    shadow.SetActive(false);
    view.tutorialShadow = &shadow;

    // Made last so that it lies over the panel and the tutorial shadow. While it is active, its
    // full-size button keeps touches from the tabs, the packs and the close button alike.
    ViewObject& waiting = Child(root, "WaitingScreen", {}, {});
    FullSize(waiting);
    Panel(waiting, {0.0f, 0.0f, 0.0f, 0.3f});
    waiting.AddComponent<engine::ui::Button>();  // holds the touches while a purchase runs
    Label(waiting, "Text", {}, {300.0f, 60.0f}, "...", false, 40.0f);
    waiting.SetActive(false);
    view.waitingScreen = &waiting;
    // The interface drone of a bought market pack hangs from the top left corner, clear of the
    // title, the tabs and the packs.
    view.droneParent = &Child(panel, "Drone", {-270.0f, size.y / 2.0f - 5.0f}, {120.0f, 80.0f});
}

// Looks up a service that may not be bound in this container. A missing one comes back as null
// instead of stopping the window from being made, so whoever uses the result has to test it first.
template <typename T>
std::shared_ptr<T> Optional(engine::di::Container& c) {
    return c.TryResolve<T>();
}

// What the chest of a market pack's reward may give now: the pack's reward (its RewardId) whose
// first item is a map item naming a chest with generation rules; the chest's entries that the
// player's generators give now, grouped by item type. None for anything else.
std::function<std::shared_ptr<MarketChestInfoWindowModel>(const std::string&)> ChestInfo(engine::di::Container& c) {
    auto titleData = Optional<TitleData::TitleDataProvider>(c);
    auto configs = Optional<ConfigsData::ConfigurationProvider>(c);
    auto provider = Optional<Services::Store::IStoreDataProvider>(c);
    std::shared_ptr<engine::SceneManager> scenes = Optional<engine::SceneManager>(c);
    // Gives back an empty std::function, not one that answers null. Calling it would throw
    // std::bad_function_call, so callers must test the function itself before using it.
    if (!titleData || !configs || !provider) return {};
    auto rewards = std::make_shared<Services::Rewards::RewardDataProvider>(*titleData);
    // Nothing is worked out in advance: each call reads the pack, its reward and the generators
    // again, so the answer follows the current store and the player's progress. The captured
    // pointers keep the configuration objects alive as long as the function exists.
    return [titleData, configs, provider, scenes, rewards](const std::string& packId) -> std::shared_ptr<MarketChestInfoWindowModel> {
        const auto pack = provider->GetPackData(packId);
        const auto* reward = pack ? rewards->GetRewardData(pack->RewardId) : nullptr;
        // An unknown pack id ends here as well, because a null pack leaves `reward` null.
        if (reward == nullptr || reward->RewardItems.empty()) return nullptr;
        // Only the first reward item counts. A currency reward fails the cast and gives null, and
        // so does a reward that has its chest in second place, since the later items are not
        // looked at.
        const auto* item = dynamic_cast<const Services::Rewards::RewardTypes::MapItemReward*>(reward->RewardItems.front().get());
        const auto chests = titleData->GetChestsConfig();
        const auto* chest = item && chests ? chests->GetChestData(item->MapItemId) : nullptr;
        if (chest == nullptr || !chest->ItemsGenerationRules) return nullptr;
        // The item generators belong to a loaded scene, so they are looked up at each call; with
        // none loaded there is no chest info.
        auto generator = Core::Ui::FromLoadedScenes<Game::Map::IItemGeneratorService>(scenes.get());
        if (!generator) return nullptr;
        auto model = std::make_shared<MarketChestInfoWindowModel>();
        model->ChestDesignId = chest->ID;
        model->ChestLocalizationKey = chest->Name;
        model->PossibleItems = GroupByType(generator->GetGenerationParams(*chest->ItemsGenerationRules),
                                           [configs, titleData](const std::string& id) {
                                               return Models::Extensions::ItemExtensions::GetType(id, *configs, *titleData);
                                           });
        // A chest that can give nothing now counts as no chest, so the caller gets null rather
        // than a model with an empty list.
        if (model->PossibleItems.empty()) return nullptr;
        return model;
    };
}

// Where the shop pack view configuration puts each key's template ("Assets/Prefabs/UI/Shop/X.prefab"
// is the template "Prefabs/UI/Shop/X"); a key it does not list is reported and gets its default.
std::function<std::string(const std::string&)> PackTemplates(std::shared_ptr<TitleData::TitleDataProvider> titleData) {
    // An empty result means that the caller has to use the key's default template. Missing title
    // data or configuration gives it silently; a missing row or a blank reference is logged first,
    // as the configuration is there but incomplete.
    return [titleData](const std::string& key) -> std::string {
        const auto config = titleData ? titleData->GetShopPackPrefabsConfig() : nullptr;
        if (!config) return {};
        const ConfigsData::ShopPackPrefabData* row = config->GetReference(key);
        if (row == nullptr || row->Reference.empty()) {
            engine::log::Error("Shop: ShopPackPrefabsData.json lists no template for \"{}\"", key);
            return {};
        }
        std::string_view path = engine::TemplateRegistry::Normalize(row->Reference);
        // Drops the seven characters of "Assets/", so "Assets/Prefabs/UI/Shop/X" becomes
        // "Prefabs/UI/Shop/X". A path without that prefix stays as it is, and a shorter one is no
        // problem because substr stops at its end.
        if (path.substr(0, 7) == "Assets/") path.remove_prefix(7);
        // The view only borrows its characters, so the caller gets a string of its own.
        return std::string(path);
    };
}

}  // namespace

// Installs the windows the shop leads to, then the shop itself. Only templates and makers are
// registered here; a maker runs when its window is opened and resolves its services then, from the
// container it is given. Services that live in the map scene are passed as functions, because that
// scene may load or unload while the window exists.
void InstallShopWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    UI::Windows::OfferWindow::MapItemOffer::InstallItemPromoOfferWindow(container, templates);
    UI::Windows::OfferWindow::SpecialOffer::InstallSpecialOfferWindow(container, templates);
    InstallMarketInfoWindows(container, templates);
    // The chest info window normally gets its model from the shop's info button. The `sample`
    // function supplies one when the window is opened without it.
    Core::Ui::Factories::BindPresenter<MarketChestInfoWindowPresenter>(container, [](engine::di::Container& c, Core::Ui::Views::IView* view,
                                                                                    Core::Ui::Models::ModelPtr model) {
        MarketChestInfoWindowPresenter::Services services;
        services.uiManager = Optional<Core::Ui::Manager::IUiManager>(c);
        services.localization = Optional<Services::Localization::ILocalizationService>(c);
        services.graphics = Optional<Services::Graphics::IGraphicsProvider>(c);
        // Opened by name: the first market pack with a chest.
        auto info = ChestInfo(c);
        auto provider = Optional<Services::Store::IStoreDataProvider>(c);
        // Goes through the market packs in the provider's order and takes the first for which
        // ChestInfo finds a model; null when no pack has one. `info` is tested first because
        // ChestInfo may have returned an empty function.
        services.sample = [info, provider]() -> std::shared_ptr<MarketChestInfoWindowModel> {
            if (!info || !provider) return nullptr;
            for (const auto& pack : provider->GetMarketPacksData())
                if (pack)
                    if (auto model = info(pack->Id)) return model;
            return nullptr;
        };
        return std::make_shared<MarketChestInfoWindowPresenter>(view, std::move(model), std::move(services));
    });
    // The registry can already hold the template from an earlier install, and the first
    // registration is then kept.
    if (!templates.Contains(kShopWindowTemplate)) templates.Register(kShopWindowTemplate, BuildShopWindow);
    Core::Ui::Factories::RememberPresenterName("ShopWindow", typeid(ShopWindowPresenter));
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    // The maker keeps this plain pointer and passes it to each shop window, so the registry must
    // outlive both the binding and the windows.
    engine::TemplateRegistry* registry = &templates;
    Core::Ui::Factories::BindPresenter<ShopWindowPresenter>(container, [registry](engine::di::Container& c, IView* view,
                                                                                  ModelPtr model) {
        ShopWindowPresenter::Services services;
        services.templates = registry;
        services.packTemplate = PackTemplates(Optional<TitleData::TitleDataProvider>(c));
        services.store = Optional<Services::Store::IStoreService>(c);
        services.provider = Optional<Services::Store::IStoreDataProvider>(c);
        services.wallet = Optional<Services::Wallet::IWalletService>(c);
        // The reward lookup is the map scene's; the window reads the title data's rewards itself.
        services.rewards = Optional<Services::Rewards::IRewardDataProvider>(c);
        // Without a bound lookup, one is built from the title data. The deleter holds a copy of
        // the titleData pointer, which keeps the title data alive until the reward provider made
        // from it has been deleted. If there is no title data either, `rewards` stays null.
        if (!services.rewards)
            if (auto titleData = Optional<TitleData::TitleDataProvider>(c))
                services.rewards = std::shared_ptr<Services::Rewards::RewardDataProvider>(
                    new Services::Rewards::RewardDataProvider(*titleData),
                    [titleData](Services::Rewards::RewardDataProvider* p) { delete p; });
        services.localization = Optional<Services::Localization::ILocalizationService>(c);
        services.configurations = Optional<ConfigsData::ConfigurationProvider>(c);
        services.uiManager = Optional<Core::Ui::Manager::IUiManager>(c);
        services.time = Optional<Core::Services::ITimeProvider>(c);
        services.timers = Optional<Timers::TimerFactory>(c);
        services.energyBonus = Optional<Services::Store::IEnergyBonusService>(c);
        // The project's scene manager (not owned by the container: it outlives every scene).
        std::shared_ptr<engine::SceneManager> scenes = Optional<engine::SceneManager>(c);
        // Returns a plain pointer that is good only while the scene owning the service is loaded,
        // or null when there is none. Ask again at each use instead of storing it; the same goes
        // for `offersData`, `offers` and `placements` below.
        services.drones = [scenes]() -> Game::Drones::IDroneService* {
            return Core::Ui::FromLoadedScenes<Game::Drones::IDroneService>(scenes.get()).get();
        };
        // May be an empty function, when title data, configurations or the store provider are
        // missing, so it needs a test before the call.
        services.chestInfo = ChestInfo(c);
        services.offersData = [scenes]() -> Services::Offers::ISpecialOffersDataProvider* {
            return Core::Ui::FromLoadedScenes<Services::Offers::ISpecialOffersDataProvider>(scenes.get()).get();
        };
        services.offers = [scenes]() -> Services::Offers::ISpecialOffersService* {
            return Core::Ui::FromLoadedScenes<Services::Offers::ISpecialOffersService>(scenes.get()).get();
        };
        services.titleData = Optional<TitleData::TitleDataProvider>(c);
        std::shared_ptr<engine::SignalBus> bus = Optional<engine::SignalBus>(c);
        // Asks over the signal bus: the handler writes the step into the query object, which is
        // read back as soon as Fire returns. This works only with handlers that run inside Fire,
        // as the query is a local variable. Without a bus or the declared signal the answer is "",
        // the same as no step running.
        services.activeTutorialStep = [bus]() -> std::string {
            if (!bus || !bus->IsDeclared<Signals::Tutorial::ActiveHardTutorialStepQuery>()) return {};
            Signals::Tutorial::ActiveHardTutorialStepQuery query;
            bus->Fire(query);
            return query.StepId;
        };
        // Without a profile the function stays empty, which is different from one answering false;
        // it has to be tested before it is called.
        if (auto profile = Optional<Models::UserProfileModel>(c)) {
            services.energyBonusTutorialComplete = [profile] {
                return profile->TutorialModel.IsHardTutorialStepComplete(Tutorial::HardTutorial::HardTutorialType::EnergyBonus);
            };
        }
        services.bus = Optional<engine::SignalBus>(c);
        // The window gets a plain pointer and no share in the ownership, so the tween manager has
        // to outlive it.
        if (auto tweens = Optional<engine::TweenManager>(c)) services.tweens = tweens.get();
        // Looked up once, when the window is made, and held weakly so that an open shop does not
        // keep the map's items alive after their scene has gone. From then on, or with no atlas,
        // the sprite function returns null.
        std::weak_ptr<Game::Map::View::MapItemsManager> items = Core::Ui::FromLoadedScenes<Game::Map::View::MapItemsManager>(c);
        services.droneSprites = [items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
            auto manager = items.lock();
            return manager && manager->Atlas() ? manager->Atlas()->GetSprite(name) : nullptr;
        };
        services.placements = [scenes]() -> Ads::IPlacementAvailabilityService* {
            return Core::Ui::FromLoadedScenes<Ads::IPlacementAvailabilityService>(scenes.get()).get();
        };
        return std::make_shared<ShopWindowPresenter>(view, std::move(model), std::move(services));
    });
}

}  // namespace Shop
