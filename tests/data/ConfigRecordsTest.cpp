/*
 * Feeds short JSON literals to the configuration record types and checks the records, lookups and
 * error messages that come out. The text goes through Data::Json::ReadInto, by way of the helper
 * Read when a usable configuration is wanted and ReadError when the read should fail. Read can
 * also skip Initialize, so that the lookups are tried on a copy that was only read. The literals
 * put duplicate ids, left-out members, negative numbers and "$type" names side by side, and the
 * expectations fix which record wins, which default applies and which entry is dropped. The last
 * test works on the sample files instead, because classifying an item needs both a provider and
 * title data.
 */
#include "ConfigTestSupport.hpp"

#include "data/config/FieldObjectData.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/config/SoftTutorialConfig.hpp"
#include "data/config/StoreConfigs.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ConfigsData;
using engine::log::Level;
using engine::log::LogCapture;

// Reads a configuration as the loader does (read, then initialize) or as title data (read only).
template <typename T>
std::shared_ptr<T> Read(const std::string& json, bool initialize = true) {
    // The configuration is shared so that a test can keep it while it holds plain pointers to
    // records looked up in it. On a failed read the expectation reports the error and the caller
    // gets null.
    auto config = std::make_shared<T>();
    // The json::parse call throws on text that is not JSON, so ReadInto only ever sees well-formed
    // input and its errors concern members and types. The name "test.json" becomes the prefix of
    // those errors, which is why the expected messages below start with it.
    auto read = Data::Json::ReadInto(nlohmann::json::parse(json), "test.json", *config);
    EXPECT_TRUE(read) << read.error();
    if (!read) return nullptr;
    // Runs only after a successful read. With initialize set to false the step is left out, and
    // lookups then have to work on a configuration that was merely read.
    if (initialize) config->Initialize();
    return config;
}

template <typename T>
std::string ReadError(const std::string& json) {
    // Returns the error text, or an empty string if the read succeeds, so a test expecting a
    // message fails with an empty actual value when the input is accepted. Initialize is not
    // called, since the errors looked for arise while reading.
    T config;
    auto read = Data::Json::ReadInto(nlohmann::json::parse(json), "test.json", config);
    return read ? std::string() : read.error();
}

TEST(FieldObjectRecordsTest, ALaterRecordWithTheSameIdWinsInEveryFamily) {
    // The same two records are pasted into the list of each family. They differ in Name alone, so
    // the name that comes back tells which of the two the lookup chose.
    const std::string two = R"([{"ID": "a", "Name": "first"}, {"ID": "a", "Name": "second"}])";
    for (bool initialize : {true, false}) {  // initialized, or a title-data copy indexed on first use
        // The configuration made by Read is a temporary that lives to the end of the full
        // expression, long enough for the Name comparison. A test that keeps a record for later
        // statements has to keep the configuration as well, as the obstacle test below does.
        EXPECT_EQ(Read<BuildingsConfig>(R"({"Buildings": )" + two + "}", initialize)->GetBuildingData("a")->Name, "second");
        EXPECT_EQ(Read<ObstaclesConfig>(R"({"Obstacles": )" + two + "}", initialize)->GetObstacleData("a")->Name, "second");
        EXPECT_EQ(Read<ChestsConfig>(R"({"Chests": )" + two + "}", initialize)->GetChestData("a")->Name, "second");
        EXPECT_EQ(Read<CollectablesConfig>(R"({"Collectables": )" + two + "}", initialize)->GetCollectableData("a")->Name,
                  "second");
        // The member name here starts with a small letter, unlike the lists of the other families,
        // and must be spelled that way in the JSON.
        EXPECT_EQ(Read<QuestElementsConfig>(R"({"questElements": )" + two + "}", initialize)->GetQuestElementData("a")->Name,
                  "second");
        EXPECT_EQ(Read<CharactersConfig>(R"({"Characters": )" + two + "}", initialize)->GetCharacterData("a")->Name, "second");
        EXPECT_EQ(Read<MinesConfig>(R"({"Mines": )" + two + "}", initialize)->GetMineData("a")->Name, "second");
        EXPECT_EQ(Read<HousesConfig>(R"({"Houses": )" + two + "}", initialize)->GetHouseData("a")->Name, "second");
        EXPECT_EQ(Read<BoostersMirrorConfig>(R"({"Boosters": )" + two + "}", initialize)->GetBoosterMirrorData("a")->Name,
                  "second");
        EXPECT_EQ(Read<SpecialWorkersConfig>(R"({"Workers": )" + two + "}", initialize)->GetSpecialWorkersData("a")->Name,
                  "second");
    }
    // An empty list is valid input and makes the lookup return null. Only a list that is absent or
    // null is an error, as the next test shows.
    EXPECT_EQ(Read<BuildingsConfig>(R"({"Buildings": []})")->GetBuildingData("a"), nullptr);
}

