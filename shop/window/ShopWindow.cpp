/*
 * Shows the shop's tabs of packs and carries a click on a card through to its purchase, offer
 * window, bonus wheel or info popup. The presenter takes the active tab's packs from the store
 * data, maps each to a kind of card, fills it and keeps it under its pack id, so a rebuild hides
 * and reuses cards instead of making new ones. CreatePacks is the centre: opening, switching tabs,
 * store updates and finished purchases lead back to it. Timers rewrite the countdowns between
 * rebuilds. Callbacks that may arrive late check alive_ first, and closing detaches the listeners
 * before the window goes.
 */
#include "shop/window/ShopWindow.hpp"
#include "shop/window/MarketInfoWindows.hpp"

#include "app/localization/LocalizationService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimerFactory.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "app/signals/QuestSignals.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "shop/ShopDelivery.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreService.hpp"
#include "shop/wheel/BonusWheelWindow.hpp"
#include "shop/ads/PlacementAvailabilityService.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "app/signals/EconomySignals.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Shop {

namespace Packs = ConfigsData::Store::Packs;
using Models::CurrencyType;

// ---- pack views ----

void ShopPackView::SetInteractable(bool interactable) {
    // The window can ask for an enabled button, but a sold-out or waiting pack stays disabled.
    // Callers therefore set available first and call this afterwards; changing available alone
    // leaves the button as it was.
    if (buyButton) buyButton->interactable = interactable && available;
}

namespace PackViews {
namespace {
using namespace UI::Widget::Build;

// A word of the cards in the player's language; English without a localization or a text for it.
std::string Word(Services::Localization::ILocalizationService* localization, const std::string& key, const char* english) {
    // A translation equal to its own key counts as missing, just like an empty one, so a raw key
    // such as TXT_SHOP_WORD_SOON does not reach a card.
    if (localization == nullptr) return english;
    std::string text = localization->GetTranslation(key);
    return text.empty() || text == key ? std::string(english) : text;
}

// Names just the two wallet currencies; for others the result is empty and Fill's price label is
// left with the bare number.
std::string CurrencyName(CurrencyType type, Services::Localization::ILocalizationService* localization) {
    switch (type) {
        case CurrencyType::Soft: return Word(localization, "TXT_SHOP_WORD_COINS", "coins");
        case CurrencyType::Hard: return Word(localization, "TXT_SHOP_WORD_GEMS", "gems");
        default: return {};
    }
}

// Whole amounts lose their decimals and others get exactly two: 5.0 gives "5", 4.99 gives "4.99"
// and 2.5 gives "2.50".
std::string Number(float amount) {
    if (amount == std::floor(amount)) return std::to_string(static_cast<long long>(amount));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    return text;
}

// The size for texts of up to 10 characters, such as "1000 coins". Fill steps down to 24 for 11 or
// 12 ("10000 coins" has 11) and to 21 beyond that.
constexpr float kAmountFontSize = 28.0f;

// Declared ahead of its body because RewardText calls it first.
std::string ItemText(const std::shared_ptr<Services::Rewards::RewardTypes::IRewardItem>& item,
                     Services::Localization::ILocalizationService* localization,
                     const ConfigsData::ConfigurationProvider* items);

// An item carried by the pack itself wins; otherwise the first item of the reward found by
// RewardId is used, and further items of that reward are not named. With neither, the null item
// makes ItemText return an empty string.
std::string RewardText(const ConfigsData::Store::StorePack& pack, const Services::Rewards::IRewardDataProvider* rewards,
                       Services::Localization::ILocalizationService* localization,
                       const ConfigsData::ConfigurationProvider* items) {
    std::shared_ptr<Services::Rewards::RewardTypes::IRewardItem> item;
    if (const auto* rewardless = dynamic_cast<const Packs::RewardlessPurchasePack*>(&pack)) item = rewardless->RewardItem;
    if (!item && rewards) {
        if (const auto* data = rewards->GetRewardData(pack.RewardId); data && !data->RewardItems.empty())
            item = data->RewardItems.front();
    }
    return ItemText(item, localization, items);
}

// Turns one reward item into its card text. A null item gives an empty string, which FillOffer
// relies on to leave the item out together with its " + ".
std::string ItemText(const std::shared_ptr<Services::Rewards::RewardTypes::IRewardItem>& item,
                     Services::Localization::ILocalizationService* localization,
                     const ConfigsData::ConfigurationProvider* items) {
    if (!item) return {};
    std::string kind(item->TypeName());
    // Type names may carry a dotted prefix. The part after the last dot is compared below, so
    // "A.B.SoftCurrencyReward" matches "SoftCurrencyReward"; a name without a dot is used whole.
    if (auto dot = kind.rfind('.'); dot != std::string::npos) kind = kind.substr(dot + 1);
    if (const auto* mapItem = dynamic_cast<const Services::Rewards::RewardTypes::MapItemReward*>(item.get())) {
        // The item's name, never its id: an item without a name shows its count only.
        std::string text = "x" + std::to_string(item->Amount);
        // The empty English fallback makes Word return nothing when the name has no translation,
        // and then no name is appended. Three of a named item read "x3 " and the name; three of an
        // unnamed or unknown one read just "x3".
        const auto data = items ? items->GetObjectDataById(mapItem->MapItemId) : nullptr;
        if (const std::string name = data ? Word(localization, data->Name, "") : std::string(); !name.empty())
            text += " " + name;
        return text;
    }
    struct Name {
        const char* kind;
        const char* key;
        const char* english;
    };
    // Matched by the short type name. A reward kind that is not in this table still shows its
    // count, for example "x5", so a new currency needs a row here to get a word.
    static const Name kNames[] = {{"EnergyCurrencyReward", "TXT_SHOP_WORD_ENERGY", "energy"},
                                  {"SoftCurrencyReward", "TXT_SHOP_WORD_COINS", "coins"},
                                  {"HardCurrencyReward", "TXT_SHOP_WORD_GEMS", "gems"},
                                  {"HardCurrencyBonusReward", "TXT_SHOP_WORD_GEMS", "gems"}};
    // With a match the amount comes before the word, as in "100 coins", unlike the "x" form used
    // for map items and unlisted kinds.
    for (const Name& name : kNames)
        if (kind == name.kind) return std::to_string(item->Amount) + " " + Word(localization, name.key, name.english);
    return "x" + std::to_string(item->Amount);
}
}  // namespace

// Fills a card from a special offer instead of a store pack. The offer's id becomes the card's
// PackId, and the presenter later compares that id with its offer end times to tell an offer click
// from a purchase.
void FillOffer(ShopPackView& view, const std::string& offerId, const std::string& headerKey, const std::string& rewardId,
               const std::string& priceLabel, Services::Localization::ILocalizationService* localization,
               const Services::Rewards::IRewardDataProvider* rewards, const ConfigsData::ConfigurationProvider* items) {
    view.PackId = offerId;
    view.Object().SetName(offerId);
    // Without a localization the header key itself is shown; an empty key is never looked up.
    view.nameText->SetText(localization && !headerKey.empty() ? localization->GetTranslation(headerKey) : headerKey);
    // The first two things the offer gives, smaller than a pack's single amount.
    std::string given;
    const auto* data = rewards ? rewards->GetRewardData(rewardId) : nullptr;
    const std::size_t count = data ? data->RewardItems.size() : 0;
    // Looks at the first two items only, and one without text is skipped rather than replaced by
    // the third. Three items might read "100 coins + 5 gems ...", where the dots come from the
    // full count being above two.
    for (std::size_t i = 0; i < count && i < 2; ++i) {
        const std::string text = ItemText(data->RewardItems[i], localization, items);
        if (text.empty()) continue;
        if (!given.empty()) given += " + ";
        given += text;
    }
    if (count > 2) given += " ...";
    view.amountText->SetFontSize(20.0f);
    view.amountText->SetText(given);
    view.leftText->SetText({});
    view.available = true;
    // A red card: it stands out from the packs.
    view.background->sprite = "Sprites/UI/Button_Red";
    view.background->color = engine::Color::White();
    view.priceText->SetText(priceLabel);
    // Build gives an info button to market cards alone, so for other kinds this pointer is null.
    if (view.infoButton) view.infoButton->Object().SetActive(false);
    view.SetInteractable(true);
}

// Picks the kind of card from the pack's type and the tab it stands in. An empty result means the
// type does not belong in that tab, and CreatePacks then leaves the pack out.
std::string ViewKey(const ConfigsData::Store::StorePack& pack, ShopTab tab) {
    // Ad and coming-soon packs are tested before the tab because they keep their look in whichever
    // tab they stand. Moved below the switch, an ad pack in the energy tab would get the default
    // card.
    if (dynamic_cast<const Packs::AdPurchasePack*>(&pack)) return kAdPack;
    if (dynamic_cast<const Packs::ComingSoonPack*>(&pack)) return kComingSoonPack;
    switch (tab) {
        case ShopTab::Energy:
        case ShopTab::SoftCurrency:
            return dynamic_cast<const Packs::EnergyBonusShopPackData*>(&pack) ? kEnergyBonus : kDefaultPack;
        case ShopTab::HardCurrency:
            if (dynamic_cast<const Packs::InAppPurchasePack*>(&pack)) return kHardCurrencyPack;
            if (dynamic_cast<const Packs::OfferPack*>(&pack)) return kOfferPack;
            break;
        case ShopTab::MarketSpecial:
        case ShopTab::MarketBuildings:
            if (dynamic_cast<const Packs::MarketPurchasePack*>(&pack)) return kMarketPack;
            break;
        case ShopTab::None: break;
    }
    // Reached when the tab's own checks fail, for instance a market pack listed under hard
    // currency.
    engine::log::Error("Unknown shop pack type {}", pack.TypeName());
    return {};
}

std::string DefaultTemplate(const std::string& key) { return "Prefabs/UI/Shop/" + key; }

// Builds a card's widgets in code for one key. PackView registers it as the builder of a template
// path that has none yet, so it runs for each card made from that path. Texts start empty and are
// written by Fill or FillOffer.
void Build(engine::ViewObject& root, const std::string& key) {
    engine::RectTransform& rect = root.EnsureRectTransform();
    rect.sizeDelta = {190.0f, 230.0f};
    auto& view = root.AddComponent<ShopPackView>();
    view.background = &Panel(root, {0.98f, 0.95f, 0.88f, 1.0f}, "Sprites/UI/Window_Panel");
    view.nameText = &Label(root, "Name", {0.0f, 90.0f}, {180.0f, 40.0f}, "", false, 22.0f);
    view.amountText = &Label(root, "Amount", {0.0f, 20.0f}, {180.0f, 60.0f}, "", false, kAmountFontSize);
    view.leftText = &Label(root, "Left", {0.0f, -35.0f}, {180.0f, 30.0f}, "", false, 20.0f);
    // Each kind's button: green to buy, blue to watch an ad, yellow to spin, red for an offer.
    const char* button = key == kAdPack ? "Sprites/UI/Button_Blue"
                         : key == kEnergyBonus ? "Sprites/UI/Button_Yellow"
                         : key == kOfferPack ? "Sprites/UI/Button_Red"
                         : key == kComingSoonPack ? "Sprites/UI/Button_Gray"
                                                  : "Sprites/UI/Button_Green";
    view.buyButton = &ButtonChild(root, "BuyButton", {0.0f, -85.0f}, {160.0f, 50.0f}, {}, button);
    // The price label is a child of the buy button, so it moves with the button when that one is
    // animated.
    view.priceText = &Label(view.buyButton->Object(), "Price", {}, {150.0f, 46.0f}, "", false, 24.0f);
    // The button is the view's own child: it goes with the view.
    ShopPackView* self = &view;
    view.buyButton->onClick.Subscribe([self] { self->PurchaseClicked.Raise(*self); });
    // Cards of the other kinds end here with infoButton still null, which is why users of that
    // pointer test it first.
    if (key != kMarketPack) return;
    // A market card names what its chest may give behind its info button.
    engine::ViewObject& info = Child(root, "InfoButton", {70.0f, -35.0f}, {36.0f, 36.0f});
    Panel(info, engine::Color::White(), "Sprites/UI/Button_Blue");
    view.infoButton = &info.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*view.infoButton);  // the click sound
    Label(info, "Label", {}, {34.0f, 34.0f}, "i", false, 26.0f);
    // Starts hidden; CreatePacks shows it once it knows that the pack has chest contents to list.
    view.infoButton->Object().SetActive(false);
    view.infoButton->onClick.Subscribe([self] { self->InfoClicked.Raise(*self); });
}

