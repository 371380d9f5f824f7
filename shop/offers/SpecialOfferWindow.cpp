/*
 * Shows one special offer and sells it. OnInitialize chooses the offer, works out its price and
 * fills the view while the reward icons load, and OnWindowOpened connects the buttons. Buy charges
 * the wallet or starts a real-money purchase, and its outcomes meet in OnPurchased, which has the
 * offers service deliver and then closes the window. markedOpened_ pairs the opened and closed
 * reports to that service. InstallSpecialOfferWindow registers the layout made by BuildWindow and
 * the factory that gathers the presenter's services, which may be absent one by one.
 */
#include "shop/offers/SpecialOfferWindow.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/PriceFormat.hpp"
#include "app/time/TimerFactory.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "shop/ads/AdsTracking.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "shop/store/StoreService.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/SceneServices.hpp"
#include "ui/widgets/UiTimerPresenter.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <charconv>
#include <optional>

namespace UI::Windows::OfferWindow::SpecialOffer {

namespace RewardTypes = ::Services::Rewards::RewardTypes;

// The waiting state lives in the spinner's active flag, which SetViewInteractable reads back.
void SpecialOfferWindowView::SetBuyWaiting(bool waiting) {
    if (buyButton) buyButton->interactable = !waiting;
    if (spinner) spinner->SetActive(waiting);
}

void SpecialOfferWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {closeButton, backgroundButton}) {
        if (button) button->interactable = isInteractable;
    }
    // Stays off while the spinner shows, so making the view interactable again cannot enable
    // buying in the middle of a purchase.
    if (buyButton) buyButton->interactable = isInteractable && !(spinner && spinner->ActiveSelf());
}

