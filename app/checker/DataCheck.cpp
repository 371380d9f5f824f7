/*
 * Reads the configuration files and lists what is broken in them, as lines of text and an exit
 * code. RunDataCheck drives the work: it applies the value rules to each file's JSON, tries the
 * backend's own loading, then loads the files into a ConfigurationProvider and has Checker follow
 * the references between records. Checker gathers the known ids first and looks up the ids that
 * records name, adding to one list of problems and going on. The start field from the backend's
 * data feeds its last check, whether quests can be completed. A check whose input is absent is
 * skipped.
 */
#include "app/checker/DataCheck.hpp"

#include "app/graphics/SpriteAtlasFiles.hpp"
#include "data/config/EnumNames.hpp"

#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/config/SoftTutorialConfig.hpp"
#include "data/config/StoreConfigs.hpp"
#include "guidance/hard_tutorials/TutorialStepIds.hpp"
#include "ui/widgets/RequestedSprites.hpp"

#include "data/json/JsonReader.hpp"
#include "data/titledata/TitleDataModel.hpp"
#include "server/DesignData.hpp"
#include "server/DesignFiles.hpp"
#include "server/DesignRules.hpp"
#include "server/Util.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace App::Checker {

namespace {

using namespace ConfigsData;
namespace RT = Services::Rewards::RewardTypes;

// Holds the state of one pass: id sets filled at construction and only read afterwards, sets about
// obtainable items that CheckReachability fills, and the problems found so far. The configurations
// are kept by reference and have to outlive the checker. The three setters are optional and go
// before Run; a check whose input was not set is passed over.
class Checker {
public:
    explicit Checker(const ConfigurationProvider& configs) : configs_(configs) { CollectIds(); }

    // The start field the backend gives new players ({"items":{kind:[{"d"}]}}); null: none known.
    void SetStartField(const nlohmann::json& field) { startField_ = field; }
    // The folder of the language tables; empty: not checked.
    void SetLocalizationDir(std::filesystem::path dir) { localization_ = std::move(dir); }
    // The assets folder whose Sprites/ holds the atlases; empty: sprites are not checked.
    void SetSpritesRoot(std::filesystem::path dir) { spritesRoot_ = std::move(dir); }

    // The order of the calls is the order of the lines in the report. The list is moved out at the
    // end, so a checker serves for one Run.
    std::vector<std::string> Run() {
        CheckItems();
        CheckChains();
        CheckMapAndLocations();
        CheckRewards();
        CheckQuests();
        CheckDialogs();
        CheckDailyTasks();
        CheckSoftTutorials();
        CheckStore();
        CheckSettings();
        CheckVfx();
        CheckSprites();
        CheckDuplicates();
        CheckReachability();
        return std::move(problems_);
    }

private:
    // Callers take a null result as nothing to check and go on; an absent file is reported once,
    // by RunDataCheck, and not by each check that would have used it.
    template <typename T>
    std::shared_ptr<T> Get() const {
        return configs_.GetConfiguration<T>();
    }

    // fmt::format_string lets the placeholders be checked against the arguments when the call is
    // compiled, so a wrong message does not wait for broken data to show up.
    template <typename... Args>
    void Problem(fmt::format_string<Args...> format, Args&&... args) {
        problems_.push_back(fmt::format(format, std::forward<Args>(args)...));
    }

    // An empty id counts as no reference and passes, here and in the sibling helpers for rewards,
    // chains, locations, quests, dialogs and characters. Where a field must not be empty the
    // caller has to test that itself, as CheckMapAndLocations does for a cell's location.
    void Item(std::string_view where, std::string_view id) {
        if (!id.empty() && items_.count(std::string(id)) == 0) Problem("{}: map item \"{}\" does not exist", where, id);
    }
    void Reward(std::string_view where, std::string_view id) {
        if (!id.empty() && rewards_.count(std::string(id)) == 0) Problem("{}: reward \"{}\" does not exist", where, id);
    }
    void Chain(std::string_view where, std::string_view id) {
        if (!id.empty() && chains_.count(std::string(id)) == 0) Problem("{}: item chain \"{}\" does not exist", where, id);
    }
    void Location(std::string_view where, std::string_view id) {
        if (!id.empty() && locations_.count(std::string(id)) == 0) Problem("{}: location \"{}\" does not exist", where, id);
    }
    void Quest(std::string_view where, std::string_view id) {
        if (!id.empty() && quests_.count(std::string(id)) == 0) Problem("{}: quest \"{}\" does not exist", where, id);
    }
    void Dialog(std::string_view where, std::string_view id) {
        if (!id.empty() && dialogs_.count(std::string(id)) == 0) Problem("{}: dialog \"{}\" does not exist", where, id);
    }
    // A character is named by its design id or by its item chain.
    void Character(std::string_view where, std::string_view id) {
        if (!id.empty() && items_.count(std::string(id)) == 0 && chains_.count(std::string(id)) == 0)
            Problem("{}: character \"{}\" does not exist", where, id);
    }

    template <typename List>
    void AddIds(const List& list) {
        for (const auto& record : list) items_.insert(record.ID);
    }

    // The ids of all these item lists go into the one set items_, so Item proves that some record
    // has the id and not that it is of a certain kind. Story quests and character quests share
    // quests_ in the same way. The sets swallow repeated ids, which is why duplicates need checks
    // of their own.
    void CollectIds() {
        if (auto c = Get<BuildingsConfig>()) AddIds(c->Buildings);
        if (auto c = Get<ObstaclesConfig>()) AddIds(c->Obstacles);
        if (auto c = Get<QuestElementsConfig>()) AddIds(c->QuestElements);
        if (auto c = Get<ChestsConfig>()) AddIds(c->Chests);
        if (auto c = Get<CharactersConfig>()) AddIds(c->Characters);
        if (auto c = Get<CollectablesConfig>()) AddIds(c->Collectables);
        if (auto c = Get<SpecialWorkersConfig>()) AddIds(c->Workers);
        if (auto c = Get<BoostersMirrorConfig>()) AddIds(c->Boosters);
        if (auto c = Get<MinesConfig>()) AddIds(c->Mines);
        if (auto c = Get<HousesConfig>()) AddIds(c->Houses);
        if (auto c = Get<RewardConfig>())
            for (const auto& r : c->Rewards) rewards_.insert(r.Id);
        if (auto c = Get<ItemTypesConfig>())
            for (const auto& t : c->ItemTypes) chains_.insert(t.Id);
        if (auto c = Get<LocationsConfig>())
            for (const auto& l : c->Locations) locations_.insert(l.ID);
        if (auto c = Get<StoryQuestsConfig>())
            for (const auto& q : c->Quests) quests_.insert(q.QuestId);
        if (auto c = Get<CharactersQuestsConfig>())
            for (const auto& q : c->Quests) quests_.insert(q.QuestId);
        if (auto c = Get<DialogsConfig>())
            for (const auto& d : c->DialogsData) dialogs_.insert(d.Id);
    }

    // Absent rules are normal for an item that generates nothing. The index is part of the
    // message, so two bad candidates in one list can be told apart.
    void Rules(const std::string& where, const std::optional<ItemsGenerationRules>& rules) {
        if (!rules) return;
        for (std::size_t i = 0; i < rules->GenerationParams.size(); ++i)
            Item(fmt::format("{} GenerationParams[{}]", where, i), rules->GenerationParams[i].Id);
    }

    // An item with an empty MergeResultId passes, as Item ignores empty ids.
    template <typename List>
    void MergeResults(std::string_view file, const List& list) {
        for (const auto& record : list) Item(fmt::format("{}: \"{}\" MergeResultId", file, record.ID), record.MergeResultId);
    }