// The way to make a card without a template registry. It has a single look, the market card, so
// such a card has an info button whatever its pack, and CreatePacks hides it where it does not
// apply.
ShopPackView& Create(engine::ViewObject& parent) {
    engine::ViewObject& root = Child(parent, "Pack", {}, {190.0f, 230.0f});
    Build(root, kMarketPack);
    return *root.GetComponent<ShopPackView>();
}

// Writes a pack's whole state onto a card. Cards are reused between rebuilds, so it first sets
// neutral values (no left text, available, plain colour, price with currency) and then lets the
// branch for the pack's type replace what differs. Without that reset a card once sold out would
// stay grey and disabled.
void Fill(ShopPackView& view, const ConfigsData::Store::StorePack& pack, ShopTab tab,
          Services::Localization::ILocalizationService* localization,
          const Services::Rewards::IRewardDataProvider* rewards, Core::DateTime now,
          const ConfigsData::ConfigurationProvider* items) {
    view.PackId = pack.Id;
    view.Object().SetName(pack.Id.empty() ? "ComingSoon" : pack.Id);
    const std::string name = localization && !pack.Header.empty() ? localization->GetTranslation(pack.Header) : pack.Header;
    view.nameText->SetText(name);
    const std::string given = RewardText(pack, rewards, localization, items);
    // A long item name gets a smaller size than a plain amount, to stay inside the card.
    view.amountText->SetFontSize(given.size() <= 10 ? kAmountFontSize : given.size() <= 12 ? 24.0f : 21.0f);
    view.amountText->SetText(given);
    view.leftText->SetText({});
    view.available = true;
    engine::Color color{0.98f, 0.95f, 0.88f, 1.0f};
    // The default label, such as "50 coins". The coming-soon, ad, bonus and in-app branches
    // replace it; a market pack keeps it unless it is free or sold out.
    std::string price = Number(pack.Price.Amount) + " " + CurrencyName(pack.Price.CurrencyType, localization);

    if (dynamic_cast<const Packs::ComingSoonPack*>(&pack)) {
        view.amountText->SetText("...");
        price = Word(localization, "TXT_SHOP_WORD_SOON", "soon");
        view.available = false;
        color = {0.8f, 0.8f, 0.8f, 1.0f};
    } else if (const auto* ad = dynamic_cast<const Packs::AdPurchasePack*>(&pack)) {
        color = {0.85f, 0.92f, 1.0f, 1.0f};
        // A first guess from the pack's own time. CreatePacks runs ShowAdPacks after filling,
        // which overwrites both the label and the availability with what the placement service
        // says.
        if (now < ad->NextAvailable) {
            price = Core::Services::TimeFormatHelper::TimeFormat(ad->NextAvailable - now);
            view.available = false;
        } else {
            price = Word(localization, "TXT_SHOP_WORD_WATCH", "watch");
        }
    } else if (const auto* bonus = dynamic_cast<const Packs::EnergyBonusShopPackData*>(&pack)) {
        color = {1.0f, 0.9f, 0.7f, 1.0f};
        view.amountText->SetText(Word(localization, "TXT_SHOP_WORD_WHEEL", "wheel"));
        // While the reset date lies ahead the button is disabled and counts down. ShowBonusTimes
        // later rewrites the same label each second and turns it into the spin word when the time
        // is reached.
        if (now < bonus->NextResetDate) {
            price = Core::Services::TimeFormatHelper::TimeFormat(bonus->NextResetDate - now);
            view.available = false;
        } else {
            price = Word(localization, "TXT_SHOP_WORD_SPIN", "spin");
        }
    } else if (const auto* inApp = dynamic_cast<const Packs::InAppPurchasePack*>(&pack)) {
        color = {0.9f, 0.85f, 1.0f, 1.0f};
        // Without a currency code the price reads "$4.99"; with one, say EUR, it reads "4.99 EUR".
        price = inApp->Currency.empty() ? "$" + Number(pack.Price.Amount) : Number(pack.Price.Amount) + " " + inApp->Currency;
        if (pack.LabelType == ConfigsData::Store::LabelType::BestPrice) view.leftText->SetText(Word(localization, "TXT_SHOP_WORD_BEST_PRICE", "best price"));
        if (pack.LabelType == ConfigsData::Store::LabelType::UserChoice) view.leftText->SetText(Word(localization, "TXT_SHOP_WORD_PLAYERS_CHOICE", "players' choice"));
    } else if (const auto* market = dynamic_cast<const Packs::MarketPurchasePack*>(&pack)) {
        color = tab == ShopTab::MarketBuildings ? engine::Color{0.85f, 1.0f, 0.85f, 1.0f}
                                                : engine::Color{1.0f, 0.95f, 0.8f, 1.0f};
        // The translation decides where the number stands. With 3 left, "{0} left" becomes "3
        // left"; a negative count is shown as 0, and a text without "{0}" is used as it is.
        std::string left = Word(localization, "TXT_SHOP_WORD_LEFT", "{0} left");
        if (const auto at = left.find("{0}"); at != std::string::npos)
            left.replace(at, 3, std::to_string(std::max(0, market->LeftCount)));
        view.leftText->SetText(left);
        // The order of the two checks matters: a free pack first gets the claim word, and if none
        // are left the sold-out word then replaces it.
        if (pack.Price.Amount <= 0.0f) price = Word(localization, "TXT_SHOP_WORD_CLAIM", "claim");
        if (market->LeftCount <= 0) {
            view.available = false;
            price = Word(localization, "TXT_SHOP_WORD_SOLD_OUT", "sold out");
            color = {0.75f, 0.75f, 0.75f, 1.0f};
        }
    }
    view.background->color = color;
    view.priceText->SetText(price);
    // Comes last because it reads the available flag that the branches above may have cleared. It
    // enables the button regardless of a running purchase, so the presenter calls SetInteractable
    // again after Fill.
    view.SetInteractable(true);
}

}  // namespace PackViews