TEST(FieldObjectRecordsTest, AFileWithoutItsListIsMalformed) {
    EXPECT_EQ(ReadError<ObstaclesConfig>("{}"), "test.json: Obstacles: required member is missing");
    // An explicit null counts as absent and gives the same message as leaving the member out.
    EXPECT_EQ(ReadError<HousesConfig>(R"({"Houses": null})"), "test.json: Houses: required member is missing");
}

TEST(FieldObjectRecordsTest, MembersDefaultsAndGeneration) {
    // The two records are opposites: "bare" leaves out what may be left out, while "gen" has
    // generation rules, but only in its second state.
    const auto obstacles = Read<ObstaclesConfig>(R"({"Obstacles": [
        {"ID": "bare", "ObstacleStates": [{"DestroyTime": 3}, {}]},
        {"ID": "gen", "ObjectSize": {"X": 2, "Y": 1}, "ObstacleStates": [{}, {"GeneratedItems":
            {"Count": 1, "GenerationParams": [{"Id": "x", "Probability": 1}], "CharacterGenerationParams": [{"SequenceIndex": 1}]}}]}]})");
    // A plain pointer into the configuration, valid while the variable obstacles holds it.
    const ObstacleData* bare = obstacles->GetObstacleData("bare");
    EXPECT_EQ(bare->ObjectSize.X, 0);  // no "ObjectSize": 0 x 0
    EXPECT_EQ(bare->ObjectSize.Y, 0);
    EXPECT_EQ(bare->ObstacleStates[0].DestroyTime, 3);
    EXPECT_FALSE(bare->CanGenerateItem("x"));  // no state has rules
    const ObstacleData* gen = obstacles->GetObstacleData("gen");
    EXPECT_EQ(gen->ObjectSize.X, 2);
    // State 0 of "gen" has no rules and state 1 lists "x", so the search has to go past a state
    // without rules instead of stopping there.
    EXPECT_TRUE(gen->CanGenerateItem("x"));
    EXPECT_FALSE(gen->CanGenerateItem("y"));
    // The count is the 1 from "GeneratedItems" in the second state.
    EXPECT_EQ(gen->ObstacleStates[1].GetGenerateItemsCount(), 1);
}

TEST(FieldObjectRecordsTest, AvatarOffsets) {
    const auto avatars = Read<CharactersAvatarConfig>(R"({"Avatars": [{"CharacterId": "c", "OffsetX": 1.5, "OffsetY": -2}]})");
    // Both 1.5 and -2 can be held exactly in a float, so comparing with plain equality is sound
    // here. Values such as 0.1 would need more care.
    EXPECT_EQ(avatars->GetCharacterAvatarOffset("c"), (engine::Vector2{1.5F, -2.0F}));
    // A character without an entry gets a zero offset, not an error, so a caller can add the
    // result without checking it.
    EXPECT_EQ(avatars->GetCharacterAvatarOffset("other"), (engine::Vector2{0.0F, 0.0F}));
}

TEST(GenerationRulesTest, CandidatesUnlockLevelsAndNegativeWeights) {
    // Must exist before the text is read, because the negative weights are reported during the
    // read and not by the later lookups.
    LogCapture capture;
    // The rules are a part of other records and not a configuration of their own, so they are read
    // directly with ReadJsonText. The result holds either the value or an error, hence the check
    // before it is used.
    const auto rules = Data::Json::ReadJsonText<ItemsGenerationRules>(
        R"({"Count": 2, "GenerationParams": [{"Id": "a", "Probability": 3, "Guaranteed": true}, {"Id": "bad", "Probability": -1}],
            "CharacterGenerationParams": [{"SequenceIndex": 2, "Probability": -4}, {"SequenceIndex": 1, "Probability": 2}]})",
        "rules");
    ASSERT_TRUE(rules) << rules.error();
    // Fatal on purpose: the next line indexes the list, which would be undefined behaviour if it
    // were empty.
    ASSERT_EQ(rules->GenerationParams.size(), 1U);
    EXPECT_TRUE(rules->GenerationParams[0].Guaranteed);
    ASSERT_EQ(rules->CharacterGenerationParams.size(), 1U);
    // The entry with SequenceIndex 2 had weight -4 and was dropped, so the entry that came second
    // in the JSON, with SequenceIndex 1, is now at position 0. Positions in the list therefore
    // need not match positions in the file.
    EXPECT_EQ(rules->CharacterGenerationParams[0].SequenceIndex, 1);
    // One error for each dropped entry: "bad" with -1 in the item list and SequenceIndex 2 with -4
    // in the character list.
    EXPECT_EQ(capture.Count(Level::Error, "negative Probability"), 2);
    EXPECT_TRUE(rules->CanGenerateItem("a"));
    EXPECT_FALSE(rules->CanGenerateItem("bad"));

    const auto levels = Read<ItemGenerationConfiguration>(
        R"({"ItemsGenerationRules": [{"Id": "a", "UnlockLevel": 2}, {"Id": "a", "UnlockLevel": 5}]})");
    // The second record for "a" replaces the first, so the level is 5 and not 2. An item without a
    // record gets level 0, as the next line checks.
    EXPECT_EQ(levels->GetUnlockLevel("a"), 5);
    EXPECT_EQ(levels->GetUnlockLevel("none"), 0);
}

