/*
 * Translates game signals into named analytics events and keeps the analytics model that goes with
 * them. Initialize connects the handlers, loads or creates the model, starts the analytics service
 * and spawns a delayed task for the one-time events. From then on signals lead to Track, directly
 * or through TrackGetItems for item events. The model is posted to the data provider when a
 * one-time event is marked and again in Dispose, which first stops the inputs that could still
 * change it.
 */
#include "telemetry/analytics/AnalyticsHandler.hpp"
#include "telemetry/ads/AdImpressionListener.hpp"

#include "app/signals/Signals.hpp"
#include "data/config/EnumNames.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "ui/manager/TypeNames.hpp"

#include <algorithm>
#include <cctype>

namespace Handlers::Analytics {

using Torvane::Analytics::Core::Parameters;

namespace {

// Looks the value up backwards in the name table; a value that is not listed becomes its number as
// text, so the event still goes out.
std::string CurrencyName(Models::CurrencyType type) {
    for (const auto& [name, value] : Data::Json::EnumNames<Models::CurrencyType>::kValues) {
        if (value == type) return std::string(name);
    }
    return std::to_string(static_cast<int>(type));
}

std::string LowerCase(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string PlacementName(Game::Map::SpawnItemPlacement placement) {
    using P = Game::Map::SpawnItemPlacement;
    // There is no default case, so a placement without a name falls through to its number below.
    switch (placement) {
        case P::Cheats: return "Cheats";
        case P::Tutorial: return "Tutorial";
        case P::EasterEgg: return "EasterEgg";
        case P::ExtraWorker: return "ExtraWorker";
        case P::Field: return "Field";
        case P::Reward: return "Reward";
        case P::Chest: return "Chest";
        case P::Drone: return "Drone";
        case P::Fireflies: return "Fireflies";
        case P::AdFireflies: return "AdFireflies";
        case P::Shop: return "Shop";
    }
    return std::to_string(static_cast<int>(placement));
}

}  // namespace

// The bus, service, model and data provider are held by reference and must outlive the handler.
AnalyticsHandler::AnalyticsHandler(engine::SignalBus& signalBus,
                                   Torvane::Analytics::Core::IAnalyticsService& analyticsService,
                                   Torvane::Analytics::AnalyticsDataModel& model, ::Core::Data::IDataProvider& dataProvider,
                                   Sources sources)
    : signalBus_(signalBus), analytics_(analyticsService), model_(model), data_(dataProvider), sources_(std::move(sources)) {}

// Ends the spawned wait; posting the model is done by Dispose, not here.
AnalyticsHandler::~AnalyticsHandler() { scope_.Dispose(); }

template <typename S, typename F>
void AnalyticsHandler::On(F handler) {
    // Kept in one list so that Dispose can let go of them together.
    connections_.push_back(signalBus_.Connect<S>(std::move(handler)));
}

void AnalyticsHandler::Track(const std::string& name, Parameters parameters) {
    analytics_.Track(name, std::move(parameters));
}

// Sends one event per distinct id, in order of first appearance: {"a", "b", "a"} gives "a" with
// qty 2, then "b" with qty 1. An empty list sends nothing.
void AnalyticsHandler::TrackGetItems(const std::vector<std::string>& ids,
                                     const std::function<void(Parameters&)>& extra) {
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& id : ids) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == id; });
        if (it == counts.end()) counts.emplace_back(id, 1);
        else ++it->second;
    }
    for (const auto& [id, qty] : counts) {
        // A lookup function that is not set counts as no type; the remaining ids are still
        // reported.
        const auto type = sources_.itemType ? sources_.itemType(id) : std::nullopt;
        if (!type) {
            engine::log::Error("AnalyticsHandler: no item type for {}; its game_get_item is skipped", id);
            continue;
        }
        Parameters p;
        p.Set("item_type", *type);
        p.Set("item_id", id);
        p.Set("qty", static_cast<std::int32_t>(qty));
        // Runs after the common entries, so what it adds follows item_type, item_id and qty in the
        // written order.
        extra(p);
        Track("game_get_item", std::move(p));
    }
}