// ---- the window's view ----

void ShopWindowView::OpenTab(ShopTab tab) {
    // Both market tabs share one button in the main bar, the one tagged MarketSpecial. Opening
    // MarketBuildings lights that main button, lights its own button in the market bar and shows
    // that bar; opening Energy hides the bar.
    const bool market = tab == ShopTab::MarketSpecial || tab == ShopTab::MarketBuildings;
    for (const TabButton& t : tabs)
        if (t.activeLook) t.activeLook->SetActive(t.tab == tab || (market && t.tab == ShopTab::MarketSpecial));
    for (const TabButton& t : marketTabs)
        if (t.activeLook) t.activeLook->SetActive(t.tab == tab);
    if (marketBar) marketBar->SetActive(market);
}

void ShopWindowView::SetWaitingScreenVisible(bool visible) {
    if (waitingScreen) waitingScreen->SetActive(visible);
}

// Covers the tabs, close and reset buttons. The pack cards are not touched here; the presenter
// switches those through SetPacksInteractable.
void ShopWindowView::SetViewInteractable(bool isInteractable) {
    for (const auto* list : {&tabs, &marketTabs})
        for (const TabButton& t : *list)
            if (t.button) t.button->interactable = isInteractable;
    for (engine::ui::Button* button : {closeButton, resetButton})
        if (button) button->interactable = isInteractable;
}

// ---- the presenter ----

ShopWindowPresenter::ShopWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                         Services services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {
    // Weak: the manager holds the presenter of the window it shows.
    uiManager_ = services_.uiManager;
    // services_ would otherwise keep a strong reference beside the weak one, and the manager and
    // presenter would keep each other alive.
    services_.uiManager.reset();
    // A pack that exists only in this window. Price zero and one left make Fill show it as
    // claimable, and its id doubles as its reward id, which is what delivery looks up.
    tutorialPack_ = std::make_shared<Packs::MarketPurchasePack>();
    tutorialPack_->Id = TutorialPackId;
    tutorialPack_->RewardId = TutorialPackId;
    tutorialPack_->LeftCount = 1;
    tutorialPack_->Price.Amount = 0.0f;
    tutorialPack_->Price.CurrencyType = CurrencyType::Soft;
}

namespace {
// The window now shown. Set in OnInitialize and cleared on close or destruction, but just by the
// presenter it points to, so an old window that goes late does not wipe out a newer one.
ShopWindowPresenter* gShown = nullptr;
}  // namespace

ShopWindowPresenter* ShopWindowPresenter::Shown() { return gShown; }

// Timers stop and alive_ turns false before the rest is torn down, so a callback still held
// elsewhere returns early instead of using this presenter. Detach may already have run during
// closing and can run again.
ShopWindowPresenter::~ShopWindowPresenter() {
    if (gShown == this) gShown = nullptr;
    if (resetTimer_) resetTimer_->Stop();
    // The marks go when the window closes; one torn down with its scene has no offers left to tell.
    if (offerTimer_) offerTimer_->Stop();
    *alive_ = false;
    Detach();
}

// Picks the first tab, wires the buttons and builds the first cards. The start tab is the model's;
// None becomes Energy, and a running shop tutorial overrides both. A missing view throws, since
// nothing here works without one.
engine::Task<void> ShopWindowPresenter::OnInitialize() {
    ShopWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the shop window has no view");
    ShopTab start = Model() ? Model()->StartTab : ShopTab::None;
    if (start == ShopTab::None) start = ShopTab::Energy;
    // The shop tutorial shows the market's specials, where its free pack stands.
    if (ShopTutorialRunning()) start = ShopTab::MarketSpecial;
    if (view->tutorialShadow) view->tutorialShadow->SetActive(ShopTutorialRunning() || EnergyBonusTutorialRunning());
    for (const auto* list : {&view->tabs, &view->marketTabs})
        for (const ShopWindowView::TabButton& t : *list) {
            // Copied to a local so the handler holds the tab's value, not a reference into the
            // view's list.
            const ShopTab tab = t.tab;
            Listen(t.button, [this, tab] { OnOpenTab(tab); });
        }
    Listen(view->closeButton, [this] { OnClose(); });
    Listen(view->resetButton, [this] { OnResetClicked(); });
    view->SetWaitingScreenVisible(false);
    // Set directly because OnOpenTab ignores a tab equal to the active one. It must precede
    // CreatePacks, which reads it to choose the list.
    activeTab_ = start;
    gShown = this;
    view->OpenTab(start);
    CreatePacks();
    co_return;
}

// The cards already stand by now; this adds what keeps them current. Each store update restarts
// the reset countdown, rebuilds the cards and lifts the waiting screen that a paid market reset
// put up.
void ShopWindowPresenter::OnWindowOpened() {
    if (services_.store) {
        std::weak_ptr<bool> alive = alive_;
        storeUpdateId_ = services_.store->UpdateStoreEvent.Subscribe([this, alive] {
            // Two cases are caught here: the flag is gone with the presenter, or it was set to
            // false while the presenter is being destroyed. The other delayed callbacks in this
            // presenter use the same test.
            if (alive.expired() || !*alive.lock()) return;
            FillResetTimer();
            CreatePacks();
            if (View()) View()->SetWaitingScreenVisible(false);
        });
    }
    FillResetTimer();
    if (SignalBus()) SignalBus()->Fire(Signals::UI::ShopWindowOpenedSignal{});
}