TEST(MapRecordsTest, CoordinatesCellsAndLocations) {
    const FieldCellCoordinates a(3, -4);
    EXPECT_EQ(a, FieldCellCoordinates(3, -4));
    EXPECT_EQ(a.GetHashCode(), FieldCellCoordinates(3, -4).GetHashCode());
    // The hash is X times 397, combined by exclusive or with Y. For (3, -4) that is 1191 ^ -4,
    // which gives -1189; the sign of Y reaches the result, so hashes can be negative.
    EXPECT_EQ(a.GetHashCode(), (3 * 397) ^ -4);
    // This pair and the next differ in one coordinate each, so an equality that ignored either X
    // or Y would be noticed.
    EXPECT_FALSE(a == FieldCellCoordinates(3, 4));
    EXPECT_FALSE(a == FieldCellCoordinates(2, -4));
    EXPECT_EQ(a.ToString(), "3; -4");

    // Cells use the short names "crd", "lid" and "p" for their coordinates, location id and
    // playable flag. The coordinates may be negative, as may the minimum of the map.
    const auto map = Read<MapData>(
        R"({"MinX": -5, "MinY": -3, "Cells": [{"crd": {"X": -5, "Y": -3}, "lid": "1", "p": false}],
            "LockIconsPositions": {"2": {"X": 1, "Y": 2}}})");
    EXPECT_EQ(map->MinX, -5);
    EXPECT_FALSE(map->Cells[0].Playable);
    EXPECT_EQ(map->Cells[0].LocationId, "1");
    // The keys are location ids held as text. The at call throws when the key is absent, which
    // fails the test instead of adding an empty entry.
    EXPECT_EQ(map->LockIconsPositions.at("2"), FieldCellCoordinates(1, 2));

    const auto locations = Read<LocationsConfig>(
        R"({"Locations": [{"ID": "1", "UnlockPrice": 1}, {"ID": "1", "UnlockPrice": 2, "RequiredObjectToUnlock": ""}],
            "LocationCurrencyId": "900"})",
        false);  // a title-data copy has its mapping too
    // Two records share the id "1", so the mapping has one entry, and the lookup below finds the
    // later one with price 2. The configuration was not initialized, so the mapping cannot depend
    // on that step.
    EXPECT_EQ(locations->LocationDataIdMapping().size(), 1U);
    EXPECT_EQ(locations->GetLocationData("1")->UnlockPrice, 2);
    EXPECT_EQ(locations->GetLocationData("9"), nullptr);
    EXPECT_EQ(ReadError<LocationsConfig>("{}"), "test.json: Locations: required member is missing");
}

TEST(RewardRecordsTest, LookupsDuplicatesAndNegativeAmounts) {
    LogCapture capture;
    // The "$type" text is a full type name followed by a comma and a second name. It decides which
    // reward class is created for the entry, and the members that follow are read into that class.
    const auto rewards = Read<RewardConfig>(R"({"Rewards": [
        {"Id": "r", "RewardsItems": [{"$type": "Services.Rewards.RewardTypes.SoftCurrencyReward, Game", "Amount": 1}]},
        {"Id": "r", "RewardsItems": [{"$type": "Services.Rewards.RewardTypes.SoftCurrencyReward, Game", "Amount": 5},
                                     {"$type": "Services.Rewards.RewardTypes.MapItemReward, Game", "MapItemId": "m", "Amount": -2},
                                     {"$type": "Services.Rewards.RewardTypes.CharacterItemReward, Game", "SequenceIndex": 2, "Amount": 1}]}]})",
                                        false);
    const RewardData* reward = rewards->GetRewardData("r");
    ASSERT_NE(reward, nullptr);
    // Three rewards are listed and the one with amount -2 is dropped, leaving two. The character
    // reward, third in the JSON, therefore moves up to index 1, which is where it is looked for
    // below.
    ASSERT_EQ(reward->RewardItems.size(), 2U);  // the negative map item was dropped
    EXPECT_EQ(reward->RewardItems[0]->Amount, 5);
    // The list holds pointers to a common base, so the cast is what proves that "$type" selected
    // the right class. It gives null on a mismatch, and the assertion after it stops the test
    // before that null is used.
    const auto* character = dynamic_cast<const Services::Rewards::RewardTypes::CharacterItemReward*>(reward->RewardItems[1].get());
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->SequenceIndex, 2);
    // The message carries both the amount and the reward id, so the faulty entry can be found in
    // the data from the log alone.
    EXPECT_EQ(capture.Count(Level::Error, "negative Amount -2 in reward r dropped"), 1);
    EXPECT_EQ(rewards->GetRewardData("missing"), nullptr);

    const auto discoveries = Read<DiscoveriesRewardConfig>(
        R"({"DefaultRewardData": {"Id": "ignored", "RewardId": "default"}, "DiscoveriesRewardData": [{"Id": "a", "RewardId": "ra"}]})");
    EXPECT_EQ(discoveries->GetRewardId("a"), "ra");
    // There is no entry for "b", so the lookup falls back to the RewardId of the default record.
    // Callers get an id for unlisted discoveries too.
    EXPECT_EQ(discoveries->GetRewardId("b"), "default");
}

