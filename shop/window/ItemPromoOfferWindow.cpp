/*
 * Sells one promoted map item for hard currency and builds the window that shows it. The installer
 * registers the template and binds a factory that collects the presenter's services, each of which
 * may be null. OnInitialize then settles the item, price and balloon position, fills the view and
 * subscribes the buttons. Buy works from that stored state and sells nothing unless an offer was
 * found. The window closes itself through CloseWindow, which unsubscribes the buttons before it
 * asks the manager.
 */
#include "shop/window/ItemPromoOfferWindow.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "ui/manager/SceneServices.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldDataProvider.hpp"
#include "guidance/HintType.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <cmath>

namespace UI::Windows::OfferWindow::MapItemOffer {

void ItemPromoOfferWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {closeButton, backgroundButton, buyButton})
        if (button) button->interactable = isInteractable;
}

ItemPromoOfferWindowPresenter::ItemPromoOfferWindowPresenter(::Core::Ui::Views::IView* view,
                                                             ::Core::Ui::Models::ModelPtr model, Services services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {
    uiManager_ = services_.uiManager;  // weak: the manager holds the presenter of its window
    // The strong pointer that came with the services must go too, or the presenter would keep the
    // manager that holds it alive.
    services_.uiManager.reset();
}

// Texts and buttons are set before the picture is requested, because that wait may suspend: the
// window can be read, used and closed while the icon loads.
engine::Task<void> ItemPromoOfferWindowPresenter::OnInitialize() {
    ItemPromoOfferWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the item promo window has no view");
    const auto offers = services_.offers ? services_.offers->GetOffersConfig() : nullptr;
    // A model decides both the item and the balloon position. Without one the balloon stays at the
    // origin, and with no configured offers either the id stays empty.
    if (Model()) {
        mapItemId_ = Model()->MapItemId;
        balloon_ = Model()->BalloonPosition;
    } else if (offers && !offers->ItemPromoOffers.empty()) {
        mapItemId_ = offers->ItemPromoOffers.front().MapItemId;
    }
    const auto* offer = offers ? offers->GetMapItemOfferData(mapItemId_) : nullptr;
    // The window still opens for an item without an offer and shows a price of 0. Since known_
    // stays false, Buy returns at once and the item cannot be had for nothing.
    if (offer == nullptr) {
        engine::log::Error("Item promo offer for {} was not found", mapItemId_);
    } else {
        price_ = offer->Price;
        known_ = true;
    }
    // The name falls back step by step: the translated name, the configured name when there is no
    // localization, and the bare id when there is no configuration or its name is empty.
    std::string name = mapItemId_;
    if (services_.configurations) {
        if (auto data = services_.configurations->GetObjectDataById(mapItemId_); data && !data->Name.empty())
            name = services_.localization ? services_.localization->GetTranslation(data->Name) : data->Name;
    }
    if (view->nameText) view->nameText->SetText(name);
    if (view->itemText) view->itemText->SetText("#" + mapItemId_);
    if (view->priceText)
        view->priceText->SetText(std::to_string(price_) + " " +
                                 UI::Windows::OfferWindow::SpecialOffer::WalletCurrencyWord(::Models::CurrencyType::Hard,
                                                                                            services_.localization.get()));
    Listen(view->closeButton, [this] { CloseWindow(); });
    Listen(view->backgroundButton, [this] { CloseWindow(); });
    Listen(view->buyButton, [this] { Buy(); });
    // The item's own picture, once loaded, in place of its id.
    if (services_.graphics && view->itemIcon) {
        // What is used after the wait is held in locals, so the presenter's members are not
        // touched once the window may be gone. The template makes the id text a child of the icon,
        // so one check that the icon object is alive covers both.
        engine::ViewObject* iconObject = &view->itemIcon->Object();
        engine::ui::Image* icon = view->itemIcon;
        engine::ui::Text* idText = view->itemText;
        ::Services::Graphics::SpriteTask loading = services_.graphics->GetItemIconAsync(mapItemId_);
        ::Services::Graphics::SpritePtr sprite = co_await loading;
        // A sprite that did not load leaves the template's placeholder picture and the id text in
        // place.
        if (!engine::ViewObject::IsAlive(iconObject) || !sprite) co_return;
        icon->spriteAsset = sprite;
        icon->preserveAspect = true;
        icon->color = engine::Color::White();
        if (idText) idText->SetText("");
    }
    co_return;
}

// The handlers capture this, so each subscription is recorded with its button for Detach to undo
// before the presenter dies. Buttons missing from the view are skipped.
void ItemPromoOfferWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

// Runs from CloseWindow and again from the destructor; the cleared list leaves the second call
// nothing to do. Without a view the stored button pointers are not followed, only dropped.
void ItemPromoOfferWindowPresenter::Detach() {
    if (View() != nullptr)
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    listeners_.clear();
}

// Detaching first means no further click can reach Buy or start another close while the window
// goes away. The closing task is not awaited, and with the manager already gone only the buttons
// go dead.
void ItemPromoOfferWindowPresenter::CloseWindow() {
    Detach();
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<ItemPromoOfferWindowPresenter>();
        (void)closing;
    }
}