// The buy animations loop without end, so they have to be killed here. The loop goes over views_
// rather than shown_ because a card hidden by a tab switch keeps its animation; views destroyed
// already are skipped.
void ShopWindowPresenter::OnWindowClosed() {
    if (gShown == this) gShown = nullptr;
    for (auto& [id, view] : views_)
        if (view != nullptr && !view->Object().IsDestroyed()) view->buyAnimation.Kill();
    if (resetTimer_) resetTimer_->Stop();
    ReleaseOffers();
    Detach();
    if (SignalBus()) SignalBus()->Fire(Signals::UI::ShopWindowClosedSignal{});
}

// A null button is ignored, so a view may lack some of them. The subscription id is kept with the
// button for Detach.
void ShopWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

// Undoes the subscriptions on the window's buttons, the store and the placements, and stops the
// card clock. It runs from CloseShop, OnWindowClosed and the destructor, so it clears the list and
// zeroes the ids to make a repeat harmless. The buttons belong to the view, so they are touched
// only while there is one.
void ShopWindowPresenter::Detach() {
    if (View() != nullptr)
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    listeners_.clear();
    if (services_.store && storeUpdateId_) services_.store->UpdateStoreEvent.Unsubscribe(storeUpdateId_);
    storeUpdateId_ = 0;
    if (adTimer_) adTimer_->Stop();
    if (availabilityId_ != 0)
        if (auto* placements = services_.placements ? services_.placements() : nullptr)
            placements->AvailabilityUpdated.Unsubscribe(availabilityId_);
    availabilityId_ = 0;
}

void ShopWindowPresenter::OnOpenTab(ShopTab tab) {
    // Clicking the open tab again changes nothing and rebuilds no cards.
    if (tab == activeTab_ || tab == ShopTab::None) return;
    activeTab_ = tab;
    if (View()) View()->OpenTab(tab);
    CreatePacks();
}

// The list stays the provider's own, and CreatePacks copies it before reordering. Null means no
// provider or no tab, which leaves the window without cards.
const Models::Stores::StorePackList* ShopWindowPresenter::PacksOf(ShopTab tab) const {
    if (!services_.provider) return nullptr;
    switch (tab) {
        case ShopTab::Energy: return &services_.provider->GetEnergyPacksData();
        case ShopTab::SoftCurrency: return &services_.provider->GetSoftCurrencyPacksData();
        case ShopTab::HardCurrency: return &services_.provider->GetHardCurrencyPacksData();
        case ShopTab::MarketSpecial: return &services_.provider->GetMarketPacksData();
        case ShopTab::MarketBuildings: return &services_.provider->GetMarketBuildingsPacksData();
        case ShopTab::None: return nullptr;
    }
    return nullptr;
}

// Rebuilds the active tab. The old cards are hidden, not destroyed, and the maps of ad placements,
// offer ends and bonus ends are emptied, because the timers walk those maps and must not touch
// cards of another tab. The loop then fills the cards in order, and the special cards follow.
void ShopWindowPresenter::CreatePacks() {
    ShopWindowView* view = View();
    if (view == nullptr || view->packsParent == nullptr) return;
    const auto* list = PacksOf(activeTab_);
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    for (auto& [id, packView] : shown_) packView->Object().SetActive(false);
    shown_.clear();
    adPlacements_.clear();
    offerEnds_.clear();
    bonusEnds_.clear();
    // Checked after the clearing above, so a tab without a list shows up empty instead of keeping
    // the previous tab's cards.
    if (list == nullptr) return;
    // Free market packs go first, in list order; the rest keep theirs.
    Models::Stores::StorePackList packs = *list;
    // Just market packs at price zero move. With A at 10, B free, C at 5 and D free, the order
    // becomes B, D, A, C; a plain partition could mix up each half.
    std::stable_partition(packs.begin(), packs.end(), [](const Models::Stores::StorePackPtr& p) {
        return p && dynamic_cast<Packs::MarketPurchasePack*>(p.get()) && p->Price.Amount <= 0.0f;
    });
    int index = 0;
    for (auto pack : packs) {
        // A locked energy bonus gives its place to the coming-soon pack. The loop variable is a
        // copy of the pointer, so the list itself is not changed.
        if (pack && dynamic_cast<Packs::EnergyBonusShopPackData*>(pack.get()) &&
            !(services_.energyBonus && services_.energyBonus->IsEnergyBonusUnlocked()))
            pack = comingSoon_;
        // Cards are kept by pack id, so a second pack with the same id would refill the first
        // one's card; it is skipped instead.
        if (!pack || shown_.count(pack->Id)) continue;
        const std::string key = PackViews::ViewKey(*pack, activeTab_);
        ShopPackView* packView = key.empty() ? nullptr : PackView(pack->Id, key);
        if (packView == nullptr) continue;
        PackViews::Fill(*packView, *pack, activeTab_, services_.localization.get(), services_.rewards.get(), now,
                        services_.configurations.get());
        // chestInfo is called here just to see whether it gives a model, and the result is
        // dropped. The popup asks for its own when the button is clicked, so it lists what holds
        // at that time.
        if (packView->infoButton) {
            const bool market = dynamic_cast<Packs::MarketPurchasePack*>(pack.get()) != nullptr;
            packView->infoButton->Object().SetActive(market && services_.chestInfo && services_.chestInfo(pack->Id));
        }
        packView->Object().SetActive(true);
        // A reused card still stands where an earlier build put it, so its place is set anew. The
        // index grows only for cards really shown, so skipped packs leave no gaps.
        packView->Object().SetSiblingIndex(index++);
        shown_[pack->Id] = packView;
        if (const auto* ad = dynamic_cast<Packs::AdPurchasePack*>(pack.get())) adPlacements_[pack->Id] = ad->Placement;
        // Only reset dates still ahead are kept; a bonus that is ready needs no countdown and no
        // clock.
        if (const auto* bonus = dynamic_cast<Packs::EnergyBonusShopPackData*>(pack.get()); bonus && now < bonus->NextResetDate)
            bonusEnds_[pack->Id] = bonus->NextResetDate;
        if (pack->Id == AnimatedMarketPackId && dynamic_cast<Packs::MarketPurchasePack*>(pack.get())) AnimateBuyButton(*packView);
        // Fill has just enabled the button. If a store update rebuilds the cards during a
        // purchase, this disables them again until the purchase ends.
        packView->SetInteractable(!purchaseRunning_);
        // Has to follow Fill and the bonus entry made above, since it overwrites the first and
        // removes the second.
        if (pack->Id == EnergyBonusPackId && dynamic_cast<Packs::EnergyBonusShopPackData*>(pack.get()) &&
            services_.energyBonusTutorialComplete && !services_.energyBonusTutorialComplete())
            PrepareEnergyBonusPack(*packView, *pack, now);
    }
    // These steps need the finished shown_ map. Offers and then the tutorial pack each move
    // themselves to the front, so they run after the loop has set its order, and the tutorial pack
    // ends up first of all.
    ShowAdPacks();
    ShowBonusTimes();
    if (activeTab_ == ShopTab::HardCurrency) AddOfferPacks();
    if (ShopTutorialRunning() && !tutorialPackBought_) AddTutorialPack();
}

