#include "app/headless/PlayerDump.hpp"

#include "data/config/StoreConfigs.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "goals/dailytasks/DailyTaskModel.hpp"
#include "shop/store/StoreModels.hpp"

namespace App::Headless {

nlohmann::ordered_json DumpPlayer(engine::di::Container& project) {
    using nlohmann::ordered_json;
    auto profile = project.TryResolve<Models::UserProfileModel>();
    if (!profile) return {};
    ordered_json out;

    const auto& wallet = profile->WalletModel;
    out["wallet"] = {{"soft", wallet.GetBalance(Models::CurrencyType::Soft)},
                     {"hard", wallet.GetBalance(Models::CurrencyType::Hard)},
                     {"location", wallet.GetBalance(Models::CurrencyType::Location)}};
    out["energy"] = {{"current", profile->EnergyModel.CurrentEnergy()},
                     {"nextRestoreTime", profile->EnergyModel.NextRestoreTime().ToIsoString()}};
    const auto& level = profile->LevelModel;
    out["level"] = {{"level", level.Level()},
                    {"experience", level.Experience()},
                    {"currentLevelExperience", level.CurrentLevelExperience()},
                    {"nextLevelExperience", level.NextLevelExperience()}};

    ordered_json hard = ordered_json::array();
    for (auto type : profile->TutorialModel.CompletedHardTutorials()) hard.push_back(static_cast<int>(type));
    ordered_json soft = ordered_json::array();
    for (const auto& info : profile->TutorialModel.SoftTutorialSteps())
        soft.push_back({{"id", info.Id}, {"progress", info.Progress}, {"complete", info.Complete}});
    out["tutorials"] = {{"hard", std::move(hard)}, {"soft", std::move(soft)}};
    out["locations"] = profile->LocationsDataModel.GetPurchasedLocations();
    out["language"] = profile->LanguageDataModel.CurrentLanguage;

    const auto& story = profile->StoryQuestsProgressDataModel;
    const auto& characters = profile->CharactersQuestsProgressDataModel;
    out["quests"] = {
        {"story",
         {{"unlocked", story.UnlockedQuests()},
          {"active", story.ActiveQuests()},
          {"completed", story.CompletedQuests()},
          {"conditions", story.QuestConditionsProgress()}}},
        {"characters",
         {{"characterId", characters.ActiveCharacterProgressionId().value_or("")},
          {"sequenceIndex", characters.ActiveCharacterSequenceIndex()},
          {"active", characters.ActiveQuests()},
          {"completed", characters.CompletedQuests()}}}};

    ordered_json discoveries = ordered_json::array();
    for (const auto& [type, entries] : profile->DiscoveriesModel.GetData()) {
        for (const auto& entry : entries)
            discoveries.push_back({{"type", static_cast<int>(type)}, {"id", entry->Id()}, {"collected", entry->RewardCollected}});
    }
    out["discoveries"] = std::move(discoveries);
    out["fireflies"] = {{"nextReset", profile->FirefliesDataModel.NextResetDate.ToIsoString()},
                        {"day", profile->FirefliesDataModel.CatchFirefliesInDay},
                        {"session", profile->FirefliesDataModel.CatchFirefliesInSession}};
    const auto& offers = profile->OffersDataModel;
    ordered_json active = ordered_json::object();
    for (const auto& [id, end] : offers.ActiveOffers()) active[id] = end.ToIsoString();
    out["offers"] = {{"active", std::move(active)},
                     {"accepted", offers.AcceptedOffers()},
                     {"denied", offers.DeniedOffers()},
                     {"itemPromo", offers.ItemPromoOffers()}};

    const auto& field = profile->FieldModel;
    ordered_json cells = ordered_json::array();
    for (const auto& cell : field.ActiveCells()) {
        if (cell) cells.push_back({{"x", cell->GridCoordinates.X}, {"y", cell->GridCoordinates.Y}, {"r", cell->RuntimeId}});
    }
    ordered_json items = ordered_json::array();
    for (const auto& item : profile->ItemsCollectionDataModel.Items()) {
        if (item) items.push_back({{"d", item->DesignId()}, {"r", item->RuntimeId()}});
    }
    out["field"] = {{"width", field.Width()}, {"height", field.Height()}, {"cells", std::move(cells)},
                    {"items", std::move(items)}};

    if (auto daily = project.TryResolve<Models::DailyTaskModel>()) {
        ordered_json tasks = ordered_json::array();
        for (const auto& task : daily->ActiveTasks) {
            tasks.push_back({{"id", task.DailyTaskData ? task.DailyTaskData->Id : std::string()},
                             {"progress", task.Progress},
                             {"collected", task.Collected}});
        }
        ordered_json week = ordered_json::array();
        for (const auto& day : daily->WeeklyProgress)
            week.push_back({{"reward", day.RewardId}, {"completed", day.Completed}, {"collected", day.Collected}});
        out["dailyTasks"] = {{"day", daily->CurrentDay},
                             {"tasks", std::move(tasks)},
                             {"week", std::move(week)},
                             {"nextUpdate", daily->NextUpdateTime.ToIsoString()}};
    }
    if (auto store = project.TryResolve<Models::Stores::IStoreModel>()) {
        auto ids = [](const Models::Stores::StorePackList& packs) {
            ordered_json list = ordered_json::array();
            for (const auto& pack : packs) {
                if (pack) list.push_back(pack->Id);
            }
            return list;
        };
        const auto& market = store->ItemsStoreModel();
        out["store"] = {{"energy", ids(store->EnergyStoreModel().Packs())},
                        {"soft", ids(store->SoftStoreModel().Packs())},
                        {"hard", ids(store->HardStoreModel().Packs())},
                        {"marketSpecials", ids(market.Packs())},
                        {"marketBuildings", ids(market.BuildingsPack())},
                        {"marketResetPrice", market.ResetPrice()}};
    }
    return out;
}

}  // namespace App::Headless