    void CheckItems() {
        if (auto c = Get<BuildingsConfig>()) {
            MergeResults("Buildings.json", c->Buildings);
            for (const auto& b : c->Buildings) Rules(fmt::format("Buildings.json: \"{}\"", b.ID), b.ItemsGenerationRules);
        }
        if (auto c = Get<ChestsConfig>()) {
            MergeResults("Chests.json", c->Chests);
            for (const auto& b : c->Chests) Rules(fmt::format("Chests.json: \"{}\"", b.ID), b.ItemsGenerationRules);
        }
        if (auto c = Get<ObstaclesConfig>()) {
            MergeResults("Obstacles.json", c->Obstacles);
            for (const auto& o : c->Obstacles)
                for (std::size_t i = 0; i < o.ObstacleStates.size(); ++i)
                    Rules(fmt::format("Obstacles.json: \"{}\" ObstacleStates[{}]", o.ID, i), o.ObstacleStates[i].GeneratedItems);
        }
        if (auto c = Get<MinesConfig>()) {
            MergeResults("Mines.json", c->Mines);
            for (const auto& m : c->Mines) {
                for (std::size_t i = 0; i < m.States.size(); ++i)
                    Rules(fmt::format("Mines.json: \"{}\" States[{}]", m.ID, i), m.States[i].GeneratedItems);
                Rules(fmt::format("Mines.json: \"{}\" DestroyState", m.ID), m.DestroyState.GeneratedItems);
            }
        }
        if (auto c = Get<HousesConfig>()) {
            MergeResults("Houses.json", c->Houses);
            for (const auto& h : c->Houses)
                for (std::size_t i = 0; i < h.GenerationStages.size(); ++i) {
                    const auto where = fmt::format("Houses.json: \"{}\" GenerationStages[{}]", h.ID, i);
                    const auto& rules = h.GenerationStages[i].ItemsGenerationRules;
                    // Unknown ids of the stage are reported here, and the amount is tested next,
                    // so one stage can give both kinds of line. A Count of 0 fails, and so does a
                    // Count of 3 with both candidate lists empty; one filled list is enough.
                    Rules(where, rules);
                    // The player pays the stage's energy for its batch: a stage must hand something out.
                    if (!rules || rules->Count <= 0 ||
                        (rules->GenerationParams.empty() && rules->CharacterGenerationParams.empty()))
                        Problem("{}: the stage gives no items", where);
                }
        }
        if (auto c = Get<QuestElementsConfig>()) MergeResults("QuestElements.json", c->QuestElements);
        if (auto c = Get<CharactersConfig>()) {
            MergeResults("Characters.json", c->Characters);
            for (const auto& ch : c->Characters)
                Item(fmt::format("Characters.json: \"{}\" ConvertItemId", ch.ID), ch.ConvertItemId);
        }
        if (auto c = Get<CollectablesConfig>()) {
            MergeResults("Collectables.json", c->Collectables);
            for (const auto& col : c->Collectables)
                Reward(fmt::format("Collectables.json: \"{}\" RewardId", col.ID), col.RewardId);
        }
        if (auto c = Get<FirefliesConfig>()) Rules("FirefliesData.json: GenerationRules", c->GenerationRules);
        if (auto c = Get<ItemGenerationConfiguration>())
            for (const auto& rule : c->ItemsGenerationRules) Item("ItemsGenerationConfiguration.json: rule", rule.Id);
        if (auto c = Get<SpecialWorkersConfig>()) {
            Item("SpecialWorkers.json: SpecialWorkerId", c->SpecialWorkerId);
            Item("SpecialWorkers.json: GenerateItemId", c->GenerateItemId);
        }
        if (auto c = Get<BoostersMirrorConfig>()) Item("BoostersMirrorData.json: BoosterMirrorId", c->BoosterMirrorId);
        if (auto c = Get<CharactersAvatarConfig>())
            for (const auto& a : c->Avatars) Character("CharactersAvatar.json: avatar", a.CharacterId);
    }

    // Compares two descriptions of the same merges: the order of a chain's ItemIds and the
    // MergeResultId of each item. For a chain a1, a2, a3, item a1 has to merge into a2 and a2 into
    // a3.
    void CheckChains() {
        const auto types = Get<ItemTypesConfig>();
        if (!types) return;
        for (const auto& chain : types->ItemTypes) {
            for (std::size_t i = 0; i < chain.ItemIds.size(); ++i) {
                const std::string where = fmt::format("ItemTypesData.json: chain \"{}\" ItemIds[{}]", chain.Id, i);
                const std::string& id = chain.ItemIds[i];
                // Tested directly and not through Item, because an empty entry in a chain is a
                // problem too. The continue then skips the merge test, which needs the item's
                // record.
                if (items_.count(id) == 0) {
                    Problem("{}: map item \"{}\" does not exist", where, id);
                    continue;
                }
                // The last stage has no next one to compare with, so whatever it merges into is
                // left alone here.
                if (i + 1 >= chain.ItemIds.size()) continue;
                // Only a mergeable item is held to the chain's order; for one that cannot merge,
                // MergeResultId is not compared.
                const auto record = configs_.GetObjectDataById(id);
                if (record && record->Mergeable && record->MergeResultId != chain.ItemIds[i + 1])
                    Problem("{}: \"{}\" merges into \"{}\", but the chain's next stage is \"{}\"", where, id,
                            record->MergeResultId, chain.ItemIds[i + 1]);
            }
        }
        Item("ItemTypesData.json: MinSearchableEnergyItemId", types->MinSearchableEnergyItemId);
        Item("ItemTypesData.json: MinSearchableHardCurrencyItemId", types->MinSearchableHardCurrencyItemId);
        Item("ItemTypesData.json: MinSearchableSoftCurrencyItemId", types->MinSearchableSoftCurrencyItemId);
        Item("ItemTypesData.json: MinSearchableLocationCurrencyItemId", types->MinSearchableLocationCurrencyItemId);
        if (auto vfx = Get<VfxConfig>())
            for (const auto& entry : vfx->MergeVfxTypeData) Chain("VfxData.json: MergeVfxTypeData", entry.ItemTypeId);
    }

    void CheckMapAndLocations() {
        if (auto locations = Get<LocationsConfig>()) {
            Chain("Locations.json: LocationCurrencyId", locations->LocationCurrencyId);
            for (const auto& l : locations->Locations)
                Item(fmt::format("Locations.json: \"{}\" RequiredObjectToUnlock", l.ID), l.RequiredObjectToUnlock);
        }
        const auto map = Get<MapData>();
        if (!map) return;
        // The coordinates serve twice: they reveal a cell that is listed again, and after the loop
        // they tell whether a lock icon stands on a listed cell. The icon loop therefore has to
        // come after the cell loop.
        std::set<std::pair<int, int>> seen;
        for (std::size_t i = 0; i < map->Cells.size(); ++i) {
            const CellInfo& cell = map->Cells[i];
            const std::string where = fmt::format("MapData.json: Cells[{}] ({})", i, cell.CellCoordinates.ToString());
            // The minimum itself is inside. With MinX 0 and MinY -2, cell (0, -2) passes and cell
            // (-1, 0) is reported.
            if (cell.CellCoordinates.X < map->MinX || cell.CellCoordinates.Y < map->MinY)
                Problem("{}: the cell lies outside the map bounds (MinX {}, MinY {})", where, map->MinX, map->MinY);
            if (!seen.insert({cell.CellCoordinates.X, cell.CellCoordinates.Y}).second)
                Problem("{}: the cell is listed twice", where);
            // Needs its own test, since Location lets an empty id pass. For such a cell only this
            // line appears.
            if (cell.LocationId.empty()) Problem("{}: the cell has no location", where);
            Location(where, cell.LocationId);
        }
        for (const auto& [locationId, position] : map->LockIconsPositions) {
            Location("MapData.json: LockIconsPositions", locationId);
            if (seen.count({position.X, position.Y}) == 0)
                Problem("MapData.json: LockIconsPositions \"{}\": cell ({}) is not a map cell", locationId, position.ToString());
        }
    }

    // Follows a bonus reward into the reward it wraps, adding " BonusReward" to the path at each
    // level, so that two levels down the path ends in "BonusReward BonusReward". A null item is a
    // problem at whatever depth it is met. Reward kinds other than the two tested here are
    // accepted as they are.
    void RewardItem(const std::string& where, const std::shared_ptr<RT::IRewardItem>& item) {
        if (!item) {
            Problem("{}: no reward item", where);
            return;
        }
        if (const auto* map = dynamic_cast<const RT::MapItemReward*>(item.get())) Item(where, map->MapItemId);
        if (const auto* bonus = dynamic_cast<const RT::HardCurrencyBonusReward*>(item.get()))
            RewardItem(where + " BonusReward", bonus->BonusReward);
    }