// Returns the card for a pack id, making it on first use. The key matters only at that moment: a
// later call with the same id gets the same card back, whatever key it passes. Null means there is
// no parent or the template gave no pack view.
ShopPackView* ShopWindowPresenter::PackView(const std::string& packId, const std::string& key) {
    ShopWindowView* view = View();
    if (view == nullptr || view->packsParent == nullptr) return nullptr;
    // A reference into the map, so assigning it stores the card. After a failure the entry holds
    // null and the next call tries again; a destroyed card is likewise made anew.
    ShopPackView*& packView = views_[packId];
    if (packView != nullptr && !packView->Object().IsDestroyed()) return packView;
    packView = nullptr;
    std::string path = services_.packTemplate ? services_.packTemplate(key) : std::string();
    if (path.empty()) path = PackViews::DefaultTemplate(key);
    if (services_.templates != nullptr) {
        // Registered only if the path is still free, so an existing template is used in preference
        // to the card built in code. The key is captured by value because the builder runs later
        // as well.
        if (!services_.templates->Contains(path))
            services_.templates->Register(path, [key](engine::ViewObject& root) { PackViews::Build(root, key); });
        if (engine::ViewObject* made = services_.templates->Instantiate(path, *view->packsParent))
            packView = made->GetComponent<ShopPackView>();
        if (packView == nullptr) {
            engine::log::Error("Shop: the template {} of key {} makes no pack view", path, key);
            return nullptr;
        }
    } else {
        packView = &PackViews::Create(*view->packsParent);
    }
    // Pack views are built after the window's own, so their buttons' clicks are wired here.
    for (auto* dispatcher : packView->Object().GetComponentsInChildren<UI::ClickSignalDispatcher>(true))
        dispatcher->Construct(services_.bus);
    // Subscribed once, when the card is made. Doing this on each rebuild would make one click on a
    // reused card start several purchases.
    packView->PurchaseClicked.Subscribe([this](ShopPackView& clicked) { OnPackPurchaseClicked(clicked); });
    packView->InfoClicked.Subscribe([this](ShopPackView& clicked) { OnPackInfoClicked(clicked.PackId); });
    return packView;
}

// Matches by a part of the step's name, so any step containing "hard_market" counts. Without an
// activeTutorialStep function no tutorial is taken to be running.
bool ShopWindowPresenter::ShopTutorialRunning() const {
    return services_.activeTutorialStep && services_.activeTutorialStep().find("hard_market") != std::string::npos;
}

bool ShopWindowPresenter::EnergyBonusTutorialRunning() const {
    return services_.activeTutorialStep && services_.activeTutorialStep().find("hard_energy_bonus") != std::string::npos;
}

// The tutorial pack is not taken from the provider's list, so it gets its card here, in front of
// the others, with an arrow at its buy button. CreatePacks calls this on each rebuild until the
// pack has been bought.
void ShopWindowPresenter::AddTutorialPack() {
    ShopWindowView* view = View();
    if (view == nullptr || view->packsParent == nullptr) return;
    ShopPackView* packView = PackView(TutorialPackId, PackViews::kMarketPack);
    if (packView == nullptr) return;
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    PackViews::Fill(*packView, *tutorialPack_, activeTab_, services_.localization.get(), services_.rewards.get(), now,
                    services_.configurations.get());
    if (packView->infoButton) packView->infoButton->Object().SetActive(false);
    packView->Object().SetActive(true);
    packView->Object().SetAsFirstSibling();
    packView->SetInteractable(!purchaseRunning_);
    shown_[TutorialPackId] = packView;
    if (packView->buyButton) PointAt(packView->buyButton->Object(), "50104");
    RaiseAboveShadow(*packView);
}

// Works on a copy, so the provider's pack keeps its date. A default reset date makes Fill show the
// spin word, and dropping the bonusEnds_ entry keeps ShowBonusTimes from bringing the countdown
// back. The cast relies on the caller having checked the pack's type.
void ShopWindowPresenter::PrepareEnergyBonusPack(ShopPackView& view, const ConfigsData::Store::StorePack& pack,
                                                 Core::DateTime now) {
    // The first spin is free at once: the timer hides and the button shows.
    auto ready = std::make_shared<Packs::EnergyBonusShopPackData>(static_cast<const Packs::EnergyBonusShopPackData&>(pack));
    ready->NextResetDate = Core::DateTime{};
    bonusEnds_.erase(pack.Id);
    PackViews::Fill(view, *ready, activeTab_, services_.localization.get(), services_.rewards.get(), now,
                    services_.configurations.get());
    view.SetInteractable(!purchaseRunning_);
    if (view.buyButton) PointAt(view.buyButton->Object(), EnergyBonusPackId);
    RaiseAboveShadow(view);
}

void ShopWindowPresenter::RaiseAboveShadow(ShopPackView& view) {
    // A canvas of its own, drawn (and touched) above the window's canvas and so above its shadow.
    int order = 0;
    // Starts at the parent, not at the card. Counting the card's own canvas from an earlier call
    // would raise the order by one on each rebuild. With the window's canvas at 10 the card gets
    // 11; with no canvas above, it gets 1.
    for (engine::ViewObject* at = view.Object().Parent(); at != nullptr; at = at->Parent()) {
        if (auto* canvas = at->GetComponent<engine::ui::Canvas>()) {
            order = canvas->sortingOrder;
            break;
        }
    }
    // A reused card may have its canvas already, so one is added only if missing.
    auto* canvas = view.Object().GetComponent<engine::ui::Canvas>();
    if (canvas == nullptr) canvas = &view.Object().AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order + 1;
}

// Does nothing on a bus where the arrow signal is not declared, so the shop also works without the
// pointer arrows.
void ShopWindowPresenter::PointAt(engine::ViewObject& target, const std::string& arrowId) {
    auto* bus = SignalBus();
    if (bus == nullptr || !bus->IsDeclared<Signals::Quests::HighlightUIItemSignal>()) return;
    Signals::Quests::HighlightUIItemSignal arrow;
    arrow.TargetUI = &target;
    arrow.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Right;
    arrow.Duration = -1.0f;
    arrow.SaveAs = arrowId;
    bus->Fire(arrow);
}

// The bought flag is set first because OnPurchaseFinished rebuilds the cards, and CreatePacks
// would otherwise add the tutorial pack again. The clicked card is hidden after that rebuild for
// the same reason: hidden earlier, an ordinary pack's card would come straight back.
void ShopWindowPresenter::BuyTutorialPack(ShopPackView& clicked) {
    // Any pack pays out the free tutorial pack, without the store.
    tutorialPackBought_ = true;
    if (auto* bus = SignalBus()) bus->Fire(Signals::Store::StorePurchaseSuccessSignal{tutorialPack_});
    OnPurchaseFinished(true, tutorialPack_);
    if (View() && View()->tutorialShadow) View()->tutorialShadow->SetActive(false);
    clicked.Object().SetActive(false);
    shown_.erase(clicked.PackId);
}

// Asks the placement service about each shown ad pack and writes the watch word, a countdown or
// dashes. It runs after a rebuild, on each clock tick and when a shown placement changes.
void ShopWindowPresenter::ShowAdPacks() {
    auto* placements = services_.placements ? services_.placements() : nullptr;
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    bool waiting = false;
    for (const auto& [packId, placement] : adPlacements_) {
        auto found = shown_.find(packId);
        if (found == shown_.end()) continue;
        ShopPackView& view = *found->second;
        bool available = false;
        // The maximum date stands for "no next time known" and leads to the dashes below.
        Core::DateTime next = Core::DateTime::MaxValue();
        if (placement.empty()) {
            engine::log::Error("Shop: ad pack {} has no placement; it is not offered", packId);
        } else if (placements != nullptr) {
            available = placements->IsPlacementAvailable(placement);
            if (!available) next = placements->GetNextAvailableTime(placement);
        }
        view.available = available;
        if (available) {
            view.priceText->SetText(PackViews::Word(services_.localization.get(), "TXT_SHOP_WORD_WATCH", "watch"));
        } else {
            waiting = true;
            // A placement that is not available for a reason other than time (level, quest,
            // tutorial) has no next time: the button just stays disabled.
            view.priceText->SetText(next != Core::DateTime::MaxValue() && now < next
                                        ? Core::Services::TimeFormatHelper::TimeFormat(next - now)
                                        : std::string("--:--"));
        }
        view.SetInteractable(!purchaseRunning_);
    }
    // Subscribed the first time the service is there, not on each call; Detach zeroes the id. A
    // change matters only if its placement is on the open tab, and one match is enough since
    // ShowAdPacks refreshes the ad cards together.
    if (placements != nullptr && availabilityId_ == 0) {
        std::weak_ptr<bool> alive = alive_;
        availabilityId_ = placements->AvailabilityUpdated.Subscribe([this, alive](const std::string& placement, bool) {
            if (alive.expired() || !*alive.lock()) return;
            for (const auto& [packId, shownPlacement] : adPlacements_)
                if (shownPlacement == placement) {
                    ShowAdPacks();
                    return;
                }
        });
    }
    // The clock is needed only while some card waits, so a tab whose ads are ready does not start
    // it.
    if (waiting) StartCardClock();
}

