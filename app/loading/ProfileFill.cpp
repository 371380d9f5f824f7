/*
 * Copies a loaded user profile from its wire models into the live profile models reached through
 * s_. FillAll runs one Initialize method per section; some build a complete data model and hand it
 * over, others add entries one by one. Bad entries are mostly logged and skipped, so one of them
 * does not stop the rest of the fill. Discoveries and the field also read the configurations,
 * which must therefore be loaded beforehand. The field section is the largest: it fits the saved
 * grid to the map and then recreates the items.
 */
#include "app/loading/ProfileFill.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Log.hpp"
#include "field/FieldClientModel.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/MapModelConstructor.hpp"

#include <algorithm>
#include <exception>

namespace Core::Loading {

namespace WireModels = ClientApi::Models;

// Only logs; the model already carries the defaults. The step argument is just the prefix of the
// message, and FillAll does not call this.
void UserProfileFill::Report(const char* step, const WireModels::UserProfileClientModel& model) {
    for (const std::string& member : model.MissingMembers) {
        engine::log::Error("{}: the profile has no \"{}\"; its default is used", step, member);
    }
}

void UserProfileFill::InitializeUserProgress(const WireModels::UserProgressClientModel& model) {
    const Models::LevelDataModel level(model.Level, model.Experience, model.CurrentLevelExperience,
                                       model.NextLevelExperience);
    s_.Profile.LevelModel.Initialize(level);
}

// A missing "EN" balance silently counts as 0, while a missing recharge time is logged and leaves
// the restore date at MinValue. With a balance of 30 and no recharge entry, the model gets 30 and
// MinValue.
void UserProfileFill::InitializeEnergy(const WireModels::CurrencyClientModel& model) {
    const auto balance = model.VirtualCurrency.find("EN");
    const int energy = balance == model.VirtualCurrency.end() ? 0 : balance->second;
    Core::DateTime restore = Core::DateTime::MinValue();
    const auto recharge = model.VirtualCurrencyRechargeTimes.find("EN");
    if (recharge != model.VirtualCurrencyRechargeTimes.end() && recharge->second.RechargeTime) {
        restore = *recharge->second.RechargeTime;
    } else {
        engine::log::Error("UserProfile: the currency has no recharge time for \"EN\"");
    }
    const Models::EnergyDataModel incoming(energy, restore);
    s_.Profile.EnergyModel.Initialize(incoming);
}

void UserProfileFill::InitializeWallet(const WireModels::CurrencyClientModel& model) {
    // All three currencies start at 0, so one that the profile leaves out still has an entry in
    // the map.
    Models::CurrencyMap balances{{Models::CurrencyType::Soft, 0}, {Models::CurrencyType::Hard, 0},
                                 {Models::CurrencyType::Location, 0}};
    // Codes other than these three are passed over without a message; "EN" is among them, since
    // InitializeEnergy handles it.
    for (const auto& [code, amount] : model.VirtualCurrency) {
        if (code == "SC") {
            balances[Models::CurrencyType::Soft] = amount;
        } else if (code == "HC") {
            balances[Models::CurrencyType::Hard] = amount;
        } else if (code == "LC") {
            balances[Models::CurrencyType::Location] = amount;
        }
    }
    const Models::WalletDataModel incoming(std::move(balances));
    s_.Profile.WalletModel.Initialize(incoming);
}

void UserProfileFill::InitializeLocations(const WireModels::LocationClientModel& model) {
    for (const std::string& id : model.UnlockedLocations) s_.Profile.LocationsDataModel.AddLocation(id);
}

void UserProfileFill::InitializeTutorials(const WireModels::TutorialClientModel& model) {
    auto& tutorials = s_.Profile.TutorialModel;
    for (int value : model.HardTutorialSteps) {
        // Checked before the cast, so that no value outside the enumeration reaches the model.
        // Valid values run from 0 to kHardTutorialTypeCount - 1; a value of -1 is logged and
        // skipped, and the loop goes on.
        if (value < 0 || value >= static_cast<int>(Models::Tutorials::kHardTutorialTypeCount)) {
            engine::log::Error("UserProfile: unknown hard tutorial {} skipped", value);
            continue;
        }
        tutorials.CompleteHardTutorial(static_cast<Models::TutorialDataModel::HardTutorialType>(value));
    }
    for (const auto& soft : model.SoftTutorialSteps) {
        // Activation comes first, then progress, then completion, so a finished tutorial passes
        // through the same stages as one that was played.
        tutorials.ActivateSoftTutorial(soft.Id);
        tutorials.SetSoftTutorialProgress(soft.Id, soft.Progress);
        if (soft.Complete) tutorials.CompleteSoftTutorial(soft.Id);
    }
}

void UserProfileFill::InitializeDiscoveries(const WireModels::DiscoveriesClientModel& model) {
    // The profile stores bare item ids, while the model files them by type, so the type is looked
    // up in the configurations. An id that no longer resolves is dropped with a log line.
    auto add = [this](const std::string& id, bool collected) {
        const auto type = Models::Extensions::ItemExtensions::GetType(id, s_.Configs, s_.TitleData);
        if (!type) {
            engine::log::Error("UserProfile: discovery \"{}\" belongs to no item family; skipped", id);
            return;
        }
        s_.Profile.DiscoveriesModel.AddItem(*type, id).RewardCollected = collected;
    };
    // Unlocked ids go in with their reward still to collect, collected ids afterwards with the
    // flag set.
    for (const std::string& id : model.Unlocked) add(id, false);
    for (const std::string& id : model.Collected) add(id, true);
}

void UserProfileFill::InitializeFireflies(const WireModels::FirefliesClientModel& model) {
    Models::FirefliesDataModel incoming;
    // Without a saved reset date the model gets MinValue, a date earlier than any real one.
    incoming.NextResetDate = model.NextReset.value_or(Core::DateTime::MinValue());
    incoming.CatchFirefliesInDay = model.Collected;
    // The count for the session starts again with each fill; only the day's count comes from the
    // profile.
    incoming.CatchFirefliesInSession = 0;
    s_.Profile.FirefliesDataModel.Initialize(incoming);
}

void UserProfileFill::InitializeWorkers(const WireModels::WorkerClientModel& model) {
    auto& workers = s_.Profile.WorkersModel;
    for (const auto& work : model.Works) {
        // The short form is for work with neither a worker nor a skip date. If either is present,
        // the longer form is needed to keep it: an empty worker id with a skip date still goes
        // there.
        if (work.WorkerId.empty() && !work.SkipEndDate) {
            workers.AddWork(work.ItemRuntimeId, work.EndDate);
        } else {
            // No "SkipEndDate" stays unknown; a made-up minimum date would be written back.
            workers.AddWork(work.ItemRuntimeId, work.WorkerId, work.EndDate, work.SkipEndDate);
        }
    }
    for (const auto& special : model.SpecialWorkers) {
        workers.AddSpecialWorker(Models::Workers::SpecialWorkerModel{special.WorkerId, special.LeftTime});
    }
    workers.SetExtraWorkerExpirationTime(model.ExtraWorkerExpirationDate);
}

// Changes the field in place and leaves the cells alone. The upper bounds are exclusive: with a
// start point of (0, 0) and a last cell at (9, 7), the map spans (0, 0) - (10, 8), and a field
// saved as (2, 0) - (8, 6) takes those bounds.
void UserProfileFill::FitSavedBoundsToMap(WireModels::FieldClientModel::FieldInfo& field) const {
    const auto map = s_.Configs.GetConfiguration<ConfigsData::MapData>();
    // Without a map there is nothing to fit to, so the saved bounds stand.
    if (!map || map->Cells.empty()) return;
    // The map's bounds: from its start point to the column and row after its last cell.
    int right = map->MinX + 1;
    int top = map->MinY + 1;
    for (const auto& cell : map->Cells) {
        right = std::max(right, cell.CellCoordinates.X + 1);
        top = std::max(top, cell.CellCoordinates.Y + 1);
    }
    // The start point must match exactly, but a saved field that reaches further right or up than
    // the map is accepted as it is.
    if (field.MinX == map->MinX && field.MinY == map->MinY && field.MaxX >= right && field.MaxY >= top) return;
    // A field saved before the map moved its start point or grew: the cells keep their grid
    // coordinates, the grid takes the map's bounds (the next save writes them).
    const int left = map->MinX;
    const int bottom = map->MinY;
    // The upper bounds never shrink: a saved MaxX of 12 against a map edge of 10 stays 12.
    right = std::max(right, field.MaxX);
    top = std::max(top, field.MaxY);
    // A field with no extent and no cells, as for a profile without a saved one, takes the map's
    // bounds without a log line.
    if (field.MaxX > field.MinX || field.MaxY > field.MinY || !field.Cells.empty()) {
        engine::log::Info("UserProfile: the saved field's bounds ({}, {}) - ({}, {}) become the map's ({}, {}) - ({}, {})",
                          field.MinX, field.MinY, field.MaxX, field.MaxY, left, bottom, right, top);
    }
    field.MinX = left;
    field.MinY = bottom;
    field.MaxX = right;
    field.MaxY = top;
}

// A null field is treated as an empty one and still gets the map's bounds. One that cannot be read
// ends the method early, before the field model or any item is touched.
void UserProfileFill::InitializeField(const nlohmann::json& field) {
    WireModels::FieldClientModel saved;
    if (!field.is_null()) {
        try {
            saved = field.get<WireModels::FieldClientModel>();
        } catch (const std::exception& error) {
            engine::log::Error("UserProfile: the saved field cannot be read ({}); the field stays empty", error.what());
            return;
        }
    }
    // Has to precede the building of the data model below, which is given the bounds from
    // saved.Field.
    FitSavedBoundsToMap(saved.Field);
    std::vector<std::shared_ptr<Game::Map::CellData>> cells;
    cells.reserve(saved.Field.Cells.size());
    for (const auto& cell : saved.Field.Cells) {
        cells.push_back(std::make_shared<Game::Map::CellData>(cell.RuntimeId,
                                                              ConfigsData::FieldCellCoordinates(cell.X, cell.Y)));
    }
    const Game::Map::FieldDataModel incoming(std::move(cells), saved.Field.MinX, saved.Field.MinY, saved.Field.MaxX,
                                             saved.Field.MaxY);
    s_.Profile.FieldModel.Initialize(incoming);

    // Tested only after the grid is initialized, so without a factory the cells are still filled
    // and just the items are missing.
    if (!s_.FieldConfiguration || !s_.GuidGenerator) {
        engine::log::Error("UserProfile: no item factory; the saved items are not restored");
        return;
    }
    Game::Map::MapModelConstructor constructor(*s_.FieldConfiguration, &s_.Time, *s_.GuidGenerator, s_.SignalBus);
    auto& collection = s_.Profile.ItemsCollectionDataModel;
    // The constructor may return no item; such an entry is left out of the collection.
    auto add = [&collection](Game::Map::MapModelConstructor::ItemPtr item) {
        if (item) collection.AddMapItem(std::move(item));
    };
    const auto& items = saved.ItemsModel;
    // Each family has its own create call. All of them receive the saved design and runtime ids,
    // so an item keeps its identity; the other arguments restore its progress, such as the seed
    // and the items left in a chest.
    for (const auto& e : items.Buildings)
        add(constructor.CreateBuildingModel(e.DesignId, e.RuntimeId, e.LastGenerationTime, e.Complete));
    for (const auto& e : items.Characters) add(constructor.CreateCharacterModel(e.DesignId, e.RuntimeId));
    for (const auto& e : items.Chests)
        add(constructor.CreateChestModel(e.DesignId, e.RuntimeId, e.GenerationSeed, e.ItemsLeftForGeneration));
    for (const auto& e : items.Collectables) add(constructor.CreateCollectableModel(e.DesignId, e.RuntimeId));
    for (const auto& e : items.Obstacles)
        add(constructor.CreateObstacleModel(e.DesignId, e.RuntimeId, e.CurrentStateIndex, e.ItemsLeftForGeneration,
                                            e.GenerationSeed));
    for (const auto& e : items.QuestElements) add(constructor.CreateQuestElementModel(e.DesignId, e.RuntimeId));
    for (const auto& e : items.SpecialWorkers) add(constructor.CreateSpecialWorkerModel(e.DesignId, e.RuntimeId));
    for (const auto& e : items.BoostersMirror) add(constructor.CreateBoosterModel(e.DesignId, e.RuntimeId));
    for (const auto& e : items.Mines)
        add(constructor.CreateMineModel(e.DesignId, e.RuntimeId, e.CurrentStateIndex, e.ItemsLeftForGeneration,
                                        e.GenerationSeed));
    // Houses carry two state indexes, one for restoring and one for generation; they are separate
    // arguments and must not be swapped.
    for (const auto& e : items.Houses)
        add(constructor.CreateHouseModel(e.DesignId, e.RuntimeId, e.RestoreStateIndex, e.NextGenerationTime,
                                         e.PrepareGeneration, e.ItemsLeftForGeneration, e.GenerationSeed,
                                         e.GenerationStateIndex));
}

void UserProfileFill::InitializeDrones(const WireModels::DronesClientModel& model) {
    // Filled completely before Initialize, so the profile's model receives all drones in one step.
    Models::DronesDataModel incoming;
    for (const auto& drone : model.FieldDrones) {
        Models::DroneModel entry;
        for (const auto& reward : drone.RewardList) entry.RewardList.push_back({reward.MapItemId, reward.Amount});
        entry.Position = engine::Vector2{drone.X, drone.Y};
        incoming.FieldDrones.push_back(std::move(entry));
    }
    s_.Profile.DronesModel.Initialize(incoming);
}

void UserProfileFill::InitializeOffers(const WireModels::OffersClientModel& model) {
    Models::OffersDataModel incoming;
    // The clock is read once, so every offer is judged against the same moment.
    const Core::DateTime now = s_.Time.CurrentTime();
    for (const auto& [id, end] : model.ActiveOffers) {
        // An offer can run out between sessions, so saved active offers are sorted again. The end
        // itself counts as expired: at 12:00 an offer ending at 12:00 is expired, one ending at
        // 12:01 is active.
        if (end <= now) {
            incoming.AddExpiredOffer(id, end);
        } else {
            incoming.AddActiveOffer(id, end);
        }
    }
    for (const auto& id : model.AcceptedOffers) incoming.AddAcceptedOffer(id);
    for (const auto& id : model.DeniedOffers) incoming.AddDeniedOffer(id);
    // Offers already saved as expired join those that the loop above has just moved there.
    for (const auto& [id, date] : model.ExpiredOffers) incoming.AddExpiredOffer(id, date);
    for (const auto& id : model.ItemPromoOffers) incoming.AddItemPromoOffer(id);
    s_.Profile.OffersDataModel.Initialize(incoming);
}

// Energy and wallet read the same currency model, each picking its own codes. The configurations,
// the clock and, for items, the field factory and id generator must be in place before this call.
void UserProfileFill::FillAll(const WireModels::UserProfileClientModel& model) {
    InitializeUserProgress(model.Progress);
    InitializeEnergy(model.CurrencyModel);
    InitializeWallet(model.CurrencyModel);
    InitializeLocations(model.LocationModel);
    InitializeTutorials(model.TutorialModel);
    InitializeDiscoveries(model.DiscoveriesModel);
    InitializeFireflies(model.FirefliesModel);
    InitializeWorkers(model.WorkerModel);
    InitializeField(model.FieldModel);
    InitializeDrones(model.Drones);
    InitializeOffers(model.Offers);
}

}  // namespace Core::Loading
