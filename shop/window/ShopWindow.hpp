#pragma once
// The shop window: one store at a time in tabs (energy, soft currency, hard currency, and the
// market with its specials and buildings), the pack views of the shown store, purchases through
// the store service, the way to the currency tab when the wallet is short, and the market's reset
// timer with its paid reset (and the free reset when the countdown runs out while it shows).
//
// A click on a pack: when the pack's price is in soft or hard currency and the wallet is short,
// NotEnoughCurrencyInStoreSignal fires and the tab of that currency opens; otherwise every pack
// view turns non-interactable, the waiting screen shows and the store service buys the pack. When
// the purchase ends the views come back; a bought market pack's items go onto the interface drone
// (which flies out as a field drone when the shop closes), any other pack flies its reward to the
// HUD (UIFlyItemSignal); the tab's packs are built again. A store update refills the reset timer
// and rebuilds the tab. The views are built at once from the live lists, one per pack id and
// window (reused while the window lives, hidden when not shown), so a rebuild never races another.
//
// Opened by name ("ShopWindow" or "ShopWindowPresenter") or with a ShopWindowModel naming its
// first tab; None opens the energy tab. The energy bonus pack opens the wheel by its window name
// ("EnergyWheelWindow"); while the bonus is locked a coming-soon pack stands in its place.
// The energy bonus pack swaps the shop for the wheel: the shop closes, the wheel opens at once on
// the pack's stop sector, and the claim (once) pays that sector (its map items by drone), claims
// the bonus through the store service and then opens the shop again on its energy tab.

#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "features/drones/UiDroneView.hpp"
#include "shop/store/StoreModels.hpp"
#include "ui/handlers/WindowRequests.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class TemplateRegistry;
class ViewObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace Services::Store {
class IEnergyBonusService;
class IStoreService;
class IStoreDataProvider;
}  // namespace Services::Store
namespace Services::Wallet {
class IWalletService;
}
namespace Services::Rewards {
class IRewardDataProvider;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace Services::Localization {
class ILocalizationService;
}
namespace Game::Drones {
class IDroneService;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Services::Offers {
class ISpecialOffersDataProvider;
class ISpecialOffersService;
}  // namespace Services::Offers
namespace TitleData {
class TitleDataProvider;
}
namespace Ads {
class IPlacementAvailabilityService;
}
namespace Timers {
class ITimer;
class TimerFactory;
}

namespace Shop {

class MarketChestInfoWindowModel;

// One pack in the shop: its name, what it gives, its price, how many are left, and its buy
// button. Kinds differ by colour and by which texts show.
class ShopPackView : public engine::Component {
public:
    engine::ui::Image* background = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::ui::Text* priceText = nullptr;
    engine::ui::Text* leftText = nullptr;
    engine::ui::Button* buyButton = nullptr;
    // Shown on a market pack whose reward is a chest: what the chest may give.
    engine::ui::Button* infoButton = nullptr;
    std::string PackId;
    bool available = true;  // false: sold out, not yet available, or coming soon
    // The buy button's pulse of the market pack that calls for attention (while it runs).
    engine::TweenHandle buyAnimation;
    engine::Event<ShopPackView&> PurchaseClicked;
    engine::Event<ShopPackView&> InfoClicked;

    void SetInteractable(bool interactable);
};

// Builds and fills the pack views of each store.
namespace PackViews {
// The view template keys, one per kind of card.
inline constexpr const char* kDefaultPack = "DefaultPack";
inline constexpr const char* kEnergyBonus = "EnergyBonus";
inline constexpr const char* kHardCurrencyPack = "HardCurrencyPack";
inline constexpr const char* kOfferPack = "OfferPack";
inline constexpr const char* kMarketPack = "MarketPack";
inline constexpr const char* kAdPack = "AdPack";
inline constexpr const char* kComingSoonPack = "ComingSoonPack";
// The key of the template a store shows a pack with: an ad pack and the coming-soon placeholder
// have theirs in every store; the energy and coin stores show the energy bonus and regular packs,
// the gem store real-money packs and special offers, the market its market packs. Empty, after
// the error "Unknown shop pack type {0}", for a kind the store does not sell.
std::string ViewKey(const ConfigsData::Store::StorePack& pack, ShopTab tab);
// Where a key's template is registered when the shop pack view configuration does not list it.
std::string DefaultTemplate(const std::string& key);
// Builds the card of a key on `root` (the root of its template).
void Build(engine::ViewObject& root, const std::string& key);
// A new pack view under `parent` (a regular card).
ShopPackView& Create(engine::ViewObject& parent);
// Fills a view for this pack; `now` decides an ad pack's or the energy bonus's countdown. A map
// item is named by its design's name (from `items`; without it, by its count only).
void Fill(ShopPackView& view, const ConfigsData::Store::StorePack& pack, ShopTab tab,
          Services::Localization::ILocalizationService* localization,
          const Services::Rewards::IRewardDataProvider* rewards, Core::DateTime now,
          const ConfigsData::ConfigurationProvider* items = nullptr);
// Fills a view for a special offer: the offer's header, what its reward gives, and its price.
void FillOffer(ShopPackView& view, const std::string& offerId, const std::string& headerKey, const std::string& rewardId,
               const std::string& priceLabel, Services::Localization::ILocalizationService* localization,
               const Services::Rewards::IRewardDataProvider* rewards,
               const ConfigsData::ConfigurationProvider* items = nullptr);
}  // namespace PackViews

class ShopWindowView : public ::Core::Ui::Views::BaseView {
public:
    struct TabButton {
        ShopTab tab = ShopTab::None;
        engine::ui::Button* button = nullptr;
        engine::ViewObject* activeLook = nullptr;
    };
    std::vector<TabButton> tabs;         // Energy, SoftCurrency, HardCurrency, MarketSpecial
    std::vector<TabButton> marketTabs;   // MarketSpecial, MarketBuildings
    engine::ViewObject* marketBar = nullptr;  // the sub-buttons and the reset timer
    engine::ui::Text* resetTimeText = nullptr;
    engine::ui::Text* resetPriceText = nullptr;
    engine::ui::Button* resetButton = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::ViewObject* packsParent = nullptr;
    engine::ViewObject* waitingScreen = nullptr;
    // Darkens the window during the shop and energy bonus tutorials, below the packs they raise.
    engine::ViewObject* tutorialShadow = nullptr;
    engine::ViewObject* droneParent = nullptr;  // where a bought market pack's drone hangs