TEST(QuestRecordsTest, QuestsDialogsAndDailyTasks) {
    // The first condition names its class and the second has no "$type", so one list covers both
    // ways of choosing the class.
    const auto story = Read<StoryQuestsConfig>(R"({"Quests": [{"QuestId": "s", "ReceiveDialogId": "1",
        "QuestCompletionConditions": [{"$type": "ConfigsData.Quests.ObstacleDestroyQuestCondition, Game",
                                       "ObstacleIds": ["o1", "o2"], "RequiredEventsCount": 3}, {"RequiredEventsCount": 1}]}]})");
    const auto& quest = story->Quests[0];
    // A quest without an unlock condition has a null pointer here, so code that evaluates
    // conditions must check for it first.
    EXPECT_EQ(quest.QuestUnlockCondition, nullptr);
    const auto* destroy = dynamic_cast<const Quests::ObstacleDestroyQuestCondition*>(quest.QuestCompletionConditions[0].get());
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->ObstacleIds, (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(destroy->RequiredEventsCount, 3);
    // Without "$type" the entry becomes a plain base condition instead of an error. TypeName
    // returns the full type name without the comma and the name after it.
    EXPECT_EQ(quest.QuestCompletionConditions[1]->TypeName(), "ConfigsData.Quests.QuestCondition");  // no "$type"

    const auto characters = Read<CharactersQuestsConfig>(
        R"({"Quests": [{"QuestId": "c", "CharacterPhrase": "one"}, {"QuestId": "c", "CharacterPhrase": "two",
            "QuestUnlockCondition": {"$type": "ConfigsData.Quests.TutorialStepCompleteCondition, Game", "TutorialStepId": "t"}}]})",
        false);
    const auto* characterQuest = characters->GetQuestData("c");
    ASSERT_NE(characterQuest, nullptr);
    // The later of the two records with id "c" wins as a whole: its phrase is "two", and the
    // unlock condition checked next exists in that record only.
    EXPECT_EQ(characterQuest->CharacterPhrase, "two");
    EXPECT_EQ(characterQuest->QuestUnlockCondition->TypeName(), "ConfigsData.Quests.TutorialStepCompleteCondition");
    EXPECT_EQ(characters->GetQuestData("none"), nullptr);

    const auto dialogs = Read<DialogsConfig>(R"({"DialogsData": [{"Id": "1", "ActingCharacters": [{"ActorId": "a", "Position": 1}],
        "DialogSequence": [{"ActorId": "a", "Text": "t", "Emotion": 2}]}]})");
    const DialogData* dialog = dialogs->GetDialog("1");
    ASSERT_NE(dialog, nullptr);
    // Enumerations are stored as numbers: position 1 is Right, and emotion 2 below is Happy.
    // Renumbering an enumeration would change the meaning of existing data.
    EXPECT_EQ(dialog->ActingCharacters[0].Position, CharacterPosition::Right);
    EXPECT_EQ(dialog->DialogSequence[0].Emotion, Enums::Dialog::CharacterEmotion::Happy);
    EXPECT_EQ(dialogs->GetDialog("2"), nullptr);

    const auto tasks = Read<DailyTasks::DailyTasksConfig>(R"({"DailyTasks": [
        {"Id": "m", "RequirementData": {"$type": "ConfigsData.DailyTasks.Requirements.MergeRequirementData, Game", "RequiredValue": 4, "MinimumItemsPerMerge": 5}},
        {"Id": "c", "RequirementData": {"$type": "ConfigsData.DailyTasks.Requirements.SpendCurrencyRequirementData, Game", "RequiredCurrencyType": 1}},
        {"Id": "base", "RequirementData": {"RequiredValue": 1}}]})");
    // The requirement is held through a base pointer, and the cast confirms the class picked by
    // "$type". RequiredValue, checked below, is filled in for the derived class and for the plain
    // base record alike.
    const auto* merge = dynamic_cast<const DailyTasks::Requirements::MergeRequirementData*>(tasks->GetDailyTask("m")->RequirementData.get());
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->MinimumItemsPerMerge, 5);
    EXPECT_EQ(merge->RequiredValue, 4);
    const auto* spend = dynamic_cast<const DailyTasks::Requirements::SpendCurrencyRequirementData*>(tasks->GetDailyTask("c")->RequirementData.get());
    ASSERT_NE(spend, nullptr);
    EXPECT_EQ(spend->RequiredCurrencyType, Models::CurrencyType::Hard);
    // As with quest conditions, a requirement without "$type" is read as the base class, not
    // refused.
    EXPECT_EQ(tasks->GetDailyTask("base")->RequirementData->TypeName(), "ConfigsData.DailyTasks.Requirements.DailyTaskRequirementData");
    EXPECT_EQ(tasks->GetDailyTask("none"), nullptr);
}