void AnalyticsHandler::Initialize() {
    // Guards against connecting the handlers twice; Dispose clears the flag, so the handler can be
    // initialized again.
    if (initialized_) return;
    initialized_ = true;
    if (sources_.impressions) {
        impressionId_ = sources_.impressions->ImpressionTrackedEvent.Subscribe([this](const Torvane::Ads::AdImpressionData& data) {
            Track("ad_impression_show_mopub", Parameters{{"mopub_json", data.ToJson()}});
        });
    }
    using namespace Signals;
    On<Merge::MergeResponseSuccessSignal>([this](const Merge::MergeResponseSuccessSignal& s) {
        // Changes memory only; the count is stored with the next PostData, from MarkOnce or
        // Dispose.
        model_.MergeCount += 1;
        std::vector<std::string> ids;
        for (const auto& [cell, id] : s.ItemsToCreate) ids.push_back(id);
        // A merge has no price or placement in its handler, so fixed values fill the same fields
        // the spawn events carry.
        TrackGetItems(ids, [](Parameters& p) {
            p.Set("currency_type", std::string("merge"));
            p.Set("coins_minus", std::int32_t{0});
            p.Set("placement", std::string("Field"));
        });
    });
    On<Map::SpawnItemsSignal>([this](const Map::SpawnItemsSignal& s) {
        // Drone placements are left out here; the AddItemToDroneSignal handler below reports items
        // for the drone.
        if (s.Placement == Game::Map::SpawnItemPlacement::Drone) return;
        // Capturing the signal by reference works because TrackGetItems calls the lambda before it
        // returns.
        TrackGetItems(s.ItemsIds, [&s](Parameters& p) {
            p.Set("currency_type", CurrencyName(s.CurrencyType));
            // This is the signal's whole price, repeated on each event: ids "a" and "b" with a
            // price of 50 give two events with 50 each.
            p.Set("coins_minus", static_cast<std::int32_t>(s.Price));
            p.Set("placement", PlacementName(s.Placement));
        });
    });
    On<Map::SpawnSingleItemSignal>([this](const Map::SpawnSingleItemSignal& s) {
        if (s.Placement == Game::Map::SpawnItemPlacement::Drone) return;
        TrackGetItems({s.ItemId}, [&s](Parameters& p) {
            p.Set("currency_type", CurrencyName(s.CurrencyType));
            p.Set("coins_minus", static_cast<std::int32_t>(s.Price));
            p.Set("placement", PlacementName(s.Placement));
        });
    });
    On<Drone::AddItemToDroneSignal>([this](const Drone::AddItemToDroneSignal& s) {
        TrackGetItems({s.ItemId}, [&s](Parameters& p) {
            p.Set("currency_type", CurrencyName(s.CurrencyType));
            p.Set("coins_minus", s.Price);
            p.Set("placement", PlacementName(s.Placement));
        });
    });
    // Creating the user is reported as reaching level 1; later levels come from UserLevelUpSignal.
    On<CreateUserSignal>([this] { Track("game_levelup", {{"levelup_number", std::int32_t{1}}}); });
    On<UserLevelUpSignal>([this](const UserLevelUpSignal& s) {
        Track("game_levelup", {{"levelup_number", static_cast<std::int32_t>(s.Level)}});
    });
    On<Quests::CharactersQuestUnlockedSignal>([this](const Quests::CharactersQuestUnlockedSignal& s) {
        if (s.Quest) Track("game_get_quest", {{"quest_id", s.Quest->QuestId}, {"quest_type", std::string("character")}});
    });
    On<Quests::CharacterQuestCompletedSignal>([this](const Quests::CharacterQuestCompletedSignal& s) {
        if (s.QuestData) {
            Track("game_complete_quest", {{"quest_id", s.QuestData->QuestId}, {"quest_type", std::string("character")}});
        }
    });
    On<Quests::StoryQuestUnlockedSignal>([this](const Quests::StoryQuestUnlockedSignal& s) {
        // One signal can unlock several quests; each gets its own event, and null entries are
        // skipped.
        for (const auto& quest : s.Quests) {
            if (quest) Track("game_get_quest", {{"quest_id", quest->QuestId}, {"quest_type", std::string("story")}});
        }
    });
    On<Quests::StoryQuestCompletedSignal>([this](const Quests::StoryQuestCompletedSignal& s) {
        if (s.CompletedQuest) {
            Track("game_complete_quest", {{"quest_id", s.CompletedQuest->QuestId}, {"quest_type", std::string("story")}});
        }
    });
    On<Dialogs::InitDialogSignal>([this](const Dialogs::InitDialogSignal& s) {
        Track("game_start_dialog", {{"dialog_id", s.Id}});
    });
    On<Dialogs::DialogCompleteSignal>([this](const Dialogs::DialogCompleteSignal& s) {
        Track("game_complete_dialog", {{"dialog_id", s.DialogId}});
    });
    On<TimerSkip::TimerSkipSignal>([this](const TimerSkip::TimerSkipSignal& s) {
        // The currency follows from the price: 0 is reported as "free", another value such as 5 as
        // "hard".
        Track("game_skip_time", {{"item_id", s.DesignId},
                                 {"currency_type", std::string(s.Price != 0 ? "hard" : "free")},
                                 {"price", static_cast<std::int32_t>(s.Price)}});
    });
    On<Signals::Tutorial::TutorialStepCompleteSignal>([this](const Signals::Tutorial::TutorialStepCompleteSignal& s) {
        Track("tutorial_complete_step", {{"step_name", s.StepId}});
    });
    On<UI::GdprWindowShowSignal>([this] { Track("gdpr_show"); });
    On<EasterEggs::GullGenerateItemSignal>([this](const EasterEggs::GullGenerateItemSignal& s) {
        Track("easter_egg_gull", {{"click_count", static_cast<std::int32_t>(s.ClickCount)}});
    });
    On<UI::NotEnoughEnergySignal>([this](const UI::NotEnoughEnergySignal& s) {
        Track("game_not_enough_currency", {{"item_id", s.ItemId},
                                           {"currency_type", std::string("energy")},
                                           {"price", static_cast<std::int32_t>(s.ItemRequiredEnergyAmount)}});
    });
    On<UI::NotEnoughCurrencySignal>([this](const UI::NotEnoughCurrencySignal& s) {
        // Lower case here, while the game_get_item events keep the spelling of the name table.
        Track("game_not_enough_currency", {{"item_id", s.ItemId},
                                           {"currency_type", LowerCase(CurrencyName(s.CurrencyType))},
                                           {"price", static_cast<std::int32_t>(s.ItemPrice)}});
    });
    On<UI::ShowWindowSignal>([this](const UI::ShowWindowSignal& s) {
        // Windows are told apart by the text of their type name, so after renaming a presenter its
        // branch silently stops matching; the close handler below has the same strings.
        const auto name = ::Core::Ui::SimpleTypeName(s.WindowType);
        if (name == "ShopWindowPresenter") Track("game_open_shop");
        else if (name == "BonusWheelWindowPresenter") isBonusWheelWindowOpen_ = true;
    });
    On<UI::CloseWindowSignal>([this](const UI::CloseWindowSignal& s) {
        const auto name = ::Core::Ui::SimpleTypeName(s.Type);
        if (name == "ShopWindowPresenter") Track("game_close_shop");
        else if (name == "BonusWheelWindowPresenter") isBonusWheelWindowOpen_ = false;
    });
    On<Store::StoreResetSignal>([this](const Store::StoreResetSignal& s) {
        Track("game_update_shop", {{"method", std::string(s.Paid ? "reset_for_hard" : "timer")}});
    });
    On<Location::LocationPurchasedSignal>([this](const Location::LocationPurchasedSignal& s) {
        Track("game_open_location", {{"location_id", s.LocationId}});
    });
    On<RewardApplySignal>([this](const RewardApplySignal& s) {
        // The reward signal does not say where a reward came from, so the open wheel window,
        // tracked by the two window handlers above, is what ties it to the wheel.
        if (!isBonusWheelWindowOpen_) return;
        // Rewards of another type, and a null one, give a null pointer here and send nothing.
        const auto* energy = dynamic_cast<const Services::Rewards::RewardTypes::EnergyCurrencyReward*>(s.RewardItem.get());
        if (energy) Track("bonus_launch_wheel", {{"energy_earned", static_cast<std::int32_t>(energy->Amount)}});
    });
    On<LocalData::GameLoadingCompletedSignal>([this] { Track("game_complete_load"); });
    On<DailyTasks::DailyTaskStartSignal>([this](const DailyTasks::DailyTaskStartSignal& s) {
        if (s.TaskData) Track("game_start_task", {{"task_name", s.TaskData->Description}, {"task_number", s.TaskData->Id}});
    });
    On<DailyTasks::DailyTaskCompleteSignal>([this](const DailyTasks::DailyTaskCompleteSignal& s) {
        if (s.TaskData) {
            Track("game_complete_task", {{"task_name", s.TaskData->Description}, {"task_number", s.TaskData->Id}});
        }
    });

    // The loaded values are assigned into the shared model object, so other holders of the
    // reference see them. This must come before the spawn below, because the one-time checks read
    // InstallTime and the recorded marks.
    if (auto saved = data_.GetData<Torvane::Analytics::AnalyticsDataModel>()) {
        model_ = *saved;
    } else {
        model_ = Torvane::Analytics::AnalyticsDataModel{};
        // Nothing saved is taken as a first start. Without a clock the install time is 0.
        model_.InstallTime = sources_.nowUnixMs ? sources_.nowUnixMs() : 0;
    }
    analytics_.Initialize();
    scope_.Spawn(OneTimeEventsAfterWait());
}