    // The contents of each reward are walked once, under the reward's own id. Other records, such
    // as levels, discoveries, conversions and energy bonuses, name rewards by id, so for them a
    // lookup is enough.
    void CheckRewards() {
        if (auto c = Get<RewardConfig>())
            for (const auto& reward : c->Rewards)
                for (std::size_t i = 0; i < reward.RewardItems.size(); ++i)
                    RewardItem(fmt::format("GameRewards.json: reward \"{}\" RewardsItems[{}]", reward.Id, i),
                               reward.RewardItems[i]);
        if (auto c = Get<DiscoveriesRewardConfig>()) {
            Reward("DiscoveriesRewardData.json: DefaultRewardData", c->DefaultRewardData.RewardId);
            for (const auto& entry : c->DiscoveriesRewardData) {
                Item("DiscoveriesRewardData.json: entry", entry.Id);
                Reward(fmt::format("DiscoveriesRewardData.json: \"{}\"", entry.Id), entry.RewardId);
            }
        }
        if (auto c = Get<Models::Designs::Levels::LevelConfiguration>())
            for (const auto& level : c->LevelInfos)
                Reward(fmt::format("LevelConfiguration.json: level {} RewardsId", level.Level), level.RewardsId);
        if (auto c = Get<MidasTouchConfig>()) {
            Quest("MidasTouchData.json: UnlockQuestId", c->UnlockQuestId);
            for (const auto& conversion : c->ConversionsData) {
                Item("MidasTouchData.json: ConversionsData", conversion.MapItemId);
                Reward(fmt::format("MidasTouchData.json: \"{}\"", conversion.MapItemId), conversion.RewardId);
            }
        }
        if (auto c = Get<EnergyBonus::EnergyBonusConfig>())
            for (const auto& entry : c->EnergyBonusRewards)
                Reward(fmt::format("EnergyBonus.json: \"{}\"", entry.Id), entry.RewardId);
    }

    // Looks up the ids that a condition names, according to its actual class. A kind that matches
    // none of the casts passes. A null condition passes too, which lets a quest go without a
    // QuestUnlockCondition.
    void Condition(const std::string& where, const std::shared_ptr<Quests::QuestCondition>& condition) {
        using namespace ConfigsData::Quests;
        if (!condition) return;
        const QuestCondition* c = condition.get();
        if (auto* k = dynamic_cast<const RequiredItemQuestCondition*>(c)) Item(where, k->ItemId);
        if (auto* k = dynamic_cast<const RequiredItemsOnFieldQuestCondition*>(c)) Item(where, k->ItemDesignModelId);
        // This kind counts events over several obstacles, so each id is looked up and more than
        // one line can come from a single condition.
        if (auto* k = dynamic_cast<const ObstacleDestroyQuestCondition*>(c))
            for (const auto& id : k->ObstacleIds) Item(where, id);
        if (auto* k = dynamic_cast<const ChestOpenQuestCondition*>(c)) Item(where, k->ChestId);
        if (auto* k = dynamic_cast<const RequiredQuestCompletionQuestCondition*>(c)) Quest(where, k->RequiredQuestId);
        // The id may be that of a chain instead of one item; CheckReachability then counts the
        // quests of all the chain's stages.
        if (auto* k = dynamic_cast<const CompleteCharactersQuestsQuestCondition*>(c)) Character(where, k->CharacterId);
        if (auto* k = dynamic_cast<const RequiredLocationQuestCondition*>(c)) Location(where, k->LocationId);
    }

    // Covers the members that story quests and character quests share through QuestData. The
    // callers add the members of their own kind and pass the start of the message, which names the
    // file and the quest.
    void QuestCommon(const std::string& where, const Quests::QuestData& quest) {
        for (std::size_t i = 0; i < quest.QuestCompletionConditions.size(); ++i)
            Condition(fmt::format("{} QuestCompletionConditions[{}]", where, i), quest.QuestCompletionConditions[i]);
        Condition(where + " QuestUnlockCondition", quest.QuestUnlockCondition);
        Reward(where + " RewardsId", quest.RewardsId);
    }

    void CheckQuests() {
        if (auto c = Get<StoryQuestsConfig>())
            for (const auto& quest : c->Quests) {
                const std::string where = fmt::format("StoryQuests.json: quest \"{}\"", quest.QuestId);
                QuestCommon(where, quest);
                Dialog(where + " ReceiveDialogId", quest.ReceiveDialogId);
                Dialog(where + " CompleteDialogId", quest.CompleteDialogId);
            }
        if (auto c = Get<CharactersQuestsConfig>())
            for (const auto& quest : c->Quests) {
                const std::string where = fmt::format("CharactersQuests.json: quest \"{}\"", quest.QuestId);
                QuestCommon(where, quest);
                Character(where + " CharacterDesignModelId", quest.CharacterDesignModelId);
            }
    }

    void CheckDialogs() {
        const auto c = Get<DialogsConfig>();
        if (!c) return;
        for (const auto& dialog : c->DialogsData) {
            const std::string where = fmt::format("DialogsData.json: dialog \"{}\"", dialog.Id);
            // Speakers are gathered anew for each dialog, before its parts are read, so a
            // character who acts in another dialog does not count here. A part with an empty
            // ActorId is reported like an unknown one, whereas an empty ThinkingBubbleItem simply
            // means no item and passes.
            std::set<std::string> actors;
            for (const auto& actor : dialog.ActingCharacters) {
                actors.insert(actor.ActorId);
                Character(where + " ActingCharacters", actor.ActorId);
            }
            for (std::size_t i = 0; i < dialog.DialogSequence.size(); ++i) {
                const auto& part = dialog.DialogSequence[i];
                if (actors.count(part.ActorId) == 0)
                    Problem("{} DialogSequence[{}]: speaker \"{}\" is not an acting character", where, i, part.ActorId);
                Item(fmt::format("{} DialogSequence[{}] ThinkingBubbleItem", where, i), part.ThinkingBubbleItem);
            }
        }
    }

    void CheckDailyTasks() {
        using namespace ConfigsData::DailyTasks::Requirements;
        const auto c = Get<DailyTasks::DailyTasksConfig>();
        if (!c) return;
        for (const auto& task : c->DailyTasks) {
            const std::string where = fmt::format("DailyTasks.json: task \"{}\"", task.Id);
            Reward(where + " RewardId", task.RewardId);
            const DailyTaskRequirementData* requirement = task.RequirementData.get();
            // typeid of a dereferenced pointer to a polymorphic class gives the object's actual
            // type, so this finds an object that is exactly the base record. The null test has to
            // come first, because typeid on a dereferenced null pointer throws std::bad_typeid.
            if (requirement == nullptr || typeid(*requirement) == typeid(DailyTaskRequirementData))
                Problem("{}: RequirementData names no requirement kind", where);
            // dynamic_cast turns a null pointer into null, so a task without a requirement,
            // already reported above, passes these two lines without harm.
            if (auto* k = dynamic_cast<const OpenChestsRequirementData*>(requirement)) Item(where, k->ChestId);
            if (auto* k = dynamic_cast<const DestroyObstaclesRequirementData*>(requirement)) Item(where, k->ObstacleId);
        }
    }