// The order protects the player's currency: the balance is checked, then room or a drone is found,
// then the item is sent, and the price is taken last. A return before that point costs nothing.
void ItemPromoOfferWindowPresenter::Buy() {
    auto* bus = SignalBus();
    // Spawning on the field is itself a signal, so without a bus nothing can be sold.
    if (!known_ || !services_.wallet || bus == nullptr) return;
    if (!services_.wallet->IsEnoughCurrency(::Models::CurrencyType::Hard, price_)) {
        bus->Fire(Signals::UI::NotEnoughCurrencySignal{mapItemId_, price_, ::Models::CurrencyType::Hard});
        CloseWindow();
        return;
    }
    // Only the width counts. A missing configuration or a configured width of 0 is treated as 1,
    // so a full field always leads to the drone.
    int width = 1;
    if (services_.configurations)
        if (auto data = services_.configurations->GetObjectDataById(mapItemId_)) width = std::max(1, data->ObjectSize.X);
    // Without a field provider the count is 0, which is below any width, so the item goes by
    // drone.
    const int freeCells = services_.field ? services_.field->FreeCellsCount() : 0;
    // An item 3 cells wide with 2 free cells goes by drone; with 3 free cells it is spawned on the
    // field.
    if (freeCells < width) {
        // The hint is fired before the drone is looked up, so it shows even when no drone is found
        // and nothing is bought.
        Signals::UI::ShowHintSignal hint;
        hint.Text = "TXT_HINT_NOT_ENOUGH_SPACE";
        hint.NeedLocalization = true;
        hint.HintType = ::Guidance::Hints::HintType::Center;
        bus->Fire(hint);
        auto* drones = services_.drones ? services_.drones() : nullptr;
        if (drones == nullptr) {
            engine::log::Error("Item promo {}: no room on the field and no drone; nothing bought", mapItemId_);
            CloseWindow();
            return;
        }
        drones->CreateFieldDroneWithItem({mapItemId_, 1}, Game::Map::SpawnItemPlacement::Drone);
    } else {
        // Cells are one world unit: two cells below the balloon.
        const auto cell = Game::Map::CellCoordinates::FromGridCoordinates(
            static_cast<int>(std::floor(balloon_.x)), static_cast<int>(std::floor(balloon_.y)) - 2);
        // Floor keeps negative positions in their own cell: a balloon at (-0.5, 3.7) gives column
        // -1 and row 3 - 2 = 1, where a plain cast would give column 0.
        bus->Fire(Signals::Map::SpawnSingleItemSignal{cell, mapItemId_, Game::Map::SpawnItemPlacement::Drone, 0, {}});
    }
    // Reached only after one of the two deliveries above was started.
    services_.wallet->UseCurrency(::Models::CurrencyType::Hard, price_);
    bus->Fire(Signals::Offers::ItemPromoOfferBuySignal{mapItemId_});
    // Closing comes last because the manager may release this presenter; no member should be used
    // after it.
    CloseWindow();
}