SpecialOfferWindowPresenter::SpecialOfferWindowPresenter(::Core::Ui::Views::IView* view,
                                                         ::Core::Ui::Models::ModelPtr model, Services services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {
    uiManager_ = services_.uiManager;  // weak: the manager holds the presenter of its window
    // This pointer would keep the manager alive and undo the weak one above.
    services_.uiManager.reset();
}

SpecialOfferWindowPresenter::~SpecialOfferWindowPresenter() {
    // Cancels the token that a pending real-money reply checks before it uses this object.
    scope_.Dispose();
    if (shown_ == this) shown_ = nullptr;
    Detach();
    // Still set only if OnWindowClosed has not reported the closing, so the service hears of it
    // once.
    if (markedOpened_) {
        if (auto* offers = services_.offers ? services_.offers() : nullptr) offers->OfferWindowOpened(offerId_, false);
    }
}

namespace {

std::string Translate(::Services::Localization::ILocalizationService* localization, const std::string& key) {
    // Without a localization service the key itself becomes the text; an empty key stays empty and
    // is not looked up.
    return localization && !key.empty() ? localization->GetTranslation(key) : key;
}

// The placeholder as a number ("4.99"; a leading currency sign is skipped).
std::optional<double> Placeholder(std::string text) {
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.') digits.push_back(c);
    if (digits.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must parse: "1.299.00" stops at the second dot and gives no value, where
    // accepting the part read so far would give 1.299.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string WalletCurrencyWord(::Models::CurrencyType type, ::Services::Localization::ILocalizationService* localization) {
    // Whatever is not Hard reads as coins; OfferPriceLabel calls this only for Soft and Hard.
    const bool hard = type == ::Models::CurrencyType::Hard;
    const std::string english = hard ? "gems" : "coins";
    if (localization == nullptr) return english;
    const std::string key = hard ? "TXT_SHOP_WORD_GEMS" : "TXT_SHOP_WORD_COINS";
    std::string text = localization->GetTranslation(key);
    // Getting the key back is taken as a missing translation, so the player sees the English word
    // and not the key.
    return text.empty() || text == key ? english : text;
}

// Tries three sources in turn: a store pack priced in wallet currency, a store pack for real
// money, and the placeholder from the offer's own config.
std::string OfferPriceLabel(const TitleData::TitleDataProvider* titleData, const std::string& offerId,
                            ::Services::Localization::ILocalizationService* localization) {
    const auto config = titleData ? titleData->GetOffersConfig() : nullptr;
    const auto* offer = config ? config->GetSpecialOfferData(offerId) : nullptr;
    std::shared_ptr<ConfigsData::Store::StorePack> pack;
    if (auto store = titleData ? titleData->GetStoreConfig() : nullptr) pack = store->GetPackData(offerId);
    if (pack && (pack->Price.CurrencyType == ::Models::CurrencyType::Soft ||
                 pack->Price.CurrencyType == ::Models::CurrencyType::Hard)) {
        // A pack at 250 hard currency reads "250 gems" in English. The cast drops a fraction, and
        // OnInitialize casts in the same way, so the label and the charge agree.
        return std::to_string(static_cast<int>(pack->Price.Amount)) + " " + WalletCurrencyWord(pack->Price.CurrencyType, localization);
    }
    // A cast of a null pointer gives null, so a missing pack goes on to the placeholder just like
    // a pack of another type.
    if (const auto* money = dynamic_cast<const ConfigsData::Store::Packs::OfferPack*>(pack.get())) {
        return Core::Helpers::PriceFormatHelper::PriceFormat(pack->Price.Amount) + " " +
               (money->Currency.empty() ? std::string("$") : money->Currency);
    }
    engine::log::Info("SpecialOfferWindowPresenter offer with id: {} not found. Getting placeholder price", offerId);
    // Without an offer, or with a placeholder that holds no number, the label shows a price of 0.
    const auto value = offer ? Placeholder(offer->PricePlaceholder) : std::nullopt;
    return Core::Helpers::PriceFormatHelper::PriceFormat(value.value_or(0.0)) + " $";
}

// A coroutine that can pause at each icon. The window may close during such a pause, so the slot
// and the view are checked again before they are used.
engine::Task<void> SpecialOfferWindowPresenter::OnInitialize() {
    SpecialOfferWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the special-offer window has no view");
    const auto config = services_.titleData ? services_.titleData->GetOffersConfig() : nullptr;
    auto* data = services_.offersData ? services_.offersData() : nullptr;
    // The model's id comes first, then an active offer, then the first configured one. If none
    // exists, the lookup below finds nothing and logs it.
    if (Model()) {
        offerId_ = Model()->OfferId;
    } else if (data && !data->ActiveOffers().empty()) {
        // The map is sorted by id, so this is the smallest id and not the offer that started or
        // ends first.
        offerId_ = data->ActiveOffers().begin()->first;  // opened by name: the first active offer
    } else if (config && !config->SpecialOffers.empty()) {
        offerId_ = config->SpecialOffers.front().Id;
    }
    const auto* offer = config ? config->GetSpecialOfferData(offerId_) : nullptr;
    // Logged but not fatal: the window still opens, with the id as its header and with no
    // description, discount or rewards.
    if (offer == nullptr) engine::log::Error("SpecialOfferWindowPresenter offer with id: {} is not configured", offerId_);
    auto* localization = services_.localization.get();
    if (view->headerText) view->headerText->SetText(offer ? Translate(localization, offer->Header) : offerId_);
    if (view->descriptionText) view->descriptionText->SetText(offer ? Translate(localization, offer->Description) : "");
    const bool discount = offer && !offer->Discount.empty();
    if (view->discountObject) view->discountObject->SetActive(discount);
    if (view->discountText) view->discountText->SetText(discount ? offer->Discount : "");

    // The price: the store's offer pack with this id, else the placeholder.
    std::shared_ptr<ConfigsData::Store::StorePack> pack;
    if (auto store = services_.titleData ? services_.titleData->GetStoreConfig() : nullptr) pack = store->GetPackData(offerId_);
    if (pack && (pack->Price.CurrencyType == ::Models::CurrencyType::Soft ||
                 pack->Price.CurrencyType == ::Models::CurrencyType::Hard)) {
        // Kept for Buy, which charges this amount without reading the store config again. The
        // player pays the price that was on the label, even if the config changes while the window
        // is open.
        walletPrice_ = true;
        priceCurrency_ = pack->Price.CurrencyType;
        priceAmount_ = static_cast<int>(pack->Price.Amount);
    }
    priceLabel_ = OfferPriceLabel(services_.titleData.get(), offerId_, services_.localization.get());
    if (view->priceText) view->priceText->SetText(priceLabel_);

    // A CharacterId that matches no portrait leaves all of them hidden.
    for (auto& [id, object] : view->characterObjects) {
        if (object) object->SetActive(offer && id == offer->CharacterId);
    }

    // The rewards, in their order.
    const auto* reward = offer && services_.rewards ? services_.rewards->GetRewardData(offer->RewardId) : nullptr;
    // Rewards beyond the slots are not shown: six items and four slots give a count of 4.
    const std::size_t count = reward ? std::min(reward->RewardItems.size(), view->rewards.size()) : 0;
    // Hidden first; a slot comes back only when its icon is set, so a half-filled one is not seen.
    for (std::size_t i = 0; i < view->rewards.size(); ++i) view->rewards[i]->Object().SetActive(false);
    for (std::size_t i = 0; i < count; ++i) {
        const auto item = reward->RewardItems[i];
        OfferRewardView* slot = view->rewards[i];
        // Taken before the wait, because the slot may be destroyed during it. The check afterwards
        // then asks about this address and does not go through the slot.
        engine::ViewObject* slotObject = &slot->Object();
        // An empty entry leaves its slot hidden.
        if (!item) continue;
        // A reward that is none of these three kinds shows no badge, only its icon and amount.
        slot->diamondsBadge->SetActive(dynamic_cast<const RewardTypes::HardCurrencyReward*>(item.get()) != nullptr);
        slot->energyBadge->SetActive(dynamic_cast<const RewardTypes::EnergyCurrencyReward*>(item.get()) != nullptr);
        slot->coinsBadge->SetActive(dynamic_cast<const RewardTypes::SoftCurrencyReward*>(item.get()) != nullptr);
        slot->amountText->SetText(std::to_string(item->Amount));
        ::Services::Graphics::SpritePtr icon;
        if (services_.graphics) {
            ::Services::Graphics::SpriteTask loading = services_.graphics->GetRewardIconAsync(item);
            // The next icon is requested only after this one has come, so the slots appear in the
            // order of the rewards.
            icon = co_await loading;
        }
        if (!engine::ViewObject::IsAlive(slotObject)) co_return;  // closed while the pictures came
        // The slot stays hidden and the next reward is tried; the spacing further down closes the
        // gap.
        if (!icon) {
            engine::log::Warning("SpecialOfferWindowPresenter: no icon for reward {} of offer {}", i, offerId_);
            continue;
        }
        slot->icon->spriteAsset = icon;
        slot->Object().SetActive(true);
    }
    // Read again, because the view may have gone during the waits.
    view = View();
    if (view == nullptr) co_return;
    // Spread the shown rewards evenly over the row.
    std::vector<OfferRewardView*> shown;
    for (OfferRewardView* slot : view->rewards)
        if (slot->Object().ActiveSelf()) shown.push_back(slot);
    constexpr float kStep = 130.0f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Centres the row on 0: three slots stand at -130, 0 and 130, two at -65 and 65, and a
        // single one at 0.
        const float x = (static_cast<float>(i) - (static_cast<float>(shown.size()) - 1.0f) / 2.0f) * kStep;
        shown[i]->Object().SetLocalPosition({x, 0.0f, 0.0f});
    }

    // The time left, while the offer is active.
    const auto active = data ? data->ActiveOffers().find(offerId_) : std::map<std::string, Core::DateTime>::const_iterator{};
    // Without data the iterator above belongs to no map, so data is tested first and the iterator
    // is neither compared nor followed.
    const bool isActive = data && active != data->ActiveOffers().end();
    if (view->timer) {
        if (isActive && services_.timers && services_.time) {
            view->timer->Construct(services_.timers->Create(), services_.time, services_.localization);
            // Counts down to the end time stored with the active offer.
            view->timer->StartTimer(active->second);
            timerRunning_ = true;
        } else {
            // Reached when the offer is not active, or when the timer factory or the clock is
            // absent. The window still opens, just without a countdown.
            view->timer->Dispose();
            if (view->timerText) view->timerText->SetText("");
        }
    }
    view->ResetButtonState();
    // Reported only after the waits, so a window closed while its icons were loading is not
    // counted as opened. If the service is absent the flag stays false, and no closing is reported
    // either.
    if (auto* offers = services_.offers ? services_.offers() : nullptr) {
        offers->OfferWindowOpened(offerId_, true);
        markedOpened_ = true;
    }
    if (auto* tracker = services_.tracker ? services_.tracker() : nullptr) tracker->Show(offerId_);
    co_return;
}

void SpecialOfferWindowPresenter::OnWindowOpened() {
    SpecialOfferWindowView* view = View();
    if (view == nullptr) return;
    shown_ = this;
    Listen(view->closeButton, [this] { CloseByPlayer(); });
    Listen(view->backgroundButton, [this] { CloseByPlayer(); });
    Listen(view->buyButton, [this] {
        // The spinner goes on before Buy, because Buy can fail within the call and its reset of
        // the button has to come last.
        if (View()) View()->SetBuyWaiting(true);
        Buy();
    });
}

void SpecialOfferWindowPresenter::OnWindowClosed() {
    // Cleared only if it still points here, so an older window that closes late does not wipe out
    // a newer one.
    if (shown_ == this) shown_ = nullptr;
    Detach();
    if (View() && View()->timer) View()->timer->Dispose();
    timerRunning_ = false;
    if (markedOpened_) {
        // Cleared before the report, so the destructor does not send it a second time.
        markedOpened_ = false;
        if (auto* offers = services_.offers ? services_.offers() : nullptr) offers->OfferWindowOpened(offerId_, false);
    }
}

void SpecialOfferWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    // The id is stored with its button, as Detach needs both to unsubscribe.
    listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

void SpecialOfferWindowPresenter::Detach() {
    // The buttons belong to the view. Once it is gone the stored pointers lead nowhere, so the
    // list is only emptied.
    if (View() != nullptr)
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    // Makes a repeated Detach do nothing, which matters because CloseWindow, OnWindowClosed and
    // the destructor each call it.
    listeners_.clear();
}

void SpecialOfferWindowPresenter::CloseByPlayer() {
    // Closing is refused while a purchase runs, so that its result still finds the window.
    if (buying_) return;
    if (auto* tracker = services_.tracker ? services_.tracker() : nullptr) tracker->Skip(offerId_);
    CloseWindow();
}

void SpecialOfferWindowPresenter::CloseWindow() {
    // The buttons are disconnected before the close begins, so taps made while the window is
    // closing have no effect.
    Detach();
    // The lock fails once the manager is gone, and then there is no window left to close through
    // it.
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<SpecialOfferWindowPresenter>();
        (void)closing;
    }
}

void SpecialOfferWindowPresenter::Buy() {
    // A real-money purchase can stay pending after this method returns; further calls are dropped
    // until OnPurchased clears the flag.
    if (buying_) return;
    auto* data = services_.offersData ? services_.offersData() : nullptr;
    auto* offers = services_.offers ? services_.offers() : nullptr;
    // Checked at the moment of buying, since an offer that was active when the window opened can
    // have run out by now.
    if (!data || !offers || data->ActiveOffers().count(offerId_) == 0) {
        engine::log::Warning("SpecialOfferWindowPresenter: offer {} is not on sale; nothing is bought", offerId_);
        OnPurchased(false);
        return;
    }
    buying_ = true;
    if (walletPrice_) {
        // A missing wallet is treated like one without enough money: the signal goes out and the
        // purchase fails.
        if (!services_.wallet || !services_.wallet->IsEnoughCurrency(priceCurrency_, priceAmount_)) {
            if (auto* bus = SignalBus())
                bus->Fire(Signals::UI::NotEnoughCurrencySignal{offerId_, priceAmount_, priceCurrency_});
            OnPurchased(false);
            return;
        }
        // The charge comes before the delivery; OnPurchased adds the same amount back if the offer
        // is not accepted. A price of 0 skips the charge, and the offer is still handed over.
        if (priceAmount_ > 0) services_.wallet->UseCurrency(priceCurrency_, priceAmount_);
        OnPurchased(true);
        return;
    }
    // Without real-money purchases this counts as a failed purchase, which also clears buying_.
    if (!services_.realMoney) {
        OnPurchased(false);
        return;
    }
    // Captured by value next to this, so the reply can test it without touching a presenter that
    // may already be destroyed.
    const engine::CancellationToken alive = scope_.Token();
    services_.realMoney->Purchase(offerId_, [this, alive](bool success) {
        if (alive.IsCancellationRequested()) return;
        OnPurchased(success);
    });
}

void SpecialOfferWindowPresenter::OnPurchased(bool success) {
    // Cleared for success and failure alike, so that after a failure the player can try again or
    // close the window.
    buying_ = false;
    if (!success) {
        if (View()) View()->ResetButtonState();
        return;
    }
    if (auto* tracker = services_.tracker ? services_.tracker() : nullptr) tracker->Accept(offerId_);
    auto* offers = services_.offers ? services_.offers() : nullptr;
    if (!offers || !offers->AcceptOffer(offerId_)) {
        // Paid but not delivered: the price goes back.
        if (walletPrice_ && services_.wallet && priceAmount_ > 0) services_.wallet->AddCurrency(priceCurrency_, priceAmount_);
        if (View()) View()->ResetButtonState();
        return;
    }
    // Called directly and not through CloseByPlayer, so a completed purchase is not tracked as a
    // skip.
    CloseWindow();
}

namespace {
using namespace UI::Widget::Build;
using engine::ViewObject;
constexpr const char* kTemplate = "Prefabs/Windows/Offers/SpecialOfferWindow";
// Four slots 120 wide at a step of 130 take 3 * 130 + 120 = 510 of the 560 units of the "Items"
// row; a fifth would need 640.
constexpr int kRewardSlots = 4;
// Compared with the offer's CharacterId. A new character needs its id here and a portrait sprite
// whose name ends in that id.
const char* const kCharacters[] = {"30001", "30101"};

// Each slot starts hidden in the middle of the row; OnInitialize fills it, shows it and moves it
// to its place.
OfferRewardView& RewardSlot(ViewObject& parent, int index) {
    ViewObject& root = Child(parent, "Reward" + std::to_string(index), {}, {120.0f, 150.0f});
    auto& view = root.AddComponent<OfferRewardView>();
    Panel(root, {1.0f, 1.0f, 1.0f, 0.85f}, "Sprites/UI/Window_Frame");
    ViewObject& icon = Child(root, "Icon", {0.0f, 18.0f}, {90.0f, 90.0f});
    view.icon = &Panel(icon, engine::Color::White());
    view.icon->preserveAspect = true;
    view.amountText = &Label(root, "Amount", {0.0f, -52.0f}, {110.0f, 40.0f}, "", false, 28.0f);
    const auto badge = [&root](const char* name, const char* sprite) {
        // The three badges share this one position, which works as long as only one of them is on
        // at a time.
        ViewObject& b = Child(root, name, {42.0f, 58.0f}, {34.0f, 34.0f});
        Panel(b, engine::Color::White(), sprite);
        b.SetActive(false);
        return &b;
    };
    view.diamondsBadge = badge("Diamonds", "Sprites/UI/UI_Gems");
    view.energyBadge = badge("Energy", "Sprites/UI/UI_Energy");
    view.coinsBadge = badge("Coins", "Sprites/UI/UI_Coins");
    root.SetActive(false);
    return view;
}

// Lays out the window and stores in the view the parts that the presenter fills or switches later.
// These parts sit under the same root as the view, so its plain pointers last as long as the
// window's objects do.
void BuildWindow(ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {600.0f, 900.0f}, "");
    auto& view = root.AddComponent<SpecialOfferWindowView>();
    view.backgroundButton = frame.background;
    view.closeButton = frame.close;
    ViewObject& panel = *frame.panel;
    ViewObject& header = Child(panel, "Header", {0.0f, 380.0f}, {440.0f, 84.0f});
    Panel(header, {0.95f, 0.45f, 0.3f, 1.0f}, "Sprites/UI/Window_Header");
    view.headerText = &Label(header, "Title", {}, {400.0f, 70.0f}, "", false, 40.0f);

    // The character's portrait, one object per character.
    for (const char* id : kCharacters) {
        ViewObject& art = Child(panel, std::string("Character_") + id, {-150.0f, 190.0f}, {230.0f, 270.0f});
        auto& image = Panel(art, engine::Color::White(), std::string("Sprites/Characters/Portrait_") + id);
        image.preserveAspect = true;
        art.SetActive(false);
        // The id is stored with the portrait, so OnInitialize can pick it by comparing ids.
        view.characterObjects.emplace_back(id, &art);
    }
    ViewObject& discount = Child(panel, "Discount", {170.0f, 260.0f}, {170.0f, 90.0f});
    Panel(discount, {0.9f, 0.15f, 0.2f, 1.0f}, "Sprites/UI/Button_Red");
    view.discountText = &Label(discount, "Text", {}, {160.0f, 80.0f}, "", false, 44.0f);
    view.discountObject = &discount;
    view.descriptionText = &Label(panel, "Description", {120.0f, 140.0f}, {300.0f, 100.0f}, "", false, 28.0f);

    ViewObject& timer = Child(panel, "Timer", {0.0f, 20.0f}, {300.0f, 54.0f});
    Panel(timer, {0.25f, 0.2f, 0.3f, 0.85f}, "Sprites/UI/Window_Frame");
    view.timerText = &Label(timer, "Time", {}, {280.0f, 50.0f}, "", false, 30.0f);
    view.timer = &timer.AddComponent<UI::Widget::UiTimerPresenter>();
    // The component is added without arguments, so its label and content object are linked by
    // hand.
    view.timer->_timerText = view.timerText;
    view.timer->_content = &timer;

    ViewObject& items = Child(panel, "Items", {0.0f, -150.0f}, {560.0f, 160.0f});
    view.itemsContainer = &items;
    // The order of creation is the order in which rewards take the slots.
    for (int i = 0; i < kRewardSlots; ++i) view.rewards.push_back(&RewardSlot(items, i));

    view.buyButton = &ButtonChild(panel, "BuyButton", {0.0f, -350.0f}, {300.0f, 96.0f}, {}, "Sprites/UI/Button_Green");
    view.priceText = &Label(view.buyButton->Object(), "Price", {}, {280.0f, 80.0f}, "", false, 38.0f);
    // A child of the buy button with the same 300 by 96 size, so it spans the whole button while a
    // purchase waits.
    ViewObject& spinner = Child(view.buyButton->Object(), "Spinner", {}, {300.0f, 96.0f});
    Panel(spinner, {0.2f, 0.2f, 0.2f, 0.6f});
    Label(spinner, "Dots", {}, {200.0f, 80.0f}, "...", false, 44.0f);
    spinner.SetActive(false);
    view.spinner = &spinner;
}

template <typename T>
std::shared_ptr<T> Optional(engine::di::Container& c) {
    return c.TryResolve<T>();
}
}  // namespace

void InstallSpecialOfferWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    // The check lets the window be installed for more than one container against the same
    // registry.
    if (!templates.Contains(kTemplate)) templates.Register(kTemplate, BuildWindow);
    Core::Ui::Factories::RememberPresenterName("SpecialOfferWindow", typeid(SpecialOfferWindowPresenter));
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    Core::Ui::Factories::BindPresenter<SpecialOfferWindowPresenter>(
        container, [](engine::di::Container& c, IView* view, ModelPtr model) {
            SpecialOfferWindowPresenter::Services services;
            // The offers live with the map scene; the project's scene manager outlives every scene.
            std::shared_ptr<engine::SceneManager> scenes = Optional<engine::SceneManager>(c);
            // Each call looks the service up afresh and hands out a plain pointer. The temporary
            // shared pointer is dropped on return, so it is the loaded scene that keeps the object
            // alive.
            services.offers = [scenes]() -> ::Services::Offers::ISpecialOffersService* {
                return Core::Ui::FromLoadedScenes<::Services::Offers::ISpecialOffersService>(scenes.get()).get();
            };
            services.offersData = [scenes]() -> ::Services::Offers::ISpecialOffersDataProvider* {
                return Core::Ui::FromLoadedScenes<::Services::Offers::ISpecialOffersDataProvider>(scenes.get()).get();
            };
            services.tracker = [scenes]() -> ::Ads::OfferTracker::IOfferTracker* {
                return Core::Ui::FromLoadedScenes<::Ads::OfferTracker::IOfferTracker>(scenes.get()).get();
            };
            services.titleData = Optional<TitleData::TitleDataProvider>(c);
            services.rewards = Optional<::Services::Rewards::IRewardDataProvider>(c);
            if (!services.rewards && services.titleData) {
                auto titleData = services.titleData;
                // Used when no provider is bound. The provider is built on a reference to the
                // title data, so the deleter holds titleData as well and the data cannot go before
                // the provider does.
                services.rewards = std::shared_ptr<::Services::Rewards::RewardDataProvider>(
                    new ::Services::Rewards::RewardDataProvider(*titleData),
                    [titleData](::Services::Rewards::RewardDataProvider* p) { delete p; });
            }
            services.wallet = Optional<::Services::Wallet::IWalletService>(c);
            services.realMoney = Optional<::Services::Store::IRealMoneyPurchases>(c);
            services.localization = Optional<::Services::Localization::ILocalizationService>(c);
            services.uiManager = Optional<Core::Ui::Manager::IUiManager>(c);
            services.time = Optional<Core::Services::ITimeProvider>(c);
            services.timers = Optional<Timers::TimerFactory>(c);
            services.graphics = Optional<::Services::Graphics::IGraphicsProvider>(c);
            return std::make_shared<SpecialOfferWindowPresenter>(view, std::move(model), std::move(services));
        });
}

}  // namespace UI::Windows::OfferWindow::SpecialOffer