    // Checks two things for each tutorial: that its unlock, completion and step conditions are of
    // a real kind, and that the ids inside those conditions exist. A missing condition is reported
    // in the first part and then falls through the casts of the second, which give null for it.
    void CheckSoftTutorials() {
        using namespace ConfigsData::Tutorial;
        const auto c = Get<SoftTutorialConfig>();
        if (!c) return;
        // A tutorial step id: a hard tutorial's step, a hard tutorial's name, or "Soft_" + a soft
        // tutorial's id.
        std::set<std::string, std::less<>> steps;
        for (const auto& entry : ::Tutorial::HardTutorial::kTutorialStepIds) steps.emplace(entry.StepId);
        // Walks the enum by number, so its values have to run from 0 to kHardTutorialTypeCount - 1
        // without gaps.
        for (int i = 0; i < ::Tutorial::HardTutorial::kHardTutorialTypeCount; ++i)
            steps.emplace(::Tutorial::HardTutorial::ToString(static_cast<::Tutorial::HardTutorial::HardTutorialType>(i)));
        // All soft tutorials are entered before the first is checked, so one may wait for another
        // that stands later in the file. A tutorial with the id "Merge" can be named as
        // "Soft_Merge".
        for (const auto& tutorial : c->SoftTutorials) steps.insert("Soft_" + tutorial.Id);
        for (const auto& tutorial : c->SoftTutorials) {
            const std::string where = fmt::format("SoftTutorials.json: tutorial \"{}\"", tutorial.Id);
            const auto* unlock = tutorial.UnlockCondition.get();
            // The game starts a tutorial only through a handler of its condition's kind: a
            // condition that is absent or names no kind (the base record) never runs.
            if (unlock == nullptr || typeid(*unlock) == typeid(SoftTutorialUnlockCondition))
                Problem("{} UnlockCondition: names no condition kind the game knows", where);
            if (const auto* complete = tutorial.CompleteCondition.get();
                complete == nullptr || typeid(*complete) == typeid(SoftTutorialCompleteCondition))
                Problem("{} CompleteCondition: names no condition kind the game knows", where);
            for (std::size_t i = 0; i < tutorial.TutorialSteps.size(); ++i) {
                const auto* step = tutorial.TutorialSteps[i].StepCompleteCondition.get();
                if (step == nullptr || typeid(*step) == typeid(SoftTutorialStepCompleteCondition))
                    Problem("{} TutorialSteps[{}] StepCompleteCondition: names no condition kind the game knows", where, i);
            }
            // Step ids are in none of the checker's id sets, so this looks into the local set
            // built above. An empty StepId is not exempt here.
            if (auto* k = dynamic_cast<const HardTutorialStepCompleteUnlockCondition*>(unlock); k && !steps.contains(k->StepId)) {
                Problem("{}: step \"{}\" is no tutorial step", where, k->StepId);
            }
            if (auto* k = dynamic_cast<const FirstItemAppearanceSoftTutorialUnlockCondition*>(unlock)) Item(where, k->ItemDesignId);
            if (auto* k = dynamic_cast<const CollectItemSoftTutorialUnlockCondition*>(unlock)) Item(where, k->ItemDesignId);
            if (auto* k = dynamic_cast<const PurchaseLocationSoftTutorialUnlockCondition*>(unlock)) Location(where, k->LocationId);
            // EnergyCollectionId names an item chain and not a single item, so it is looked up in
            // chains_; ItemsTypeId and EnergyTypeId in the step conditions below are treated
            // alike.
            if (auto* k = dynamic_cast<const OutOfEnergySoftTutorialUnlockCondition*>(unlock)) Chain(where, k->EnergyCollectionId);
            if (auto* k = dynamic_cast<const StoryQuestCompleteUnlockCondition*>(unlock)) Quest(where, k->QuestId);
            // A second walk over the steps, this time for ids, so all kind problems of a tutorial
            // stand before its id problems in the report.
            for (std::size_t i = 0; i < tutorial.TutorialSteps.size(); ++i) {
                const std::string step = fmt::format("{} TutorialSteps[{}]", where, i);
                const auto* s = tutorial.TutorialSteps[i].StepCompleteCondition.get();
                if (auto* k = dynamic_cast<const ClickOnMapItemSoftTutorialStepCompleteCondition*>(s)) Item(step, k->MapItemId);
                if (auto* k = dynamic_cast<const CollectItemSoftTutorialStepCompleteCondition*>(s)) Chain(step, k->ItemsTypeId);
                if (auto* k = dynamic_cast<const ObstacleClickSoftTutorialStepCompleteCondition*>(s)) {
                    Item(step, k->ObstacleId);
                    Location(step, k->LocationId);
                }
                if (auto* k = dynamic_cast<const ObstacleStartDecreaseSoftTutorialStepCompleteCondition*>(s)) Item(step, k->ObstacleId);
                if (auto* k = dynamic_cast<const ObstacleGenerateSoftTutorialStepCompleteCondition*>(s)) Item(step, k->ObstacleId);
                if (auto* k = dynamic_cast<const PurchaseLocationSoftTutorialStepCompleteCondition*>(s)) Location(step, k->LocationId);
                if (auto* k = dynamic_cast<const OpenQuestsWindowSoftTutorialStepCompleteCondition*>(s)) Character(step, k->CharacterId);
                if (auto* k = dynamic_cast<const CollectEnergyStepCompleteCondition*>(s)) Chain(step, k->EnergyTypeId);
            }
            if (auto* k = dynamic_cast<const RemoveAllObstaclesSoftTutorialCompleteCondition*>(tutorial.CompleteCondition.get())) {
                Item(where + " CompleteCondition", k->ObstacleId);
                Location(where + " CompleteCondition", k->LocationId);
            }
        }
    }

    void CheckStore() {
        using namespace ConfigsData::Store;
        using namespace ConfigsData::Store::Packs;
        // Has to be filled before the packs are read, as ad packs are checked against it. If no ad
        // placement configuration is loaded the set stays empty, and an ad pack that gets as far
        // as that test is reported.
        std::set<std::string> placements;
        if (auto ads = Get<Ads::AdPlacementsConfig>()) {
            for (const auto& p : ads->Placements) {
                if (!placements.insert(p.PlacementId).second)
                    Problem("AdPlacements.json: placement \"{}\" is listed twice", p.PlacementId);
                Quest(fmt::format("AdPlacements.json: \"{}\" RequiredFinishedQuestId", p.PlacementId), p.RequiredFinishedQuestId);
                Item(fmt::format("AdPlacements.json: \"{}\" RequiredUnlockedItemDesignId", p.PlacementId),
                     p.RequiredUnlockedItemDesignId);
            }
        }
        // Checked ahead of the early return below, so repeated prefab keys are found even when no
        // store configuration is loaded.
        if (auto prefabs = Get<ShopPackPrefabsConfig>()) {
            std::set<std::string> keys;
            for (const auto& row : prefabs->ShopPackPrefabsReferences)
                if (!keys.insert(row.Key).second) Problem("ShopPackPrefabsData.json: key \"{}\" is listed twice", row.Key);
        }
        const auto store = Get<StoreConfiguration>();
        if (!store) return;
        std::set<std::string> ids;
        for (const auto& pack : store->Packs) {
            const std::string where = fmt::format("StoreData.json: pack \"{}\" ({})", pack->Id, pack->TypeName());
            if (!ids.insert(pack->Id).second) Problem("{}: the id is listed twice", where);
            // A pack of this kind carries its reward item directly, so the item itself is walked.
            // The continue leaves out the RewardId, placement and bonus tests that follow.
            if (auto* rewardless = dynamic_cast<const RewardlessPurchasePack*>(pack.get())) {
                RewardItem(where + " RewardItem", rewardless->RewardItem);
                continue;
            }
            // A coming-soon pack may name a reward that does not exist. For the other packs an
            // unknown RewardId is a problem, while an empty one passes.
            if (dynamic_cast<const ComingSoonPack*>(pack.get()) == nullptr) Reward(where + " RewardId", pack->RewardId);
            if (auto* ad = dynamic_cast<const AdPurchasePack*>(pack.get()); ad && placements.count(ad->Placement) == 0)
                Problem("{}: ad placement \"{}\" is not in AdPlacements.json", where, ad->Placement);
            // The lambda returns a copy of a bonus pack's reward ids and an empty list for the
            // other kinds, so the body runs for bonus packs only. The range-for keeps the returned
            // list alive until the loop ends.
            for (const std::string& id : [&] {
                     if (auto* bonus = dynamic_cast<const EnergyBonusShopPackData*>(pack.get())) return bonus->Rewards;
                     return std::vector<std::string>{};
                 }())
                Reward(where + " Rewards", id);
        }
    }