void AnalyticsHandler::Dispose() {
    // Makes Dispose do nothing before Initialize or on a second call, so the model is not posted
    // over saved data that was never loaded.
    if (!initialized_) return;
    initialized_ = false;
    if (sources_.impressions) sources_.impressions->ImpressionTrackedEvent.Unsubscribe(impressionId_);
    impressionId_ = 0;
    connections_.clear();
    scope_.Dispose();
    // Posted last, once the connections are gone and the wait is ended, so merges counted until
    // then are included.
    data_.PostData(model_);
}

engine::Task<void> AnalyticsHandler::OneTimeEventsAfterWait() {
    // The delay is bound to the scope's token, so disposing the scope can end it. If that happens
    // first, no mark is set and the events are tried again on the next start.
    co_await engine::Delay(WaitTime, scope_.Token(), true);
    TrackOneTimeEvents();
}

bool AnalyticsHandler::MarkOnce(const std::string& eventName) {
    // Indexing adds a false entry for a new name; false and absent mean the same here.
    if (model_.TrackedOneTimeEvents[eventName]) return false;
    model_.TrackedOneTimeEvents[eventName] = true;
    // The mark is posted before the caller tracks the event, so a stop between the two loses the
    // event instead of repeating it on the next start.
    data_.PostData(model_);
    return true;
}

