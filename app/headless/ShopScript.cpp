/*
 * Carries out the script's shop, offer and modal-window commands and writes the store's state as
 * JSON. AddShopEffects fills the runner's effects with closures that look their services up when a
 * command runs, so the same command can fail early in a run and work later. The closures hold
 * references to the container and the scene manager, and both must outlive them. The buy effect
 * and the dump share one record of the last purchase: the effect marks it running, the store's
 * callback writes the outcome, and DumpStore reads it. Window commands instead act on the
 * presenter that is currently shown.
 */
#include "app/headless/ShopScript.hpp"

#include "app/headless/MapScene.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "features/drones/DroneService.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "guidance/hud/HudOffers.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "shop/offers/ItemPromoOffers.hpp"
#include "ui/manager/SceneServices.hpp"
#include "shop/offers/OffersDump.hpp"
#include "shop/ShopDelivery.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreService.hpp"
#include "shop/window/MarketInfoWindows.hpp"
#include "shop/window/ShopWindow.hpp"
#include "ui/windows/controller/WindowsController.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/store/StoreFront.hpp"

#include <algorithm>
#include <memory>
#include <optional>

namespace App::Headless {
namespace {

namespace Packs = ConfigsData::Store::Packs;

// The record starts with an empty packId, which DumpStore reads as "nothing bought yet". A
// purchase that reaches the store sets it to "running", and the store's callback then turns that
// into "bought" or "failed".
struct LastPurchase {
    std::string packId;
    std::string outcome;  // "running", "bought", "failed"
};

// One record serves the whole process, and a later purchase overwrites it. It is handed out as a
// shared pointer so that a purchase callback holds its own share of it for as long as the store
// keeps the callback.
std::shared_ptr<LastPurchase> Last() {
    static auto last = std::make_shared<LastPurchase>();
    return last;
}

nlohmann::ordered_json DumpPack(const ConfigsData::Store::StorePack& pack) {
    nlohmann::ordered_json out;
    out["id"] = pack.Id;
    std::string kind(pack.TypeName());
    // Keeps what follows the last dot of the type name, so "A.B.SomePack" becomes "SomePack"; a
    // name without a dot stays whole.
    if (auto dot = kind.rfind('.'); dot != std::string::npos) kind = kind.substr(dot + 1);
    out["kind"] = kind;
    out["rewardId"] = pack.RewardId;
    out["price"] = {{"currency", Services::Wallet::CurrencyTypeName(pack.Price.CurrencyType)},
                    {"amount", pack.Price.Amount}};
    // The casts below are independent tests, not alternatives: a pack gets the extra fields of
    // each type it matches, and one that matches none keeps just the common fields above. A reader
    // of the dump must therefore treat these keys as optional.
    if (const auto* market = dynamic_cast<const Packs::MarketPurchasePack*>(&pack)) out["left"] = market->LeftCount;
    if (const auto* ad = dynamic_cast<const Packs::AdPurchasePack*>(&pack)) {
        out["placement"] = ad->Placement;
        out["nextAvailable"] = ad->NextAvailable.ToIsoString();
    }
    if (const auto* bonus = dynamic_cast<const Packs::EnergyBonusShopPackData*>(&pack)) {
        out["nextReset"] = bonus->NextResetDate.ToIsoString();
        out["rewards"] = bonus->Rewards;
        out["stopSector"] = bonus->StopSector;
    }
    if (const auto* rewardless = dynamic_cast<const Packs::RewardlessPurchasePack*>(&pack))
        if (rewardless->RewardItem) out["energy"] = rewardless->RewardItem->Amount;
    return out;
}

nlohmann::ordered_json DumpList(const Models::Stores::StorePackList& list) {
    // Created as an array up front so that an empty list is written as [] and not as null. Null
    // entries are skipped, so positions in the dump can differ from those in the list.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& pack : list)
        if (pack) out.push_back(DumpPack(*pack));
    return out;
}

// Shows a window of the older window controller as a modal one, as its show command does.
bool ShowModalWindow(engine::SceneManager& scenes, const std::string& name) {
    namespace Legacy = UI::Windows::WindowsController;
    // Both services come from the scenes loaded at this moment; without either of them the command
    // fails before anything is shown.
    auto factory = Core::Ui::FromLoadedScenes<Legacy::WindowControllersFactory>(&scenes);
    auto show = Core::Ui::FromLoadedScenes<Legacy::ShowModalWindowCommandProvider>(&scenes);
    if (!factory || !show) return false;
    // The short form is tried first: "NoAds" is looked up as "NoAdsWindowController". If that
    // finds nothing, the name is looked up as given, which is how a full class name gets through.
    // typeid(void) is the factory's answer for an unknown name.
    std::type_index type = factory->FindByName(name + "WindowController");
    if (type == typeid(void)) type = factory->FindByName(name);
    if (type == typeid(void)) return false;
    engine::Task<void> showing = show->Create()->Execute(type);  // started at once
    (void)showing;
    // The task is not awaited, so true means that showing has begun, not that the window has
    // finished appearing.
    return true;
}

// Presses the HUD's button of a special offer as a tap would.
bool PressHudOffer(engine::SceneManager& scenes, const std::string& offerId) {
    // Each lookup passes null on to the next, so a missing HUD, view, panel or offer ends in the
    // single check below. A button that exists but is not shown is refused as well, since a player
    // could not press it.
    auto hud = Core::Ui::FromLoadedScenes<Guidance::Hud::HudPresenterProxy>(&scenes);
    Guidance::Hud::HudView* view = hud ? hud->GetHudView() : nullptr;
    auto* panel = view ? view->Object().GetComponentInChildren<Guidance::Hud::OffersHudPanel>(true) : nullptr;
    Guidance::Hud::OfferHudView* button = panel ? panel->Find(offerId) : nullptr;
    if (button == nullptr || !button->IsShown() || button->_offerButton == nullptr) return false;
    button->_offerButton->Click();
    return true;
}

}  // namespace

void AddShopWindowEffects(ScriptRunner::Effects& effects, engine::di::Container& project);

void AddShopEffects(ScriptRunner::Effects& effects, engine::di::Container& project, engine::SceneManager& scenes) {
    // The offers: a first discovery as the discoveries report it, and the balloons' places.
    effects.offer = [&project, &scenes](const std::string& verb, const std::vector<std::string>& arguments) {
        // hud-click takes just the offer id and leaves here; what follows handles discover, which
        // needs exactly a design and two coordinates.
        if (verb == "hud-click") return arguments.size() == 1 && PressHudOffer(scenes, arguments[0]);
        if (verb != "discover" || arguments.size() != 3) return false;
        // The service is not used here, only required: without it the signal would still be fired
        // and the command would report success although no balloon could rise.
        if (!Core::Ui::FromLoadedScenes<Services::Offers::ItemPromoOffer::ItemPromoOffersService>(&scenes)) return false;
        // std::stoi throws on text that does not start with a number, so both coordinates must be
        // numeric by the time they get here.
        project.Resolve<engine::SignalBus>()->Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{
            arguments[0], Game::Map::CellCoordinates::FromGridCoordinates(std::stoi(arguments[1]), std::stoi(arguments[2]))});
        return true;
    };
    // Gives the balloon's position at the moment of the call, without its z. None covers both a
    // missing service and a design that has no balloon.
    effects.balloonWorld = [&scenes](const std::string& design) -> std::optional<engine::Vector2> {
        auto balloons = Core::Ui::FromLoadedScenes<Services::Offers::ItemPromoOffer::ItemPromoOffersService>(&scenes);
        const auto* balloon = balloons ? balloons->Find(design) : nullptr;
        if (balloon == nullptr) return std::nullopt;
        return engine::Vector2{balloon->position.x, balloon->position.y};
    };
    effects.buy = [&project, &scenes](const std::string& packId) {
        auto store = project.TryResolve<Services::Store::IStoreService>();
        if (!store || store->PurchaseRunning()) return false;
        auto provider = project.TryResolve<Services::Store::IStoreDataProvider>();
        // The id is checked before the record is touched, so an unknown pack fails the command and
        // leaves the previous purchase's outcome in the dump.
        if (!provider || !provider->GetPackData(packId)) return false;
        // The record is filled before the store is called. Were it filled afterwards, a callback
        // that ran inside TryPurchasePack would have its outcome overwritten with "running".
        auto last = Last();
        last->packId = packId;
        last->outcome = "running";
        engine::SceneManager* scenesPtr = &scenes;
        engine::di::Container* projectPtr = &project;
        // The effect returns true once the purchase is handed over; success or failure arrives
        // here. The container and the scene manager must still exist when the callback runs.
        store->TryPurchasePack(packId, [last, scenesPtr, projectPtr](bool success, Models::Stores::StorePackPtr pack) {
            last->outcome = success ? "bought" : "failed";
            engine::log::Info("Shop: pack {} {}", last->packId, success ? "bought" : "not bought");
            // Only a bought market pack needs its items delivered from here; for other packs the
            // callback ends with the outcome recorded.
            if (!success || !pack || !dynamic_cast<Packs::MarketPurchasePack*>(pack.get())) return;
            auto* map = MapContainer(*scenesPtr);
            auto drones = map ? map->TryResolve<Game::Drones::IDroneService>() : nullptr;
            auto rewards = projectPtr->TryResolve<Services::Rewards::IRewardDataProvider>();
            // The project's reward lookup comes first and the map's is the fallback. With no map
            // loaded there is no fallback and no drone service either.
            if (!rewards && map) rewards = map->TryResolve<Services::Rewards::IRewardDataProvider>();
            if (!rewards) engine::log::Error("Shop: no reward lookup; the items of pack {} stay undelivered", pack->Id);
            // No shop window is open: the interface drone flies out at once, as when the shop closes.
            if (rewards && Services::Store::DeliverMarketPack(*pack, *rewards, drones.get())) drones->SwitchToFieldDrone();
        });
        return true;
    };
    AddShopWindowEffects(effects, project);
    effects.modalWindow = [&scenes](const std::string& name) { return ShowModalWindow(scenes, name); };
    // The command's result is RequestMarketReset's direct answer. The success given to the
    // callback is only logged.
    effects.marketReset = [&project](bool paid) {
        auto store = project.TryResolve<Services::Store::IStoreService>();
        auto provider = project.TryResolve<Services::Store::IStoreDataProvider>();
        auto wallet = project.TryResolve<Services::Wallet::IWalletService>();
        if (!store || !provider || !wallet) return false;
        return Services::Store::RequestMarketReset(paid, *store, *provider, *wallet, [](bool success) {
            engine::log::Info("Shop: market reset {}", success ? "done" : "failed");
        });
    };
}