    void CheckSettings() {
        if (auto languages = Get<Models::Languages::LanguagesConfiguration>()) {
            // Counted over all languages before it is judged, since none marked and two marked are
            // equally wrong; the test at the end runs whether or not the language tables could be
            // checked.
            int defaults = 0;
            for (const auto& language : languages->Languages) defaults += language.Default ? 1 : 0;
            // Each language the player can pick has its table of texts.
            std::error_code error;
            // With an error_code argument the file tests answer false on failure and do not throw.
            // An unset or absent folder skips the tables.
            if (!localization_.empty() && std::filesystem::is_directory(localization_, error)) {
                for (std::size_t i = 0; i < languages->Languages.size(); ++i) {
                    const std::string& code = languages->Languages[i].Code;
                    // The file name is the language's code, so a language with code "en" needs
                    // en.json in the folder.
                    if (!std::filesystem::is_regular_file(localization_ / (code + ".json"), error))
                        Problem("LanguagesConfiguration.json: Languages[{}] Code: language \"{}\" has no table Localization/{}.json",
                                i, code, code);
                }
            }
            if (defaults != 1) Problem("LanguagesConfiguration.json: {} languages are marked Default; exactly one must be", defaults);
        }
    }

    // Every effect kind the game plays has its view template, and a chain's merge effect names one.
    void CheckVfx() {
        const auto vfx = Get<VfxConfig>();
        if (!vfx) return;
        // Goes from the enum to the configuration, so a newly added effect type is reported until
        // it gets an entry. None stands for no effect and needs none.
        for (const auto& [name, type] : Data::Json::EnumNames<Game::Vfx::VfxType>::kValues) {
            if (type == Game::Vfx::VfxType::None) continue;
            if (vfx->GetPrefabPath(type) == nullptr)
                Problem("VfxData.json: VfxData: effect type \"{}\" ({}), which the game plays, has no entry", name,
                        static_cast<int>(type));
        }
        for (std::size_t i = 0; i < vfx->VfxData.size(); ++i)
            if (vfx->VfxData[i].PrefabPath.empty())
                Problem("VfxData.json: VfxData[{}].PrefabPath: empty; the effect is never made", i);
        for (std::size_t i = 0; i < vfx->MergeVfxTypeData.size(); ++i) {
            const auto type = vfx->MergeVfxTypeData[i].VfxType;
            // None is refused before the lookup: a merge row has to name a real effect, even if
            // some entry were listed under None.
            if (type == Game::Vfx::VfxType::None || vfx->GetPrefabPath(type) == nullptr)
                Problem("VfxData.json: MergeVfxTypeData[{}].VfxType: effect type {} of chain \"{}\" has no entry in VfxData",
                        i, static_cast<int>(type), vfx->MergeVfxTypeData[i].ItemTypeId);
        }
    }

    // Atlases and sprites as the game finds them: an atlas named N is Sprites/N.json with its
    // picture; the game fetches a picture from the atlas its resource entry names when that atlas
    // is preloaded, else from the atlases it loads on demand.
    void CheckSprites() {
        if (spritesRoot_.empty()) return;
        const auto atlases = Get<AtlasesConfig>();
        if (!atlases) return;
        Services::Graphics::SpriteAtlasFiles files(spritesRoot_);
        // listed takes the names of both lists and preloaded only those of the first. The
        // difference matters below, because an entry's own atlas name decides only when that atlas
        // is preloaded.
        std::set<std::string> preloaded, listed;
        auto listAtlases = [&](const char* member, const std::vector<std::string>& names, std::set<std::string>* into) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Recorded before the atlas is tried, so an unreadable atlas is reported here and
                // is not called unlisted again by each entry that names it. Its sprites still
                // count as not found.
                listed.insert(names[i]);
                if (into) into->insert(names[i]);
                if (!files.LoadAtlas(names[i]))
                    Problem("AtlasData.json: {}[{}]: atlas \"{}\" is not among the shipped atlases (a readable Sprites/{}.json)",
                            member, i, names[i], names[i]);
            }
        };
        listAtlases("PreloadedAtlases", atlases->PreloadedAtlases, &preloaded);
        listAtlases("LoadedAtlases", atlases->LoadedAtlases, nullptr);
        // Opens an atlas only if AtlasData.json lists it, so a picture in an unlisted atlas file
        // counts as absent. An atlas that cannot be loaded has no sprites.
        auto has = [&](const std::string& atlas, const std::string& sprite) {
            const auto loaded = listed.count(atlas) ? files.LoadAtlas(atlas) : nullptr;
            return loaded && loaded->GetSprite(sprite) != nullptr;
        };
        auto onDemand = [&](const std::string& sprite) {
            for (const auto& name : atlases->LoadedAtlases)
                if (has(name, sprite)) return true;
            return false;
        };