TEST(SoftTutorialRecordsTest, ConditionKindsAndCompleteTimes) {
    // Tutorial "a" leaves out the count in its complete condition and "b" gives one, so the
    // default and a given value can be compared. "b" also has no steps and no unlock condition,
    // and both are accepted.
    const auto config = Read<ConfigsData::Tutorial::SoftTutorialConfig>(R"({"SoftTutorials": [
        {"Id": "a", "TutorialSteps": [{"ArrowPosition": 3, "StepCompleteCondition":
            {"$type": "ConfigsData.Tutorial.ClickOnFireflySoftTutorialStepCompleteCondition, Game", "Count": 2}}],
         "UnlockCondition": {"$type": "ConfigsData.Tutorial.HardTutorialStepCompleteUnlockCondition, Game", "StepId": "Soft_b"},
         "CompleteCondition": {"$type": "ConfigsData.Tutorial.FinishAllStepsSoftTutorialCompleteCondition, Game"}},
        {"Id": "b", "TutorialSteps": [],
         "CompleteCondition": {"$type": "ConfigsData.Tutorial.FinishAllStepsSoftTutorialCompleteCondition, Game", "CompleteTimesNum": 3}}]})");
    const auto& a = config->SoftTutorials[0];
    EXPECT_EQ(a.TutorialSteps[0].ArrowPosition, Guidance::PointerArrow::PointerArrowPosition::Right);
    const auto* fireflies =
        dynamic_cast<const ConfigsData::Tutorial::ClickOnFireflySoftTutorialStepCompleteCondition*>(a.TutorialSteps[0].StepCompleteCondition.get());
    ASSERT_NE(fireflies, nullptr);
    EXPECT_EQ(fireflies->Count, 2);
    // A cast to a reference throws std::bad_cast if the class is wrong, which fails the test, so
    // no null check is needed. The step id is kept exactly as written, prefix included.
    EXPECT_EQ(dynamic_cast<const ConfigsData::Tutorial::HardTutorialStepCompleteUnlockCondition&>(*a.UnlockCondition).StepId, "Soft_b");
    // The complete condition of "a" has no CompleteTimesNum and gets the default of 1, while "b"
    // below keeps its 3.
    EXPECT_EQ(dynamic_cast<const ConfigsData::Tutorial::FinishAllStepsSoftTutorialCompleteCondition&>(*a.CompleteCondition).CompleteTimesNum, 1);
    EXPECT_EQ(dynamic_cast<const ConfigsData::Tutorial::FinishAllStepsSoftTutorialCompleteCondition&>(
                  *config->SoftTutorials[1].CompleteCondition).CompleteTimesNum,
              3);
    EXPECT_EQ(config->SoftTutorials[1].UnlockCondition, nullptr);
}