// Updates the countdown of each waiting bonus. An entry is erased when its time is reached or its
// card is no longer shown, so a finished bonus turns to the spin word once and is then left alone.
void ShopWindowPresenter::ShowBonusTimes() {
    if (bonusEnds_.empty()) return;
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    for (auto it = bonusEnds_.begin(); it != bonusEnds_.end();) {
        auto found = shown_.find(it->first);
        if (found == shown_.end()) {
            it = bonusEnds_.erase(it);
            continue;
        }
        ShopPackView& view = *found->second;
        const bool waiting = now < it->second;
        // Changed before SetInteractable below, which enables the button only if the flag is set.
        view.available = !waiting;
        view.priceText->SetText(waiting ? Core::Services::TimeFormatHelper::TimeFormat(it->second - now)
                                        : PackViews::Word(services_.localization.get(), "TXT_SHOP_WORD_SPIN", "spin"));
        view.SetInteractable(!purchaseRunning_);
        it = waiting ? std::next(it) : bonusEnds_.erase(it);
    }
    if (!bonusEnds_.empty()) StartCardClock();
}

// One timer serves both the ad and the bonus countdowns. It ticks each second for up to 24 hours;
// at its end the same refresh runs and asks for the clock again if something still waits.
void ShopWindowPresenter::StartCardClock() {
    if (!services_.timers) return;
    if (!adTimer_) {
        adTimer_ = services_.timers->Create();
        std::weak_ptr<bool> alive = alive_;
        const auto tick = [this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            if (!adPlacements_.empty()) ShowAdPacks();
            ShowBonusTimes();
        };
        adTimer_->TickEvent().Subscribe(tick);
        adTimer_->CompleteEvent().Subscribe([tick](Timers::ITimer&) { tick(); });
    }
    // The refreshes call this on nearly each tick while something waits, so a running timer is
    // left alone instead of being restarted.
    if (!adTimer_->IsActive()) adTimer_->Start(std::chrono::hours(24), std::chrono::seconds(1));
}

// CreatePacks calls this on each rebuild, so an animation already held by the card is kept and not
// stacked. The scale is first put back to 1, and the button then swings between 1 and 1.08, taking
// 0.45 seconds each way, until the window closes.
void ShopWindowPresenter::AnimateBuyButton(ShopPackView& view) {
    if (services_.tweens == nullptr || view.buyButton == nullptr || view.buyAnimation) return;
    engine::ViewObject& button = view.buyButton->Object();
    button.SetLocalScale({1.0f, 1.0f, 1.0f});
    auto pulse = engine::tweens::Scale(button, 1.08f, 0.45f, engine::Ease::InOutQuad);
    pulse->SetLoops(-1, engine::LoopType::Yoyo);
    view.buyAnimation = services_.tweens->Add(std::move(pulse));
}

// Adds a card for each active special offer to the hard currency tab. An offer missing from the
// config still gets one, with no header and with its own id as the reward id.
void ShopWindowPresenter::AddOfferPacks() {
    ShopWindowView* view = View();
    auto* data = services_.offersData ? services_.offersData() : nullptr;
    if (view == nullptr || view->packsParent == nullptr || data == nullptr) return;
    auto* offers = services_.offers ? services_.offers() : nullptr;
    const auto config = services_.titleData ? services_.titleData->GetOffersConfig() : nullptr;
    // A copy: marking an offer as shown must not change the list under the loop.
    const std::map<std::string, Core::DateTime> active = data->ActiveOffers();
    for (const auto& [offerId, end] : active) {
        if (shown_.count(offerId)) continue;
        const auto* offer = config ? config->GetSpecialOfferData(offerId) : nullptr;
        ShopPackView* packView = PackView(offerId, PackViews::kOfferPack);
        if (packView == nullptr) continue;
        PackViews::FillOffer(*packView, offerId, offer ? offer->Header : std::string(), offer ? offer->RewardId : offerId,
                             UI::Windows::OfferWindow::SpecialOffer::OfferPriceLabel(services_.titleData.get(), offerId, services_.localization.get()),
                             services_.localization.get(), services_.rewards.get(), services_.configurations.get());
        packView->Object().SetActive(true);
        packView->Object().SetAsFirstSibling();  // each in turn: the last in the list stands first
        packView->SetInteractable(!purchaseRunning_);
        shown_[offerId] = packView;
        offerEnds_[offerId] = end;
        // The service is told once per window that an offer is on show, though this runs on each
        // return to the tab. ReleaseOffers later takes back exactly the ids kept here.
        if (offers != nullptr && std::find(markedOffers_.begin(), markedOffers_.end(), offerId) == markedOffers_.end()) {
            offers->OfferWindowOpened(offerId, true);
            markedOffers_.push_back(offerId);
        }
    }
    ShowOfferTimes();
    if (offerEnds_.empty() || !services_.timers || !services_.time) return;
    if (!offerTimer_) {
        offerTimer_ = services_.timers->Create();
        std::weak_ptr<bool> alive = alive_;
        offerTimer_->TickEvent().Subscribe([this, alive] {
            if (!alive.expired() && *alive.lock()) ShowOfferTimes();
        });
        offerTimer_->CompleteEvent().Subscribe([this, alive](Timers::ITimer&) {
            if (!alive.expired() && *alive.lock()) ShowOfferTimes();
        });
    }
    const Core::DateTime now = services_.time->CurrentTime();
    // The timer has to last until the latest offer ends: with 2 and 5 hours left it runs for 5.
    // Starting from zero keeps the length from going negative when the offers have already ended.
    Core::TimeSpan longest = Core::TimeSpan::zero();
    for (const auto& [id, end] : offerEnds_) longest = std::max(longest, end - now);
    offerTimer_->Start(longest, std::chrono::seconds(1));
}

// Writes the remaining time only; which offers have cards is decided by AddOfferPacks. An offer
// past its end reads as zero, not as a negative time.
void ShopWindowPresenter::ShowOfferTimes() {
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    for (const auto& [offerId, end] : offerEnds_) {
        auto found = shown_.find(offerId);
        if (found == shown_.end() || found->second->leftText == nullptr) continue;
        const Core::TimeSpan left = std::max(Core::TimeSpan::zero(), end - now);
        found->second->leftText->SetText(Core::Services::TimeFormatHelper::TimeFormat(left));
    }
}

// An offer is not bought in the shop: its own window is requested and the shop closes. Without a
// signal bus the shop just closes.
void ShopWindowPresenter::OnOfferClicked(const std::string& offerId) {
    if (auto* bus = SignalBus()) {
        auto model = std::make_shared<UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowModel>();
        model->OfferId = offerId;
        Signals::UI::ShowWindowSignal signal;
        signal.WindowType = typeid(UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter);
        signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
        signal.WindowModel = std::move(model);
        bus->Fire(signal);
    }
    OnClose();
}

// Balances the marks set by AddOfferPacks. The list is cleared at the end, so a second call tells
// the service nothing.
void ShopWindowPresenter::ReleaseOffers() {
    if (offerTimer_) offerTimer_->Stop();
    if (markedOffers_.empty()) return;
    // Only the marks this window set: the offer's own window keeps its own.
    auto* offers = services_.offers ? services_.offers() : nullptr;
    if (offers != nullptr)
        for (const std::string& offerId : markedOffers_) offers->OfferWindowOpened(offerId, false);
    markedOffers_.clear();
}