        if (auto resources = Get<GraphicResourceConfig>()) {
            // The pointers save copying the lists and stay valid because `resources` is held for
            // the whole block. The text beside each is the member name shown in messages.
            const std::pair<const char*, const std::vector<GraphicResourceData>*> lists[] = {
                {"ItemsIcons", &resources->ItemsIcons},
                {"CharactersPortraits", &resources->CharactersPortraits},
                {"CharactersHeadIcons", &resources->CharactersHeadIcons},
                {"CharactersDialogIcons", &resources->CharactersDialogIcons},
                {"RewardsIcons", &resources->RewardsIcons},
                {"StoryQuestsIcons", &resources->StoryQuestsIcons},
                {"UISprites", &resources->UISprites},
                {"ShopIcons", &resources->ShopIcons},
                {"DailyTasksIcons", &resources->DailyTasksIcons},
                {"HousesSprites", &resources->HousesSprites}};
            for (const auto& [member, list] : lists)
                for (std::size_t i = 0; i < list->size(); ++i) {
                    const GraphicResourceData& entry = (*list)[i];
                    const std::string where = fmt::format("GraphicResourceData.json: {}[{}] (\"{}\")", member, i, entry.Id);
                    // An entry that names an unlisted atlas gets this one line, and its Path is
                    // not tried. An entry without an atlas name goes on and has to be found among
                    // the atlases loaded on demand.
                    if (!entry.AtlasName.empty() && listed.count(entry.AtlasName) == 0) {
                        Problem("{} AtlasName: atlas \"{}\" is not listed in AtlasData.json", where, entry.AtlasName);
                        continue;
                    }
                    // An entry naming a preloaded atlas passes when that atlas has the sprite. An
                    // entry naming an atlas loaded on demand passes when any such atlas has it,
                    // the named one or another. A sprite that is only in some other preloaded
                    // atlas does not count.
                    const bool found = (preloaded.count(entry.AtlasName) && has(entry.AtlasName, entry.Path)) || onDemand(entry.Path);
                    if (!found)
                        Problem("{} Path: sprite \"{}\" is not in atlas \"{}\" nor in an atlas loaded on demand", where,
                                entry.Path, entry.AtlasName);
                }
            // The views' own pictures are looked up by path: each needs an entry.
            std::set<std::string> paths;
            // The paths of all the lists are pooled, so a requested picture may have its entry in
            // any of them.
            for (const auto& named : lists)
                for (const auto& entry : *named.second) paths.insert(entry.Path);
            for (const char* sprite : ::UI::Sprites::kRequested)
                if (paths.count(sprite) == 0)
                    Problem("GraphicResourceData.json: UISprites: picture \"{}\", which the game's views ask for by path, has no entry",
                            sprite);
        }
        if (auto prefabs = Get<UIPrefabsConfig>()) {
            // These rows name no atlas, so any listed atlas will do. The lambda returns at the
            // first hit, and only a search without one reaches the message.
            auto anyAtlas = [&](const std::string& where, const std::string& sprite) {
                for (const auto& name : listed)
                    if (has(name, sprite)) return;
                Problem("{}: sprite \"{}\" is in none of the atlases of AtlasData.json", where, sprite);
            };
            for (std::size_t i = 0; i < prefabs->DialogWindowPrefabsData.size(); ++i) {
                const auto& row = prefabs->DialogWindowPrefabsData[i];
                for (std::size_t k = 0; k < row.CharacterEmotions.size(); ++k)
                    anyAtlas(fmt::format("UIPrefabsData.json: DialogWindowPrefabsData[{}].CharacterEmotions[{}].Path", i, k),
                             row.CharacterEmotions[k].Path);
            }
            for (std::size_t i = 0; i < prefabs->DiscoveriesWindowPrefabsData.size(); ++i) {
                const auto& row = prefabs->DiscoveriesWindowPrefabsData[i];
                const std::string at = fmt::format("UIPrefabsData.json: DiscoveriesWindowPrefabsData[{}].", i);
                anyAtlas(at + "CharacterPhotoPath", row.CharacterPhotoPath);
                anyAtlas(at + "CharacterActiveIconPath", row.CharacterActiveIconPath);
                anyAtlas(at + "CharacterInactiveIconPath", row.CharacterInactiveIconPath);
            }
            for (std::size_t i = 0; i < prefabs->FlyItemPrefabsData.size(); ++i)
                anyAtlas(fmt::format("UIPrefabsData.json: FlyItemPrefabsData[{}].FlyItemIconPath", i),
                         prefabs->FlyItemPrefabsData[i].FlyItemIconPath);
        }
    }

    // Ids the game looks up by value: a second record of one id would never be found (or found
    // instead of the first), so each is listed once.
    template <typename List, typename Id>
    void Once(std::string_view file, std::string_view what, const List& list, Id id) {
        // insert says whether the key was new, so an id listed three times gives two lines. The
        // accessor `id` is passed in because records keep their key under different names, such as
        // ID, Id and MapItemId.
        std::set<std::string> seen;
        for (const auto& record : list) {
            const std::string& key = id(record);
            if (!seen.insert(key).second) Problem("{}: {} \"{}\" is listed twice", file, what, key);
        }
    }

    // Repeated packs, ad placements and prefab keys are reported by CheckStore, and repeated cells
    // by CheckMapAndLocations, so they are left out here.
    void CheckDuplicates() {
        if (auto c = Get<LocationsConfig>())
            Once("Locations.json", "location", c->Locations, [](const auto& l) -> const std::string& { return l.ID; });
        if (auto c = Get<RewardConfig>())
            Once("GameRewards.json", "reward", c->Rewards, [](const auto& r) -> const std::string& { return r.Id; });
        if (auto c = Get<ConfigsData::Tutorial::SoftTutorialConfig>())
            Once("SoftTutorials.json", "soft tutorial", c->SoftTutorials, [](const auto& t) -> const std::string& { return t.Id; });
        if (auto c = Get<MidasTouchConfig>())
            Once("MidasTouchData.json", "the conversion of", c->ConversionsData,
                 [](const auto& m) -> const std::string& { return m.MapItemId; });
    }

    // ---- quests that play can complete --------------------------------------------------------

    // Items play can bring onto the field: those of the start field, and (generated_) every generation candidate,
    // merge result and map-item reward, and every stage of a character chain when anything
    // yields character items.
    void CollectObtainable() {
        // Rules can yield two things: items named by id, which are recorded one by one, and
        // character items, for which only a flag is set. With the flag up, Obtainable accepts any
        // character of the configuration.
        auto addRules = [this](const std::optional<ItemsGenerationRules>& rules) {
            if (!rules) return;
            for (const auto& p : rules->GenerationParams) generated_.insert(p.Id);
            if (!rules->CharacterGenerationParams.empty()) characterItems_ = true;
        };
        // Each level is tested for its type before it is read, so an entry of another shape is
        // passed over and a null start field adds nothing. onStartField_ counts the copies: three
        // entries with the same "d" make 3, while obtainable_ needs the id only once.
        if (startField_.is_object())
            if (auto items = startField_.find("items"); items != startField_.end() && items->is_object())
                for (const auto& [kind, list] : items->items())
                    if (list.is_array())
                        for (const auto& entry : list)
                            if (entry.is_object() && entry.contains("d") && entry["d"].is_string()) {
                                const std::string id = entry["d"].get<std::string>();
                                obtainable_.insert(id);
                                ++onStartField_[id];
                            }
        // The comma joins both calls into the one statement that the unbraced loop repeats; as two
        // statements, the second would fall outside the loop.
        if (auto c = Get<BuildingsConfig>())
            for (const auto& b : c->Buildings) addRules(b.ItemsGenerationRules), generated_.insert(b.MergeResultId);
        if (auto c = Get<ChestsConfig>())
            for (const auto& b : c->Chests) addRules(b.ItemsGenerationRules), generated_.insert(b.MergeResultId);
        if (auto c = Get<ObstaclesConfig>())
            for (const auto& o : c->Obstacles) {
                generated_.insert(o.MergeResultId);
                for (const auto& s : o.ObstacleStates) addRules(s.GeneratedItems);
            }
        if (auto c = Get<MinesConfig>())
            for (const auto& m : c->Mines) {
                for (const auto& s : m.States) addRules(s.GeneratedItems);
                addRules(m.DestroyState.GeneratedItems);
            }
        if (auto c = Get<HousesConfig>())
            for (const auto& h : c->Houses)
                for (const auto& s : h.GenerationStages) addRules(s.ItemsGenerationRules);
        if (auto c = Get<FirefliesConfig>()) addRules(c->GenerationRules);
        auto mergeResults = [this](const auto& list) {
            for (const auto& record : list) generated_.insert(record.MergeResultId);
        };
        if (auto c = Get<QuestElementsConfig>()) mergeResults(c->QuestElements);
        if (auto c = Get<CharactersConfig>()) mergeResults(c->Characters);
        if (auto c = Get<CollectablesConfig>()) mergeResults(c->Collectables);
        if (auto c = Get<HousesConfig>()) mergeResults(c->Houses);
        // The innermost loop steps from a bonus reward to the reward it wraps and ends at null. A
        // map item inside two bonuses is therefore still found, and an empty reward item makes no
        // round at all.
        if (auto c = Get<RewardConfig>())
            for (const auto& reward : c->Rewards)
                for (const auto& item : reward.RewardItems)
                    for (const RT::IRewardItem* current = item.get(); current != nullptr;) {
                        if (const auto* map = dynamic_cast<const RT::MapItemReward*>(current)) generated_.insert(map->MapItemId);
                        if (dynamic_cast<const RT::CharacterItemReward*>(current)) characterItems_ = true;
                        const auto* bonus = dynamic_cast<const RT::HardCurrencyBonusReward*>(current);
                        current = bonus ? bonus->BonusReward.get() : nullptr;
                    }

        // Records without a merge result have put the empty string in. Left there, an empty id
        // would count as obtainable, and as unlimited in Supply.
        generated_.erase("");
        // The two sets stay apart because they answer different questions: obtainable_ says that
        // an item can appear at all, generated_ that its number has no limit.
        obtainable_.insert(generated_.begin(), generated_.end());
    }

    // A character is accepted by its presence in the configuration, and only when some rule or
    // reward yields character items, because those yields are not recorded by id. Without such a
    // source a character needs to be in obtainable_ like any other item.
    bool Obtainable(const std::string& id) const {
        if (obtainable_.count(id)) return true;
        if (!characterItems_) return false;
        if (auto characters = Get<CharactersConfig>())
            for (const auto& c : characters->Characters)
                if (c.ID == id) return true;
        return false;
    }

    // How many items of the ids play can use up; none: no limit (something makes more).
    std::optional<int> Supply(const std::set<std::string>& ids) const {
        // With three a and one b on the start field and neither generated, the ids {a, b} give 4.
        // If b is generated the answer is no limit, since b alone can then meet the demand. An id
        // that is neither on the field nor generated adds 0.
        int count = 0;
        for (const auto& id : ids) {
            if (generated_.count(id)) return std::nullopt;
            auto it = onStartField_.find(id);
            count += it == onStartField_.end() ? 0 : it->second;
        }
        return count;
    }

    // Works in two steps. First all quests are read: item conditions and character conditions are
    // judged on the spot, while conditions that count destroyed obstacles or opened chests are
    // only collected. Then the collected ones are weighed against the start field, alone and in
    // pairs, which needs the whole list because the two of a pair may belong to different quests.
    void CheckReachability() {
        using namespace ConfigsData::Quests;
        // Has to run first: Obtainable and Supply read the sets it fills, and with those empty an
        // item condition would be reported unless its id were empty.
        CollectObtainable();

        // Keeps the message text along with the ids and the demand, as the quest itself is no
        // longer at hand when the pairs are compared.
        struct Counting {
            std::string where;
            std::set<std::string> ids;
            int required;
        };
        std::vector<Counting> counting;
        auto conditions = [&](const std::string& where, const QuestData& quest) {
            for (std::size_t i = 0; i < quest.QuestCompletionConditions.size(); ++i) {
                const QuestCondition* c = quest.QuestCompletionConditions[i].get();
                const std::string at = fmt::format("{} QuestCompletionConditions[{}]", where, i);
                // Asks only whether the item can appear at all, not how many there are. Empty ids
                // are left out here.
                if (auto* k = dynamic_cast<const RequiredItemQuestCondition*>(c); k && !k->ItemId.empty() && !Obtainable(k->ItemId))
                    Problem("{}: no content yields item \"{}\"", at, k->ItemId);
                if (auto* k = dynamic_cast<const RequiredItemsOnFieldQuestCondition*>(c);
                    k && !k->ItemDesignModelId.empty() && !Obtainable(k->ItemDesignModelId))
                    Problem("{}: no content yields item \"{}\"", at, k->ItemDesignModelId);
                if (auto* k = dynamic_cast<const ObstacleDestroyQuestCondition*>(c))
                    counting.push_back({at, {k->ObstacleIds.begin(), k->ObstacleIds.end()}, k->RequiredEventsCount});
                if (auto* k = dynamic_cast<const ChestOpenQuestCondition*>(c))
                    counting.push_back({at, {k->ChestId}, k->RequiredEventsCount});
                if (auto* k = dynamic_cast<const CompleteCharactersQuestsQuestCondition*>(c)) {
                    int available = 0;
                    // CharacterId may be an item or a chain, so the set starts with the id itself
                    // and takes in the chain's stages if a chain has that id. With stages c1 and
                    // c2, and quests for c1, c1 and c2, there are 3 quests available; a condition
                    // that needs 4 is reported.
                    std::set<std::string> stages{k->CharacterId};
                    if (auto types = Get<ItemTypesConfig>())
                        for (const auto& chain : types->ItemTypes)
                            if (chain.Id == k->CharacterId) stages.insert(chain.ItemIds.begin(), chain.ItemIds.end());
                    if (auto c2 = Get<CharactersQuestsConfig>())
                        for (const auto& q : c2->Quests) available += stages.count(q.CharacterDesignModelId) ? 1 : 0;
                    if (available < k->RequiredEventsCount)
                        Problem("{}: needs {} completed quests of character \"{}\", but only {} exist", at,
                                k->RequiredEventsCount, k->CharacterId, available);
                }
            }
        };
        if (auto c = Get<StoryQuestsConfig>())
            for (const auto& quest : c->Quests) conditions(fmt::format("StoryQuests.json: quest \"{}\"", quest.QuestId), quest);
        if (auto c = Get<CharactersQuestsConfig>())
            for (const auto& quest : c->Quests)
                conditions(fmt::format("CharactersQuests.json: quest \"{}\"", quest.QuestId), quest);

        // Counting conditions over items that nothing makes anew share what the start field holds:
        // each alone, and any two that count the same items together, must fit in it.
        if (!startField_.is_object()) return;  // no start field known (no Server/ folder)
        for (std::size_t i = 0; i < counting.size(); ++i) {
            const auto supply = Supply(counting[i].ids);
            // A missing supply means no limit and passes. A condition that asks too much by itself
            // is reported and not paired with the later ones, which would only repeat the same
            // shortage.
            if (supply && *supply < counting[i].required) {
                Problem("{}: needs {} but the field only ever holds {}", counting[i].where, counting[i].required, *supply);
                continue;
            }
            // Starting at i + 1 visits each pair once and keeps a condition from being paired with
            // itself.
            for (std::size_t j = i + 1; j < counting.size(); ++j) {
                std::set<std::string> both = counting[i].ids;
                both.insert(counting[j].ids.begin(), counting[j].ids.end());
                // Two sets without a common id have a union as large as both sizes added. {x} and
                // {y, z} give 3 = 1 + 2 and are skipped; {x} and {x, y} give 2 and not 3, so they
                // compete for x.
                if (both.size() == counting[i].ids.size() + counting[j].ids.size()) continue;  // nothing shared
                const auto shared = Supply(both);
                // Say the field holds three x and two y, one condition needs 3 of {x} and another
                // 4 of {x, y}. Each fits alone, 3 in 3 and 4 in 5, but together they need 7 of 5
                // and are reported.
                if (shared && *shared < counting[i].required + counting[j].required)
                    Problem("{} and {}: together need {} of the same items, but the field only ever holds {}", counting[i].where,
                            counting[j].where, counting[i].required + counting[j].required, *shared);
            }
        }
    }

    const ConfigurationProvider& configs_;
    // Null until SetStartField is called; the supply part of CheckReachability then returns early,
    // while the tests for obtainable items still run.
    nlohmann::json startField_;
    std::filesystem::path localization_, spritesRoot_;
    // generated_ is contained in obtainable_ once CollectObtainable has finished. onStartField_
    // below holds counts, also for ids that are generated, where Supply does not use them.
    std::set<std::string> obtainable_, generated_;
    std::map<std::string, int> onStartField_;
    bool characterItems_ = false;
    std::set<std::string> items_, rewards_, chains_, locations_, quests_, dialogs_;
    std::vector<std::string> problems_;
};