void AnalyticsHandler::TrackOneTimeEvents() {
    // A missing source gives an empty id, and the events are still sent with it.
    const std::string deviceId = sources_.deviceId ? sources_.deviceId() : std::string();
    if (MarkOnce("bi_install")) Track("bi_install", {{"appsflyer_device_id", deviceId}});
    // Read directly instead of through MarkOnce, which would set the mark even when no referrer is
    // available. It also saves asking for the referrer once the event is recorded.
    if (!model_.TrackedOneTimeEvents["bi_install_aso"]) {
        // The desktop stand-in of the store answers at once; a store that has not answered yet
        // leaves the event for the next start.
        const auto referrer = sources_.installReferrer ? sources_.installReferrer() : std::nullopt;
        if (referrer && MarkOnce("bi_install_aso")) {
            Track("bi_install_aso", {{"appsflyer_device_id", deviceId}, {"store_ad_json", *referrer}});
        }
    }
    const std::int64_t now = sources_.nowUnixMs ? sources_.nowUnixMs() : 0;
    // Both ends count: 30 hours after the install is inside, 50 hours is not. The test runs once
    // per Initialize, after the wait, so a session that begins at hour 10 and lasts past hour 24
    // does not record the event.
    const bool inDayOne = now >= model_.InstallTime + 24 * kHourMs && now <= model_.InstallTime + 48 * kHourMs;
    // MarkOnce stands second so that a start outside the window leaves the mark unset for a later
    // one.
    if (inDayOne && MarkOnce("day_1_retention")) Track("day_1_retention", {{"appsflyer_device_id", deviceId}});
}

}  // namespace Handlers::Analytics