// A pack with a chest opens the chest popup; otherwise the pack's description is shown. Both
// requests share the layer and the immediate opening set here, and an id the provider does not
// know logs a warning and opens nothing.
void ShopWindowPresenter::OnPackInfoClicked(const std::string& packId) {
    auto* bus = SignalBus();
    if (bus == nullptr) return;
    Signals::UI::ShowWindowSignal signal;
    signal.LayerType = ::Core::Ui::Manager::LayerType::Popup;
    signal.OpenImmediate = true;
    if (auto chest = services_.chestInfo ? services_.chestInfo(packId) : nullptr) {
        signal.WindowType = typeid(MarketChestInfoWindowPresenter);
        signal.WindowModel = std::move(chest);
        bus->Fire(signal);
        return;
    }
    const auto pack = services_.provider ? services_.provider->GetPackData(packId) : nullptr;
    if (!pack) {
        engine::log::Warning("Can't show info window for pack {}", packId);
        return;
    }
    auto model = std::make_shared<MarketPackInfoWindowModel>();
    model->DescriptionLocalizationKey = pack->Description;
    signal.WindowType = typeid(MarketPackInfoWindowPresenter);
    signal.WindowModel = std::move(model);
    bus->Fire(signal);
}

// Goes through the real button, so its listeners run as for a tap. False means the pack is not
// shown or its info button is missing or hidden.
bool ShopWindowPresenter::ClickPackInfo(const std::string& packId) {
    auto it = shown_.find(packId);
    if (it == shown_.end() || it->second->infoButton == nullptr || !it->second->infoButton->Object().ActiveInHierarchy())
        return false;
    it->second->infoButton->Click();
    return true;
}

// True tells that the click was passed to the button, not that a purchase began;
// OnPackPurchaseClicked may still turn it down.
bool ShopWindowPresenter::ClickPack(const std::string& packId) {
    auto it = shown_.find(packId);
    if (it == shown_.end() || it->second->buyButton == nullptr) return false;
    it->second->buyButton->Click();
    return true;
}

// Sorts a click by what the card stands for, and the order counts. During the tutorial any card
// pays out the tutorial pack. Offers come next, as they are known by their end times and go to
// their own window. Then the pack is read from the provider by id, so the price is today's and not
// the one drawn on the card, and the bonus goes to the wheel.
void ShopWindowPresenter::OnPackPurchaseClicked(ShopPackView& view) {
    if (purchaseRunning_) return;
    if (ShopTutorialRunning() && !tutorialPackBought_) {
        BuyTutorialPack(view);
        return;
    }
    if (offerEnds_.count(view.PackId)) {
        OnOfferClicked(view.PackId);
        return;
    }
    if (!services_.store || !services_.provider) return;
    auto pack = services_.provider->GetPackData(view.PackId);
    if (!pack) return;
    if (const auto* bonus = dynamic_cast<Packs::EnergyBonusShopPackData*>(pack.get())) {
        OpenEnergyWheel(*bonus);
        return;
    }
    const auto type = pack->Price.CurrencyType;
    const int count = static_cast<int>(pack->Price.Amount);
    // Free packs and packs priced in something other than the two wallet currencies pass without a
    // wallet check. For soft and hard prices a missing wallet counts as not enough.
    const bool enough = pack->Price.Amount <= 0.0f || (type != CurrencyType::Soft && type != CurrencyType::Hard) ||
                        (services_.wallet && services_.wallet->IsEnoughCurrency(type, count));
    if (!enough) {
        ShowNotEnoughCurrency(type);
        return;
    }
    // Set before the store is asked, so that a result, however early, finds the flag set and
    // clears it. Until then further clicks are dropped and rebuilt cards stay disabled.
    purchaseRunning_ = true;
    SetPacksInteractable(false);
    if (View()) View()->SetWaitingScreenVisible(true);
    std::weak_ptr<bool> alive = alive_;
    services_.store->TryPurchasePack(pack->Id, [this, alive](bool success, Models::Stores::StorePackPtr bought) {
        if (alive.expired() || !*alive.lock()) return;
        OnPurchaseFinished(success, bought);
    });
}

// Ends a purchase of either outcome. The flag falls first because CreatePacks, at the end, enables
// cards according to it. After a failure, or without a pack, the cards are merely enabled again
// and nothing is delivered or rebuilt.
void ShopWindowPresenter::OnPurchaseFinished(bool success, const Models::Stores::StorePackPtr& pack) {
    purchaseRunning_ = false;
    SetPacksInteractable(true);
    if (View()) View()->SetWaitingScreenVisible(false);
    if (!success || !pack) return;
    // Market packs are delivered through DeliverMarketPack, and the drone appears if it returns
    // true. Other packs send a fly signal with their reward, starting at the card if it is shown;
    // the place is read before CreatePacks resets shown_.
    if (dynamic_cast<Packs::MarketPurchasePack*>(pack.get())) {
        if (services_.rewards &&
            ::Services::Store::DeliverMarketPack(*pack, *services_.rewards, services_.drones ? services_.drones() : nullptr))
            ShowUiDrone();
    } else if (SignalBus()) {
        Signals::FlyItems::UIFlyItemSignal fly;
        fly.RewardId = pack->RewardId;
        if (auto it = shown_.find(pack->Id); it != shown_.end()) fly.WorldPosition = it->second->Object().Position();
        SignalBus()->Fire(fly);
    }
    CreatePacks();
}

// Takes the player to where the lacking currency is sold: soft to the coin tab, hard to the gem
// tab. Other currencies have no such tab and are logged.
void ShopWindowPresenter::ShowNotEnoughCurrency(CurrencyType type) {
    if (type != CurrencyType::Soft && type != CurrencyType::Hard) {
        engine::log::Error("Unsupported currency {}", static_cast<int>(type));
        return;
    }
    if (SignalBus()) SignalBus()->Fire(Signals::Store::NotEnoughCurrencyInStoreSignal{type});
    OnOpenTab(type == CurrencyType::Soft ? ShopTab::SoftCurrency : ShopTab::HardCurrency);
}

// Goes through each view's own method, so cards that are sold out or counting down stay disabled
// when the rest are enabled.
void ShopWindowPresenter::SetPacksInteractable(bool interactable) {
    for (auto& [id, view] : shown_) view->SetInteractable(interactable);
}

// Writes the market's reset countdown and price and restarts the timer. It runs on opening, on
// store updates and after a failed reset, so it must cope with being called repeatedly.
void ShopWindowPresenter::FillResetTimer() {
    ShopWindowView* view = View();
    if (view == nullptr || !services_.provider) return;
    Core::DateTime endTime;
    int price = 0;
    // Fills both variables; an end time left at its default is read below as a market that has no
    // countdown.
    services_.provider->GetMarketTimerData(endTime, price);
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    if (view->resetTimeText)
        view->resetTimeText->SetText(now < endTime ? Core::Services::TimeFormatHelper::TimeFormat(endTime - now) : "");
    if (view->resetPriceText) view->resetPriceText->SetText(std::to_string(price));
    // OnResetClicked disables the button while a reset is under way, and this is where it comes
    // back, for success through the store update and for failure through the callback.
    if (view->resetButton) view->resetButton->interactable = true;
    // The timer and its handlers are made once, and later calls only start it again. Subscribing
    // on each call would ask for several resets when the time runs out.
    if (!resetTimer_ && services_.timers) {
        resetTimer_ = services_.timers->Create();
        std::weak_ptr<bool> alive = alive_;
        resetTimer_->TickEvent().Subscribe([this, alive] {
            if (alive.expired() || !*alive.lock() || View() == nullptr || View()->resetTimeText == nullptr) return;
            View()->resetTimeText->SetText(Core::Services::TimeFormatHelper::TimeFormat(resetTimer_->TimeLeft()));
        });
        // When the countdown ends the market is reset without a charge, but only while this window
        // is the one shown. The signal carries false here and true for a reset the player paid
        // for.
        resetTimer_->CompleteEvent().Subscribe([this, alive](Timers::ITimer&) {
            if (alive.expired() || !*alive.lock() || gShown != this || !services_.store) return;
            if (SignalBus()) SignalBus()->Fire(Signals::Store::StoreResetSignal{false});
            services_.store->ResetMarket();
        });
    }
    // A reset time already passed asks at the timer service's next update; a market without a
    // reset time (not loaded) has no countdown.
    if (resetTimer_ && endTime != Core::DateTime{})
        resetTimer_->Start(now < endTime ? endTime - now : Core::TimeSpan::zero(), std::chrono::seconds(1));
}