// The kind of each soft-tutorial condition as the reader's registry of condition kinds knows it,
// every entry at once (the reader stops at the first it cannot read). A base kind reads but has
// no handler in play; the tutorial checks above name those.
template <typename Condition>
void ConditionKind(const nlohmann::json& entry, const std::string& where, std::vector<std::string>& problems) {
    // Both the name of the member that holds the kind and the choice to cut off a module part come
    // from the registry's settings, so this lookup follows the reader's. The message shows the
    // text as it stands in the file and not the shortened name.
    const auto& registry = Data::Json::PolymorphicKinds<Condition>::Registry();
    if (!entry.is_object()) return;
    const auto kind = entry.find(registry.Settings().discriminator);
    if (kind == entry.end() || !kind->is_string()) return;  // absent: the base kind; not a text: the reader names it
    const std::string& text = kind->template get_ref<const std::string&>();
    const std::string_view name = registry.Settings().stripModule ? Data::Json::TypeNameWithoutModule(text) : std::string_view(text);
    if (registry.Find(name) == nullptr)
        problems.push_back(fmt::format("{}.{}: \"{}\" is not a kind of {}", where, registry.Settings().discriminator, text,
                                       registry.BaseName()));
}

}  // namespace

// Works on the raw JSON, without building the typed records, and so still gives results when one
// of them cannot be built. Paths use positions and not tutorial ids, since an entry at this stage
// may have no readable id. Lists that are absent or of another shape are skipped.
void SoftTutorialConditionKinds(const nlohmann::json& doc, std::vector<std::string>& problems) {
    using namespace ConfigsData::Tutorial;
    // A list is an array, or an object holding it as "$values".
    auto entries = [](const nlohmann::json* list) -> const nlohmann::json* {
        // {"$values": [...]} gives the inner array and a plain array gives itself; everything else
        // gives null, which both loops test before asking for the size.
        if (list == nullptr) return nullptr;
        if (list->is_object())
            if (auto values = list->find("$values"); values != list->end()) list = &*values;
        return list->is_array() ? list : nullptr;
    };
    auto member = [](const nlohmann::json& object, std::string_view name) {
        return object.is_object() ? server::FindMember(object, name) : nullptr;
    };
    const nlohmann::json* list = entries(member(doc, "SoftTutorials"));
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const nlohmann::json& tutorial = (*list)[i];
        const std::string where = fmt::format("SoftTutorials.json: SoftTutorials[{}]", i);
        const nlohmann::json* steps = entries(member(tutorial, "TutorialSteps"));
        for (std::size_t k = 0; steps && k < steps->size(); ++k)
            if (const auto* c = member((*steps)[k], "StepCompleteCondition"))
                ConditionKind<SoftTutorialStepCompleteCondition>(*c, fmt::format("{}.TutorialSteps[{}].StepCompleteCondition", where, k),
                                                                 problems);
        if (const auto* c = member(tutorial, "UnlockCondition"))
            ConditionKind<SoftTutorialUnlockCondition>(*c, where + ".UnlockCondition", problems);
        if (const auto* c = member(tutorial, "CompleteCondition"))
            ConditionKind<SoftTutorialCompleteCondition>(*c, where + ".CompleteCondition", problems);
    }
}