TEST(StoreRecordsTest, PackKindsOffersAndEnergyBonus) {
    // Two packs share the id "plain" and are of different kinds, so the class alone shows which of
    // them a lookup returns. The first has no "$type" at all.
    const auto store = Read<Store::StoreConfiguration>(R"({"Packs": [
        {"Id": "plain", "Order": 2, "Price": {"CurrencyType": 1, "Amount": 4.5}, "LabelType": 1},
        {"$type": "ConfigsData.Store.Packs.AdPurchasePack, Game", "Id": "ad", "Placement": "p", "NextAvailable": "2024-05-01T10:00:00Z"},
        {"$type": "ConfigsData.Store.Packs.EnergyBonusShopPackData, Game", "Id": "wheel", "Rewards": ["a", "b"], "StopSector": 1},
        {"$type": "ConfigsData.Store.Packs.MarketPurchasePack, Game", "Id": "plain", "LeftCount": 3}]})",
                                                   false);
    const auto plain = store->GetPackData("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->TypeName(), "ConfigsData.Store.Packs.MarketPurchasePack");  // the later pack of that id
    // Packs are handed out as shared pointers, so the pointer cast is used, and the result shares
    // ownership with the store.
    const auto ad = std::dynamic_pointer_cast<Store::Packs::AdPurchasePack>(store->GetPackData("ad"));
    ASSERT_NE(ad, nullptr);
    // The time is read from ISO text without fractions and written back with milliseconds, so the
    // output is not identical to the input text.
    EXPECT_EQ(ad->NextAvailable.ToIsoString(), "2024-05-01T10:00:00.000Z");
    const auto wheel = std::dynamic_pointer_cast<Store::Packs::EnergyBonusShopPackData>(store->GetPackData("wheel"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->Rewards.size(), 2U);
    // The list keeps both "plain" packs in file order, and only the lookup by id settles on the
    // later one. Index 0 is therefore still the first pack, with price 4.5, although GetPackData
    // returns the other.
    EXPECT_EQ(store->Packs[0]->Price.CurrencyType, Models::CurrencyType::Hard);
    EXPECT_FLOAT_EQ(store->Packs[0]->Price.Amount, 4.5F);
    EXPECT_EQ(store->Packs[0]->LabelType, Store::LabelType::BestPrice);
    EXPECT_EQ(store->GetPackData("none"), nullptr);

    const auto offers = Read<Offers::OffersConfig>(R"({"MaxSpecialOffers": 2, "Offers": [
        {"id": "o", "duration": 3600, "cooldown": 60, "discount": "", "requirements": [{"type": "PlayerLevelRequirement", "levelRequired": 4}]}],
        "ItemPromoOffers": [{"id": "item", "price": 5}, {"id": "item", "price": 7}]})",
                                                   false);
    EXPECT_EQ(offers->MaxSpecialOffersCount, 2);
    const auto* offer = offers->GetSpecialOfferData("o");
    ASSERT_NE(offer, nullptr);
    // The JSON holds seconds, and chrono converts units when comparing: 3600 seconds equal one
    // hour, and the cooldown of 60 seconds equals one minute.
    EXPECT_EQ(offer->Duration(), std::chrono::hours(1));
    EXPECT_EQ(offer->Cooldown(), std::chrono::minutes(1));
    EXPECT_TRUE(offer->Discount.empty());
    ASSERT_EQ(offer->Requirements.size(), 1U);
    EXPECT_EQ(offer->Requirements[0]->Type(), "PlayerLevelRequirement");
    // Item offers follow the same rule for repeated ids: the second record, with price 7, is the
    // one found.
    EXPECT_EQ(offers->GetMapItemOfferData("item")->Price, 7);

    LogCapture capture;
    const auto bonus = Read<EnergyBonus::EnergyBonusConfig>(
        R"({"EnergyBonusRewards": [{"Id": "a", "Probability": 2}, {"Id": "b", "Probability": -1}], "RewardInterval": 10})");
    // Entry "b" with weight -1 is dropped and reported, and "a" stays, so one bad weight does not
    // cost the whole list.
    ASSERT_EQ(bonus->EnergyBonusRewards.size(), 1U);
    EXPECT_EQ(capture.Count(Level::Error, "negative Probability -1 of b dropped"), 1);
}