    // Shows the looks of this tab.
    void OpenTab(ShopTab tab);
    void SetWaitingScreenVisible(bool visible);

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class ShopWindowPresenter final : public UI::Windows::BaseWindowPresenter<ShopWindowView, ShopWindowModel> {
public:
    struct Services {
        std::shared_ptr<::Services::Store::IStoreService> store;
        std::shared_ptr<::Services::Store::IStoreDataProvider> provider;
        std::shared_ptr<::Services::Wallet::IWalletService> wallet;
        std::shared_ptr<::Services::Rewards::IRewardDataProvider> rewards;
        std::shared_ptr<::Services::Localization::ILocalizationService> localization;
        std::shared_ptr<ConfigsData::ConfigurationProvider> configurations;  // the items' names
        std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager;
        std::shared_ptr<::Core::Services::ITimeProvider> time;
        std::shared_ptr<Timers::TimerFactory> timers;
        std::shared_ptr<::Services::Store::IEnergyBonusService> energyBonus;
        // The map scene's drone service while the map is loaded.
        std::function<Game::Drones::IDroneService*()> drones;
        // What the chest of a market pack's reward may give now; none when the reward is no
        // chest with items.
        std::function<std::shared_ptr<MarketChestInfoWindowModel>(const std::string& packId)> chestInfo;
        // The special offers (the map scene's) shown first on the hard-currency tab, with the
        // title data that names and prices them.
        std::function<::Services::Offers::ISpecialOffersDataProvider*()> offersData;
        std::function<::Services::Offers::ISpecialOffersService*()> offers;
        std::shared_ptr<TitleData::TitleDataProvider> titleData;
        // The running hard-tutorial step ("" when none runs), and whether the energy bonus
        // tutorial is behind the player.
        std::function<std::string()> activeTutorialStep;
        std::function<bool()> energyBonusTutorialComplete;
        // Whether an ad pack's placement may show an ad now, and when it may next (the map
        // scene's); without it every ad pack waits.
        std::function<::Ads::IPlacementAvailabilityService*()> placements;
        // The interface drone's look: its tweens and the items' pictures (none: no drone shown).
        engine::TweenManager* tweens = nullptr;
        ::Game::Drones::UiDroneView::SpriteOf droneSprites;
        // The bus the energy bonus claim reports on after the window has gone.
        std::shared_ptr<engine::SignalBus> bus;
        // The pack views' templates: where each key's template is (the shop pack view
        // configuration's reference; empty when it lists none) and the registry that makes them.
        std::function<std::string(const std::string& key)> packTemplate;
        engine::TemplateRegistry* templates = nullptr;
    };

    // The free pack the shop tutorial gives (it never comes from the store).
    static constexpr const char* TutorialPackId = "40419";
    // The energy bonus pack the energy bonus tutorial points at.
    static constexpr const char* EnergyBonusPackId = "10501";
    // The market pack whose buy button pulses whenever it is shown.
    static constexpr const char* AnimatedMarketPackId = "40307";

    ShopWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~ShopWindowPresenter() override;

    // The shop window being shown, if any (main thread; for the driver).
    static ShopWindowPresenter* Shown();

    ShopTab ActiveTab() const { return activeTab_; }
    // Switches to a tab and builds its packs.
    void OnOpenTab(ShopTab tab);
    // The shown pack views by pack id (for the driver and tests).
    const std::map<std::string, ShopPackView*>& ShownPacks() const { return shown_; }
    // Clicks a shown pack's buy button as a tap would; false when it is not shown.
    bool ClickPack(const std::string& packId);
    // Clicks a shown pack's info button; false when it is not shown.
    bool ClickPackInfo(const std::string& packId);
    // A market pack's info button: the chest info window for a chest, else the pack's description.
    void OnPackInfoClicked(const std::string& packId);
    // The special offers shown on the hard-currency tab, by offer id, with their end times.
    const std::map<std::string, Core::DateTime>& ShownOffers() const { return offerEnds_; }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowOpened() override;
    void OnWindowClosed() override;

private:
    const Models::Stores::StorePackList* PacksOf(ShopTab tab) const;
    void CreatePacks();
    void OnPackPurchaseClicked(ShopPackView& view);
    // The view of a pack id for a template key: the one this window made for it, else a new one
    // from the key's template (null, after an error, when there is none).
    ShopPackView* PackView(const std::string& packId, const std::string& key);
    void OnPurchaseFinished(bool success, const Models::Stores::StorePackPtr& pack);
    void ShowNotEnoughCurrency(::Models::CurrencyType type);
    void SetPacksInteractable(bool interactable);
    void FillResetTimer();
    void OnResetClicked();
    void OnClose();
    // Closes the window as its close button does (a drone shown flies off first, and the window
    // closes 0.175 s later); the task ends when it has closed.
    engine::Task<bool> CloseShop();
    engine::Task<void> CloseByButton();
    // A bought market pack's items hang on the interface drone in the window until it closes.
    void ShowUiDrone();
    // The energy bonus: the shop closes, the wheel opens at once on the pack's stop sector, and
    // its claim pays that sector, claims the bonus through the store service (which rewrites the
    // energy store) and, answered, opens the shop again on the energy tab.
    void OpenEnergyWheel(const ConfigsData::Store::Packs::EnergyBonusShopPackData& bonus);
    engine::Task<void> SwapForWheel(::Core::Ui::Models::ModelPtr wheel);
    // The special offers among the hard-currency packs: each one's view stands first, counts down
    // to its end, and opens the offer's window instead of buying. An offer shown here is kept on
    // sale past its end (marked as shown once per window) until the shop closes.
    void AddOfferPacks();
    void OnOfferClicked(const std::string& offerId);
    void ShowOfferTimes();
    // An ad pack is offered only while its placement is available; otherwise its button is
    // disabled and counts down to the placement's next available time, each second.
    void ShowAdPacks();
    // The cards that count down (the energy bonus till its next spin, the ad packs till their
    // placement is back) say the time left each second on one clock while the window shows.
    void ShowBonusTimes();
    void StartCardClock();
    // The market pack that calls for attention pulses its buy button.
    void AnimateBuyButton(ShopPackView& view);
    void ReleaseOffers();
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    void Detach();
    // The shop and energy bonus tutorials: whether each runs now, the tutorial pack's view, the
    // energy bonus pack's preparation, raising a pack above the shadow and an arrow saved by id.
    bool ShopTutorialRunning() const;
    bool EnergyBonusTutorialRunning() const;
    void AddTutorialPack();
    void PrepareEnergyBonusPack(ShopPackView& view, const ConfigsData::Store::StorePack& pack, Core::DateTime now);
    void RaiseAboveShadow(ShopPackView& view);
    void PointAt(engine::ViewObject& target, const std::string& arrowId);
    void BuyTutorialPack(ShopPackView& clicked);

    Services services_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    ShopTab activeTab_ = ShopTab::None;
    std::map<std::string, ShopPackView*> views_;  // every view made in this window, by pack id
    std::map<std::string, ShopPackView*> shown_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    std::uint64_t storeUpdateId_ = 0;
    bool purchaseRunning_ = false;
    bool wheelAsked_ = false;  // the window swaps for the wheel once
    bool closing_ = false;
    static constexpr double kDroneLeaveSeconds = 0.175;
    // The market's countdown: it ticks the reset time each second and, run out while the window
    // shows, asks for the free reset.
    std::shared_ptr<Timers::ITimer> resetTimer_;
    // Shown in the wheel's place while the energy bonus is locked.
    Models::Stores::StorePackPtr comingSoon_ = std::make_shared<ConfigsData::Store::Packs::ComingSoonPack>();
    std::shared_ptr<ConfigsData::Store::Packs::MarketPurchasePack> tutorialPack_;
    bool tutorialPackBought_ = false;
    std::map<std::string, Core::DateTime> offerEnds_;
    std::vector<std::string> markedOffers_;
    std::shared_ptr<Timers::ITimer> offerTimer_;
    std::shared_ptr<Timers::ITimer> adTimer_;  // the cards' clock
    std::map<std::string, Core::DateTime> bonusEnds_;  // shown energy bonus cards still waiting
    std::map<std::string, std::string> adPlacements_;  // shown ad packs: pack id to placement
    std::uint64_t availabilityId_ = 0;
    std::unique_ptr<::Game::Drones::UiDroneView> uiDrone_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::TaskScope scope_{"ShopWindowPresenter"};
};

// The window's templates and its presenter's maker, with the item promo window's (the UI scene).
void InstallShopWindow(engine::di::Container& container, engine::TemplateRegistry& templates);

}  // namespace Shop