namespace {

// A source that is already read.
class ListedSource final : public IConfigSource {
public:
    explicit ListedSource(std::vector<ConfigAsset> assets) : assets_(std::move(assets)) {}
    // co_return copies the member, so the source keeps its assets and can be asked again.
    engine::Task<ConfigAssetsResult> LoadConfigAssets() override { co_return assets_; }

private:
    std::vector<ConfigAsset> assets_;
};

}  // namespace

// No start field, language folder or sprite folder is set here, so language tables, sprites and
// the supply of counted items are not checked; references and obtainable items are.
std::vector<std::string> CheckConfigurations(const ConfigurationProvider& configs) { return Checker(configs).Run(); }

// Returns 0 when no problem was found and 1 otherwise, also when the folder cannot be read. A
// value that the game mends at load counts as a problem too. The notes about absent folders are
// printed but do not change the result.
int RunDataCheck(const std::filesystem::path& assetsDir, std::ostream& out) {
    FolderConfigSource folder(assetsDir / "Configs");
    auto assets = folder.ReadAll();
    if (!assets) {
        out << "check-data: " << assets.error() << "\n";
        return 1;
    }
    std::vector<std::string> problems;
    // The value rules the loader and the backend apply, every problem of every file at once.
    for (const ConfigAsset& asset : *assets) {
        // The document is parsed for this pass alone. The provider further down is given the
        // assets themselves, so nothing that the rules change in the document carries over to that
        // load.
        auto doc = Data::Json::ParseJson(asset.Text(), asset.name + ".json");
        if (!doc) {
            problems.push_back(doc.error());
            continue;
        }
        for (const server::DesignProblem& problem : server::ApplyDesignRules(asset.name + ".json", *doc))
            problems.push_back(problem.mended ? problem.text + " (the game mends it at load)" : problem.text);
        if (asset.name == "SoftTutorials") SoftTutorialConditionKinds(*doc, problems);
    }
    // A later reader's first refusal is one of the problems above, or a new one.
    auto report = [&problems](const std::string& message) {
        // Compares the part of a known line after its first ": ", because readers put different
        // text in front. With "Chests.json: bad count" known, the message "load: bad count"
        // contains "bad count" and is dropped. A known line without ": " never suppresses
        // anything.
        for (const std::string& known : problems) {
            const auto colon = known.find(": ");
            if (colon != std::string::npos && message.find(known.substr(colon + 2)) != std::string::npos) return;
        }
        problems.push_back(message);
    };
    // Everything the backend reads and checks at start, Server/ included.
    nlohmann::json startField;
    std::error_code exists;
    if (std::filesystem::exists(assetsDir / "Server", exists)) {
        try {
            (void)server::LoadServerOptions(assetsDir);
            const server::DesignData design = server::LoadDesignData(assetsDir);
            // Kept as soon as the design data is read, so a failure in the steps after it does not
            // lose the start field. If the reading itself throws, startField stays null and the
            // supply check is skipped.
            startField = design.startField;
            // Every conversion the game offers is one the backend can pay for.
            {
                for (const ConfigAsset& asset : *assets) {
                    if (asset.name != "MidasTouchData") continue;
                    auto doc = Data::Json::ParseJson(asset.Text(), "MidasTouchData.json");
                    const nlohmann::json* list = doc ? server::FindMember(*doc, "ConversionsData") : nullptr;
                    // An entry without a MapItemId gives an empty id and is passed over here; only
                    // a named item without a price in the backend's table is reported. The
                    // position in the message is that in the file's list.
                    for (std::size_t i = 0; list && list->is_array() && i < list->size(); ++i) {
                        const nlohmann::json* item = server::FindMember((*list)[i], "MapItemId");
                        const std::string id = item ? server::IdText(*item) : "";
                        if (!id.empty() && design.midasPrices.find(id) == design.midasPrices.end())
                            problems.push_back(fmt::format("MidasTouchData.json: ConversionsData[{}]: the conversion of \"{}\" "
                                                           "pays a reward the backend cannot pay for a sale (wallet currency only)",
                                                           i, id));
                    }
                }
            }
            // The title data as the game reads it from the backend's answer.
            if (auto read = TitleData::ReadTitleDataAnswer(*design.titleData.Answer()); !read) report(read.error());
        } catch (const std::exception& error) {
            // A failure ends only the backend's part; the checks on the configuration files below
            // still run.
            report(error.what());
        }
    } else {
        out << "check-data: " << (assetsDir / "Server").string() << " is absent; the backend's files are not checked\n";
    }
    // The table decides which files have to be there. A file that the table does not know is not
    // reported by this step.
    std::set<std::string> names;
    for (const ConfigAsset& asset : *assets) names.insert(asset.name + ".json");
    for (const ConfigFileRow& row : ConfigFileTable())
        if (names.count(row.fileName) == 0) problems.push_back(row.fileName + ": the file is missing");

    // Read through the data folder exactly as the game does, in a folder of our own.
    std::error_code error;
    // The clock value makes the folder name differ between runs, so one run does not write into,
    // or remove, the folder of another.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path dataFolder =
        std::filesystem::temp_directory_path(error) / fmt::format("merge-check-data-{}", stamp);
    // Takes a copy, as the assets are still needed for the two load calls and for the count in the
    // last line.
    ListedSource source(*assets);
    ConfigurationProvider configs(source, dataFolder, nullptr, 0.0);
    // When the copy fails nothing is deserialized; the branch below then reports the provider's
    // last error for either step.
    const bool loaded = configs.CopyToDataFolder(*assets) && configs.DeserializeAll(*assets);
    // Done before the result is looked at, so the folder goes after a failed load too. An error in
    // removing it is ignored and does not count against the data.
    std::filesystem::remove_all(dataFolder, error);
    if (!loaded) {
        report(configs.LastError());
    } else {
        Checker checker(configs);
        // The language folder is handed over untested, because CheckSettings looks for it itself
        // and skips it when absent. The sprites folder is tested here, so that its absence can be
        // noted in the output.
        checker.SetStartField(startField);
        checker.SetLocalizationDir(assetsDir / "Localization");
        if (std::filesystem::is_directory(assetsDir / Services::Graphics::SpriteAtlasFiles::kFolder, exists))
            checker.SetSpritesRoot(assetsDir);
        else
            out << "check-data: " << (assetsDir / "Sprites").string() << " is absent; atlases and sprites are not checked\n";
        // These come last, so the report starts with the value rules and the backend's findings
        // and ends with broken references. If loading failed, there are none of these.
        for (std::string& problem : checker.Run()) problems.push_back(std::move(problem));
    }

    for (const std::string& problem : problems) out << "broken: " << problem << "\n";
    if (problems.empty()) {
        out << "check-data: " << assets->size() << " configuration files, every reference is sound\n";
        return 0;
    }
    out << "check-data: " << problems.size() << " problem(s) in " << (assetsDir / "Configs").string() << "\n";
    return 1;
}

int RunDataCheck(const std::filesystem::path& assetsDir) { return RunDataCheck(assetsDir, std::cout); }

}  // namespace App::Checker