namespace {
using namespace UI::Widget::Build;
constexpr const char* kTemplate = "Prefabs/Windows/Offers/ItemPromoOfferWindow";

// Leaves the name, price and id texts empty; OnInitialize writes them. A text or button that is
// built here but not stored in the view is out of the presenter's reach.
void BuildWindow(engine::ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {460.0f, 560.0f}, "TXT_OFFER_ITEM_PROMO_TITLE", "CloseButton",
                                               {.panelColor = {0.99f, 0.9f, 0.75f, 1.0f},
                                                .panelSprite = "Sprites/UI/Window_Panel",
                                                .titleSize = {360.0f, 60.0f},
                                                .titleFontSize = 36.0f,
                                                .closeSize = 56.0f,
                                                .closeFromCorner = {35.0f, 35.0f}});
    auto& view = root.AddComponent<ItemPromoOfferWindowView>();
    view.backgroundButton = frame.background;
    view.closeButton = frame.close;
    engine::ViewObject& panel = *frame.panel;
    engine::ViewObject& icon = Child(panel, "Icon", {0.0f, 60.0f}, {200.0f, 200.0f});
    view.itemIcon = &Panel(icon, {0.75f, 0.88f, 1.0f, 1.0f}, "Sprites/UI/Reward_MapItemReward");
    view.itemText = &Label(icon, "Item", {}, {190.0f, 60.0f}, "", false, 30.0f);
    view.nameText = &Label(panel, "Name", {0.0f, -80.0f}, {400.0f, 50.0f}, "", false, 30.0f);
    view.buyButton = &ButtonChild(panel, "BuyButton", {0.0f, -190.0f}, {240.0f, 70.0f}, {}, "Sprites/UI/Button_Green");
    view.priceText = &Label(view.buyButton->Object(), "Price", {}, {230.0f, 64.0f}, "", false, 30.0f);
}

// A service that is not bound comes back as null instead of failing the window, so the presenter
// has to test each one before using it.
template <typename T>
std::shared_ptr<T> Optional(engine::di::Container& c) {
    return c.TryResolve<T>();
}
}  // namespace

// The Contains test lets the installer run again with the same registry without registering the
// template twice.
void InstallItemPromoOfferWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    if (!templates.Contains(kTemplate)) templates.Register(kTemplate, BuildWindow);
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    Core::Ui::Factories::BindPresenter<ItemPromoOfferWindowPresenter>(
        container, [](engine::di::Container& c, IView* view, ModelPtr model) {
            ItemPromoOfferWindowPresenter::Services services;
            services.wallet = Optional<::Services::Wallet::IWalletService>(c);
            services.localization = Optional<::Services::Localization::ILocalizationService>(c);
            services.offers = Optional<TitleData::TitleDataProvider>(c);
            services.configurations = Optional<ConfigsData::ConfigurationProvider>(c);
            services.field = Optional<Game::Map::IFieldDataProvider>(c);
            services.graphics = Optional<::Services::Graphics::IGraphicsProvider>(c);
            services.uiManager = Optional<Core::Ui::Manager::IUiManager>(c);
            // The project's scene manager (not owned by the container: it outlives every scene).
            std::shared_ptr<engine::SceneManager> scenes = Optional<engine::SceneManager>(c);
            // Searches the loaded scenes on each call, since the scene with the drones may come
            // and go while the window exists. The raw pointer does not keep the service alive: use
            // it at once and do not store it.
            services.drones = [scenes]() -> Game::Drones::IDroneService* {
                return Core::Ui::FromLoadedScenes<Game::Drones::IDroneService>(scenes.get()).get();
            };
            return std::make_shared<ItemPromoOfferWindowPresenter>(view, std::move(model), std::move(services));
        });
}

}  // namespace UI::Windows::OfferWindow::MapItemOffer