TEST(SettingsRecordsTest, TimersLevelsMidasAndEffects) {
    const auto timers = Read<Models::Timers::TimerConfiguration>(R"({"FreeSkipTime": 60})");
    // The JSON sets only FreeSkipTime, so this 180 is the default for a member that was left out.
    EXPECT_EQ(timers->SkipWithAdTime, 180);
    using std::chrono::seconds;
    // Up to 60 seconds left is free, since FreeSkipTime is 60. Beyond that, the expected prices
    // match the whole remaining time divided by 60 and rounded up: 61 gives 2, 120 gives 2 and 121
    // gives 3. The free part is not subtracted first, or 61 would cost 1. The remaining seconds
    // are printed if a case fails.
    for (const auto& [left, price] : {std::pair{60, 0}, std::pair{61, 2}, std::pair{120, 2}, std::pair{121, 3}, std::pair{0, 0}})
        EXPECT_EQ(timers->GetTimerSkipPrice(seconds(left)), price) << left;

    const auto levels = Read<Models::Designs::Levels::LevelConfiguration>(R"({"LevelInfos": [{"Level": 1, "WorkerCount": 2}]})");
    EXPECT_EQ(levels->GetLevelInfo(1)->WorkerCount, 2);
    LogCapture capture;
    // An unknown level gives null and also logs an error, so callers must check the result.
    EXPECT_EQ(levels->GetLevelInfo(7), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "Could not find level info for level: 7"), 1);

    const auto midas = Read<MidasTouchConfig>(R"({"ConversionsData": [{"MapItemId": "a", "RewardId": "r1"},
        {"MapItemId": "b", "RewardId": "r2"}, {"MapItemId": "a", "RewardId": "r3"}]})");
    // Looks up through a pointer, so that an item without a conversion can be told apart as null.
    // For the repeated id "a" the last reward, "r3", applies.
    EXPECT_EQ(*midas->GetRewardId("a"), "r3");
    EXPECT_EQ(midas->GetRewardId("c"), nullptr);
    EXPECT_TRUE(midas->MapItemCanBeSold("b"));
    // "a" has two conversions but is listed once, so the size of this list can be smaller than the
    // number of records.
    EXPECT_EQ(midas->GetSellableItemsList(), (std::vector<std::string>{"a", "b"}));

    const auto vfx = Read<VfxConfig>(R"({"MergeVfxTypeData": [{"ItemTypeId": "900", "VfxType": 6}],
        "VfxData": [{"VfxType": 9, "PrefabPath": "first"}, {"VfxType": 9, "PrefabPath": "second"}]})");
    EXPECT_EQ(vfx->GetMergeVfxType("900"), Game::Vfx::VfxType::SoftMerge);
    // An item type without an entry falls back to the default merge effect instead of failing.
    EXPECT_EQ(vfx->GetMergeVfxType("other"), Game::Vfx::VfxType::DefaultMerge);
    // Here the first record wins, unlike most of the lookups by id above. Type 9 is listed twice
    // and the path stays "first", so the order of entries in this list matters the other way
    // round.
    EXPECT_EQ(*vfx->GetPrefabPath(Game::Vfx::VfxType::DefaultMerge), "first");

    EXPECT_FLOAT_EQ(Read<AppConfig>("{}")->DelayBeforeRefreshOnRefocus, 30.0F);
    EXPECT_EQ(Read<AtlasesConfig>(R"({"PreloadedAtlases": ["a"]})")->AtlasPath, "Assets/Arts/Atlases/");
    // The placement list may be left out and is then empty, in contrast to lists such as
    // Buildings, whose absence is an error.
    EXPECT_TRUE(Read<Ads::AdPlacementsConfig>("{}")->Placements.empty());
    EXPECT_EQ(Read<Ads::AdPlacementsConfig>(R"({"Placements": [{"PlacementId": "p", "RequiredPlayerLevel": 3}]})")
                  ->GetSettings("p")->RequiredPlayerLevel,
              3);
}