// RequestMarketReset returns false when the reset could not be asked for, which is treated as too
// few gems and leads to the gem tab. Once asked, a failure lifts the waiting screen and refills
// the timer.
void ShopWindowPresenter::OnResetClicked() {
    if (!services_.store || !services_.provider || !services_.wallet) return;
    std::weak_ptr<bool> alive = alive_;
    const bool asked = ::Services::Store::RequestMarketReset(
        true, *services_.store, *services_.provider, *services_.wallet, [this, alive](bool success) {
            if (alive.expired() || !*alive.lock() || success) return;  // the store update refills the rest
            if (View()) View()->SetWaitingScreenVisible(false);
            FillResetTimer();
        });
    if (!asked) {
        ShowNotEnoughCurrency(CurrencyType::Hard);
        return;
    }
    // Reported only once the price was taken: a reset the player cannot afford did not happen.
    if (SignalBus()) SignalBus()->Fire(Signals::Store::StoreResetSignal{true});
    if (View()) {
        View()->SetWaitingScreenVisible(true);
        if (View()->resetButton) View()->resetButton->interactable = false;
    }
}

void ShopWindowPresenter::OnClose() {
    // A second click while the shop is leaving is ignored; closing_ is set by CloseShop and never
    // lowered here.
    if (closing_) return;
    scope_.Spawn(CloseByButton());
}

// Drops CloseShop's result, so that closing can be spawned as a task without a value.
engine::Task<void> ShopWindowPresenter::CloseByButton() {
    engine::Task<bool> closing = CloseShop();
    const bool closed = co_await closing;
    (void)closed;
}

// Closes the shop and tells whether the manager did so. Used both by the close button and by the
// change to the wheel, which waits for it to finish.
engine::Task<bool> ShopWindowPresenter::CloseShop() {
    closing_ = true;
    if (View()) View()->SetWaitingScreenVisible(false);
    // Done before the waits below, so the tab, close and reset buttons and the store updates no
    // longer reach the window while the drone flies off.
    Detach();
    // A bought market pack's drone flies out onto the map as the shop closes.
    auto* drones = services_.drones ? services_.drones() : nullptr;
    if (uiDrone_ && drones != nullptr && drones->UiDrone()) {
        // The window stays open for kDroneLeaveSeconds so that the flight can be seen. Without a
        // drone on show the service is switched to the field drone at once and there is no wait.
        uiDrone_->Release();
        co_await engine::Delay(kDroneLeaveSeconds, scope_.Token());
    } else if (drones != nullptr) {
        drones->SwitchToFieldDrone();
    }
    std::shared_ptr<::Core::Ui::Manager::IUiManager> manager = uiManager_.lock();
    // Only a weak reference is held, so the manager may be gone, and then nothing is closed.
    if (!manager) co_return false;
    engine::Task<bool> closing = manager->Close<ShopWindowPresenter>();
    const bool closed = co_await closing;
    co_return closed;
}

// Puts the drone into the window after a market purchase. The first purchase creates it; later
// ones refresh the same one, so a window never holds two. Nothing is shown once closing has begun,
// since CloseShop has already settled how the drone leaves.
void ShopWindowPresenter::ShowUiDrone() {
    auto* drones = services_.drones ? services_.drones() : nullptr;
    ShopWindowView* view = View();
    if (drones == nullptr || !drones->UiDrone()) return;
    if (closing_ || view == nullptr || view->droneParent == nullptr || services_.tweens == nullptr) return;
    if (!uiDrone_) {
        uiDrone_ = std::make_unique<::Game::Drones::UiDroneView>(*view->droneParent, *services_.tweens, *drones,
                                                                 services_.droneSprites);
        uiDrone_->Show();
    } else {
        uiDrone_->Refresh();
    }
}

void ShopWindowPresenter::OpenEnergyWheel(const Packs::EnergyBonusShopPackData& bonus) {
    // Set just before the wheel is asked for, so quick clicks cannot spawn two wheels from one
    // window.
    if (wheelAsked_) return;
    const Core::DateTime now = services_.time ? services_.time->CurrentTime() : Core::DateTime{};
    if (now < bonus.NextResetDate) return;  // its countdown shows; nothing to spin yet
    // The sign is tested before the cast, because a negative number would turn into a huge
    // unsigned one. With 6 rewards, sectors 0 to 5 are accepted.
    if (bonus.StopSector < 0 || static_cast<std::size_t>(bonus.StopSector) >= bonus.Rewards.size()) {
        engine::log::Error("Shop: the energy bonus's stop sector {} is not one of its {} sectors; nothing is spun",
                           bonus.StopSector, bonus.Rewards.size());
        return;
    }
    // One amount per sector, in the rewards' order, because StopSector is an index into it. A
    // reward that cannot be found adds 0 instead of being skipped, which would shift the sectors
    // after it.
    std::vector<int> amounts;
    for (const std::string& id : bonus.Rewards) {
        const ConfigsData::RewardData* reward = services_.rewards ? services_.rewards->GetRewardData(id) : nullptr;
        amounts.push_back(reward != nullptr && !reward->RewardItems.empty() && reward->RewardItems.front()
                              ? reward->RewardItems.front()->Amount
                              : 0);
    }
    // The claim outlives this window: it holds what it needs itself.
    const std::string paid = bonus.Rewards[static_cast<std::size_t>(bonus.StopSector)];
    // Shared, so that copies of the claim function use the same flag. A bool captured by value
    // would be separate in each copy, and the reward could be paid once per copy.
    auto claimed = std::make_shared<bool>(false);
    // Captures the services themselves and not this presenter, which closes before the wheel
    // opens. The manager is held weakly, so a claim made after it is gone pays the reward but
    // opens no shop.
    auto claim = [paid, claimed, bus = services_.bus, store = services_.store, rewards = services_.rewards,
                  drones = services_.drones, manager = uiManager_](engine::Vector3 position) {
        if (*claimed) return;
        *claimed = true;
        engine::log::Info("Shop: claimed the energy bonus \"{}\"", paid);
        if (bus && rewards) {
            ::Services::Store::PayRewardOffTheField(paid, *rewards, *bus, drones ? drones() : nullptr);
            Signals::FlyItems::UIFlyItemSignal fly;
            fly.RewardId = paid;
            fly.WorldPosition = position;
            bus->Fire(fly);
        }
        // Brings the player back to the energy tab. It is handed to ClaimEnergyBonus as the
        // callback; without a store it is called at once.
        auto reopen = [manager] {
            auto ui = manager.lock();
            if (!ui) return;
            engine::Task<void> open = ui->Open<ShopWindowPresenter>(::Core::Ui::Manager::LayerType::Window,
                                                                     std::make_shared<ShopWindowModel>(ShopTab::Energy));
            (void)open;
        };
        if (store) {
            store->ClaimEnergyBonus(reopen);
        } else {
            reopen();
        }
    };
    wheelAsked_ = true;
    auto model = std::make_shared<UI::Windows::EnergyBonus::BonusWheelWindowModel>(std::move(amounts), bonus.StopSector,
                                                                                  std::move(claim));
    scope_.Spawn(SwapForWheel(std::move(model)));
}

// Closes the shop first and then asks for the wheel, so the two do not overlap. The bus is copied
// into a local because it is needed after the close; without a bus the task ends early and the
// shop stays open.
engine::Task<void> ShopWindowPresenter::SwapForWheel(::Core::Ui::Models::ModelPtr wheel) {
    std::shared_ptr<engine::SignalBus> bus = services_.bus;
    if (!bus) co_return;
    engine::Task<bool> closing = CloseShop();
    const bool closed = co_await closing;
    (void)closed;
    // Only locals from here: the closed window's presenter is on its way out.
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = typeid(UI::Windows::EnergyBonus::BonusWheelWindowPresenter);
    signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
    signal.OpenImmediate = true;
    signal.WindowModel = std::move(wheel);
    bus->Fire(signal);
}

}  // namespace Shop