namespace {
// Matches the script's tab names exactly, case included: "market" gives the specials tab, "Market"
// gives none and fails the command.
std::optional<Shop::ShopTab> TabNamed(const std::string& name) {
    static const std::pair<const char*, Shop::ShopTab> kTabs[] = {{"energy", Shop::ShopTab::Energy},
                                                                  {"soft", Shop::ShopTab::SoftCurrency},
                                                                  {"hard", Shop::ShopTab::HardCurrency},
                                                                  {"market", Shop::ShopTab::MarketSpecial},
                                                                  {"buildings", Shop::ShopTab::MarketBuildings}};
    for (const auto& [n, tab] : kTabs)
        if (name == n) return tab;
    return std::nullopt;
}
}  // namespace

void AddShopWindowEffects(ScriptRunner::Effects& effects, engine::di::Container& project) {
    effects.shopTab = [&project](const std::string& name) {
        const auto tab = TabNamed(name);
        if (!tab) return false;
        // An open shop just switches its tab. Otherwise the tab travels in the window model with
        // the show request, and true then means the request was sent, not that the window is
        // already up.
        if (auto* shown = Shop::ShopWindowPresenter::Shown()) {
            shown->OnOpenTab(*tab);
            return true;
        }
        Signals::UI::ShowWindowSignal signal;
        signal.WindowType = Shop::ShopWindowType();
        signal.LayerType = Core::Ui::Manager::LayerType::Window;
        signal.WindowModel = std::make_shared<Shop::ShopWindowModel>(*tab);
        project.Resolve<engine::SignalBus>()->Fire(signal);
        return true;
    };
    // This click and the info click below fail while no shop window is shown. They go through the
    // window and not through the buy effect, so they leave the last-purchase record alone.
    effects.shopClick = [](const std::string& packId) {
        auto* shown = Shop::ShopWindowPresenter::Shown();
        return shown != nullptr && shown->ClickPack(packId);
    };
    effects.shopInfo = [](const std::string& packId) {
        auto* shown = Shop::ShopWindowPresenter::Shown();
        return shown != nullptr && shown->ClickPackInfo(packId);
    };
}