TEST(PresentationRecordsTest, SpritesChainsLanguagesAndLinks) {
    // Eight icon lists are added as empty arrays so that the read gets past the required members.
    // Each ends with a comma, which is valid only because "UISprites" follows them in the object.
    std::string lists;
    for (const char* name : {"ItemsIcons", "CharactersPortraits", "CharactersHeadIcons", "CharactersDialogIcons", "StoryQuestsIcons",
                             "ShopIcons", "DailyTasksIcons", "HousesSprites"})
        lists += std::string("\"") + name + "\": [], ";
    const auto graphics = Read<GraphicResourceConfig>("{" + lists +
                                                      R"("UISprites": [{"Id": "u", "Path": "coin", "AtlasName": "ui"}],
        "RewardsIcons": [{"Id": "SoftCurrencyReward", "Path": "coin", "AtlasName": "rewards"}]})");
    // The path "coin" is listed under two atlases, in the UI sprites and in the reward icons. The
    // atlas of the reward icon is the one returned, so one path resolves to a single atlas.
    EXPECT_EQ(*graphics->GetSpriteAtlasName("coin"), "rewards");
    EXPECT_EQ(*graphics->GetRewardIconPath("SoftCurrencyReward"), "coin");
    EXPECT_EQ(graphics->GetItemIconPath("x"), nullptr);
    LogCapture capture;
    EXPECT_EQ(graphics->GetSpriteAtlasName("nope"), nullptr);
    EXPECT_EQ(capture.Count(Level::Error,
                            "GraphicResourceConfig:: GetSpriteAtlasName():: Error. Atlas name for sprite with name nope not found!"),
              1);
    // Many lists are missing here, but the message names just one, so reading stops at the first
    // required member it cannot find.
    EXPECT_EQ(ReadError<GraphicResourceConfig>(R"({"ItemsIcons": []})"), "test.json: CharactersPortraits: required member is missing");

    const auto types = Read<ItemTypesConfig>(R"({"ItemTypes": [{"Id": "1", "ItemIds": ["a", "b"]}, {"Id": "2", "ItemIds": ["b"]}]})");
    // Item "b" is part of both chains, and the first chain that contains it is returned. The
    // lookup by type id below still reaches chain "2" directly.
    EXPECT_EQ(types->GetObjectProgression("b")->Id, "1");
    EXPECT_EQ(types->GetObjectProgression("z"), nullptr);
    EXPECT_EQ(types->GetItemTypesData("2")->ItemIds.size(), 1U);
    EXPECT_EQ(ReadError<ItemTypesConfig>("{}"), "test.json: ItemTypes: required member is missing");

    const auto languages = Read<Models::Languages::LanguagesConfiguration>(R"({"Languages": [
        {"Code": "EN", "Name": "English", "DeviceName": "English"}, {"Code": "de", "Name": "Deutsch", "DeviceName": "German", "Default": true}]})");
    // Codes are compared without regard to case, so "en" finds "EN"; device names behave likewise
    // with "german".
    EXPECT_EQ(languages->GetLanguageNameByCode("en"), "English");
    // An unknown code gives an empty name, while an unknown device language below gives no value
    // at all. Callers have to test the two results differently.
    EXPECT_EQ(languages->GetLanguageNameByCode("fr"), "");
    EXPECT_EQ(languages->GetLanguageCodeByDeviceLanguage("german"), "de");
    EXPECT_EQ(languages->GetLanguageCodeByDeviceLanguage("French"), std::nullopt);
    EXPECT_EQ(languages->GetDefaultLanguageCode(), "de");
    // The codes keep the spelling of the file, so "EN" is not turned into small letters, and they
    // come in file order.
    EXPECT_EQ(languages->GetAvailableLanguages(), (std::vector<std::string>{"EN", "de"}));

    const auto links = Read<Models::Links::LinksConfiguration>(
        R"({"FacebookAppPage": "fb://app", "FacebookWebPage": "https://fb", "GooglePlayStoreAppPage": "market://game"})");
    EXPECT_EQ(links->GetSocialNetworkLinks(Models::Links::SocialNetworks::Facebook),
              (std::pair<std::optional<std::string>, std::optional<std::string>>{"fb://app", "https://fb"}));
    // The pair is the app page and then the web page, each optional. For None both are absent,
    // which is not the same as two empty strings.
    EXPECT_EQ(links->GetSocialNetworkLinks(Models::Links::SocialNetworks::None),
              (std::pair<std::optional<std::string>, std::optional<std::string>>{}));
    EXPECT_EQ(links->StoreAppPage(), "market://game");
}

TEST(ItemExtensionsTest, ClassifiesFromTitleDataFamiliesAndLocalCollectables) {
    using Models::Extensions::ItemExtensions;
    using Models::Locations::ItemType;
    // Loads the sample files into temporary folders. No title data has been set at this point,
    // which the first two expectations depend on.
    configtest::SampleConfigs configs;
    ASSERT_TRUE(configs.Load());
    LogCapture capture;
    // The building exists in the local files, but buildings are classified from title data, so
    // there is no type yet. The collectable on the next line is found in the local files and does
    // get one.
    EXPECT_EQ(ItemExtensions::GetType("20102", configs.provider, configs.titleData), std::nullopt);  // local only
    EXPECT_EQ(ItemExtensions::GetType("90001", configs.provider, configs.titleData), ItemType::Collectable);
    // Supplies title data built from the same sample files, so the ids stay the same and only the
    // place they are found in changes.
    configs.SetTitleData({{"buildingsConfiguration", configs.Json("Buildings.json")},
                          {"minesConfiguration", configs.Json("Mines.json")},
                          {"housesConfiguration", configs.Json("Houses.json")}});
    EXPECT_EQ(ItemExtensions::GetType("20102", configs.provider, configs.titleData), ItemType::Building);
    // A record from the mines file is classified as an obstacle; mines have no type of their own
    // here.
    EXPECT_EQ(ItemExtensions::GetType("31001", configs.provider, configs.titleData), ItemType::Obstacle);
    EXPECT_EQ(ItemExtensions::GetType("32001", configs.provider, configs.titleData), std::nullopt);  // houses: no family
    // The two errors are the building before title data was set and the house after it. The
    // capture spans both halves of the test, so an extra failed lookup would change the count.
    EXPECT_EQ(capture.Count(Level::Error, "has not existing type."), 2);
    EXPECT_EQ(ItemExtensions::GetLocalizationKey(ItemType::Collectable), "TITLE_DISCOVERIES_COLLECTABLE");
    // The value 8 has no key in the mapping, and the result is an empty string rather than an
    // exception.
    EXPECT_EQ(ItemExtensions::GetLocalizationKey(static_cast<ItemType>(8)), "");
}

}  // namespace