// Returns JSON null when the store or its data provider is missing. In a filled dump the keys
// window, chestInfo, lastPurchase and offers appear only when there is something to report, so a
// reader must check for them.
nlohmann::ordered_json DumpStore(engine::di::Container& project) {
    auto store = project.TryResolve<Services::Store::IStoreService>();
    auto provider = project.TryResolve<Services::Store::IStoreDataProvider>();
    if (!store || !provider) return nullptr;
    nlohmann::ordered_json out;
    out["energy"] = DumpList(provider->GetEnergyPacksData());
    out["soft"] = DumpList(provider->GetSoftCurrencyPacksData());
    out["hard"] = DumpList(provider->GetHardCurrencyPacksData());
    Core::DateTime nextReset;
    int resetPrice = 0;
    provider->GetMarketTimerData(nextReset, resetPrice);
    out["market"] = {{"nextReset", nextReset.ToIsoString()},
                     {"resetPrice", resetPrice},
                     {"specials", DumpList(provider->GetMarketPacksData())},
                     {"buildings", DumpList(provider->GetMarketBuildingsPacksData())}};
    out["purchaseRunning"] = store->PurchaseRunning();
    if (auto* shown = Shop::ShopWindowPresenter::Shown()) {
        nlohmann::ordered_json window;
        // Written as the enum's number, not as the name the shop-tab command takes.
        window["tab"] = static_cast<int>(shown->ActiveTab());
        nlohmann::ordered_json packs = nlohmann::ordered_json::array();
        // In the order they stand.
        std::vector<std::pair<std::size_t, std::string>> order;
        // Pairs sort by sibling index first, then by id: (2, "a") and (0, "b") come out as b, a.
        for (const auto& [id, view] : shown->ShownPacks()) order.emplace_back(view->Object().GetSiblingIndex(), id);
        std::sort(order.begin(), order.end());
        for (const auto& [index, id] : order) packs.push_back(id);
        window["packs"] = std::move(packs);
        // What each shown card says on its button, and whether a tap reaches it.
        nlohmann::ordered_json cards = nlohmann::ordered_json::object();
        // Cards are keyed by pack id in the order ShownPacks gives them; the on-screen order is in
        // packs above. A card without a price text reports an empty price.
        for (const auto& [id, view] : shown->ShownPacks()) {
            cards[id] = {{"price", view->priceText != nullptr ? view->priceText->GetText() : std::string()},
                         {"interactable", view->buyButton != nullptr && view->buyButton->interactable},
                         {"animated", view->buyAnimation.IsValid()}};
        }
        window["cards"] = std::move(cards);
        nlohmann::ordered_json offers = nlohmann::ordered_json::array();
        for (const auto& [id, end] : shown->ShownOffers()) offers.push_back({{"id", id}, {"endTime", end.ToIsoString()}});
        window["offers"] = std::move(offers);
        out["window"] = std::move(window);
    }
    // The market's chest info window: each group's header and the items in sight.
    if (auto* chest = Shop::MarketChestInfoWindowPresenter::Shown()) {
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (const auto& group : chest->Groups())
            groups.push_back({{"header", group.header},
                              {"headerIcon", group.headerIcon},
                              {"scrolls", group.scrolls},
                              {"visible", group.visible}});
        out["chestInfo"] = {{"items", chest->ShownItems()}, {"groups", std::move(groups)}};
    }
    out["pinata"] = store->PinataAvailability();
    // Real-money purchases: whether the run sells them, those the backend confirmed, and what
    // the local store front sold (each sale is a charge).
    {
        nlohmann::ordered_json realMoney;
        // The cast makes onSale true only for a ReceiptPurchases; nothing registered, or another
        // implementation, reads as not on sale, and redeemed and running are then left out.
        auto purchases = std::dynamic_pointer_cast<Services::Store::ReceiptPurchases>(
            project.TryResolve<Services::Store::IRealMoneyPurchases>());
        realMoney["onSale"] = purchases != nullptr;
        if (purchases) {
            realMoney["redeemed"] = purchases->Redeemed();
            realMoney["running"] = purchases->Running();
        }
        // Present only when the registered store front is the local one.
        if (auto front = std::dynamic_pointer_cast<platform::store::LocalStoreFront>(
                project.TryResolve<platform::store::IStoreFront>()))
            realMoney["testStoreSold"] = front->Sold();
        out["realMoney"] = std::move(realMoney);
    }
    const auto last = Last();
    if (!last->packId.empty()) out["lastPurchase"] = {{"pack", last->packId}, {"outcome", last->outcome}};
    if (auto offers = Services::Offers::DumpOffers(project); !offers.is_null()) out["offers"] = std::move(offers);
    return out;
}

}  // namespace App::Headless
