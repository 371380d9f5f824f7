/*
 * Checks how JSON text becomes C++ values through ReadJsonText, which returns either the value or
 * an error text starting with the document's name. Point and Sample list their fields in Describe,
 * and the reader fills them from members of the same name. The first tests cover name matching,
 * defaults, lists, nulls, enumerations and the wording of errors. The later ones read shared
 * pointers to base classes, where a type name in the JSON picks the concrete class from those
 * registered for that base.
 */
#include "data/config/EnumNames.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/json/JsonReader.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using Data::Json::ReadJsonText;

// X starts at 7 and not 0, so a test can tell a member that was left alone from one that was read
// as zero.
struct Point {
    int X = 7;
    int Y = 0;
    // Each call ties a JSON name to a field. A name absent from the JSON leaves its field at the
    // initial value.
    void Describe(Data::Json::JsonReader& r) {
        r.Member("X", X);
        r.Member("Y", Y);
    }
};

// Holds one field for each kind of value the reader is tested on: numbers, flag, text, list, map,
// optional, date and enumeration. Count, Speed and Name have recognisable defaults, so the tests
// can see when a member was not touched.
struct Sample {
    int Count = 5;
    float Speed = 1.5F;
    bool Flag = false;
    std::string Name = "default";
    std::vector<Point> Points;
    std::map<std::string, Point> ById;
    // Stays empty when the member is absent, unlike a plain Point, which would hold its defaults.
    std::optional<Point> Maybe;
    Core::DateTime When;
    Models::CurrencyType Currency = Models::CurrencyType::Soft;
    void Describe(Data::Json::JsonReader& r) {
        r.Member("Count", Count);
        r.Member("Speed", Speed);
        r.Member("Flag", Flag);
        r.Member("Name", Name);
        r.Member("Points", Points);
        r.Member("ById", ById);
        r.Member("Maybe", Maybe);
        r.Member("When", When);
        r.Member("Currency", Currency);
    }
};

// Matching prefers the exact spelling and then falls back to ignoring case, so "FLAG" fills Flag
// and "points" fills Points. Members that match no field are skipped along with everything nested
// in them.
TEST(JsonReaderTest, MatchesExactlyThenIgnoringCaseKeepsDefaultsAndSkipsUnknowns) {
    const auto read = ReadJsonText<Sample>(
        R"({"count": 3, "Count": 4, "FLAG": true, "unknown": {"deep": [1, 2]}, "points": [{"y": 2}],
            "ById": {"a": {"X": 1}}, "When": "2024-03-05T07:08:09Z", "Currency": 2})",
        "Sample.json");
    // An assertion that stops the test, because the lines below reach into the value, which exists
    // only if the read succeeded.
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->Count, 4);  // the exact name wins over the case-insensitive one
    EXPECT_TRUE(read->Flag);
    EXPECT_FLOAT_EQ(read->Speed, 1.5F);  // absent: default
    EXPECT_EQ(read->Name, "default");
    ASSERT_EQ(read->Points.size(), 1U);
    // The element {"y": 2} names no X, so the default 7 survives inside a list element too.
    EXPECT_EQ(read->Points[0].X, 7);
    EXPECT_EQ(read->Points[0].Y, 2);
    EXPECT_EQ(read->ById.at("a").X, 1);
    EXPECT_FALSE(read->Maybe.has_value());
    // The input has no fraction of a second; the output form always carries three digits.
    EXPECT_EQ(read->When.ToIsoString(), "2024-03-05T07:08:09.000Z");
    EXPECT_EQ(read->Currency, Models::CurrencyType::Location);

    // Of several spellings, the first in key order wins: upper case sorts before lower case.
    const auto spelled = ReadJsonText<Sample>(R"({"speed": 3.5, "SPEED": 2.5, "sPEED": 4.5, "_Count": 9})", "Sample.json");
    ASSERT_TRUE(spelled) << spelled.error();
    // The candidates sort as "SPEED", "sPEED", "speed", so 2.5 is taken although 3.5 comes first
    // in the text.
    EXPECT_FLOAT_EQ(spelled->Speed, 2.5F);
    // Only letter case is forgiven. "_Count" is a different name, so Count keeps its 5.
    EXPECT_EQ(spelled->Count, 5);
}

// A list may also be written as an object whose elements are under "$values". The "$type" beside
// them, and the one on Sample itself, do not get in the way. A null leaves the field as it was, so
// Name is still "default".
TEST(JsonReaderTest, ReadsTypedListsAndNullsAsDefaults) {
    const auto read = ReadJsonText<Sample>(
        R"({"$type": "Sample, Game", "Points": {"$type": "List", "$values": [{"X": 1}, {"X": 2}]}, "Name": null,
            "Maybe": {"X": 3}, "Count": 2.0})",
        "Sample.json");
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->Points.size(), 2U);
    EXPECT_EQ(read->Points[1].X, 2);
    EXPECT_EQ(read->Name, "default");
    ASSERT_TRUE(read->Maybe.has_value());
    EXPECT_EQ(read->Maybe->X, 3);
    // 2.0 is accepted for an int because it has no fractional part; 2.5 is refused in the error
    // cases below.
    EXPECT_EQ(read->Count, 2);
}

// The message is the complete error text, not a fragment, so rewording an error in the reader
// means changing it here.
struct ErrorCase {
    const char* json;
    const char* message;
};

class JsonReaderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JsonReaderErrors, NameTheDocumentAndTheMember) {
    const auto read = ReadJsonText<Sample>(GetParam().json, "Sample.json");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), GetParam().message);
}

// These cases fix how a path is written: a list index in brackets, a map key or member after a
// dot, as in Points[1].X and ById.a. An error at the root has no path, only the document name.
// Values are not converted to fit: 1 is no flag, 5 is no string, and 3000000000 is refused because
// an int ends at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderErrors,
    ::testing::Values(ErrorCase{R"({"Points": [{"X": 1}, {"X": "one"}]})", "Sample.json: Points[1].X: expected a number"},
                      ErrorCase{R"({"Count": 2.5})", "Sample.json: Count: expected a whole number"},
                      ErrorCase{R"({"Count": 3000000000})", "Sample.json: Count: number out of range"},
                      ErrorCase{R"({"Flag": 1})", "Sample.json: Flag: expected true or false"},
                      ErrorCase{R"({"Name": 5})", "Sample.json: Name: expected a string"},
                      ErrorCase{R"({"Points": {"X": 1}})", "Sample.json: Points: expected an array"},
                      ErrorCase{R"({"ById": {"a": 1}})", "Sample.json: ById.a: expected an object"},
                      ErrorCase{R"({"When": "yesterday"})", "Sample.json: When: \"yesterday\" is not an ISO 8601 date-time"},
                      ErrorCase{R"([1, 2])", "Sample.json: expected an object"}));

// The name "Hard" and the number 1 give the same value. An unregistered name is an error and does
// not fall back to the field's default, so a typing mistake in the data is noticed.
TEST(JsonReaderTest, EnumerationsTakeNumbersOrRegisteredNames) {
    EXPECT_EQ(ReadJsonText<Sample>(R"({"Currency": "Hard"})", "Sample.json")->Currency, Models::CurrencyType::Hard);
    EXPECT_EQ(ReadJsonText<Sample>(R"({"Currency": 1})", "Sample.json")->Currency, Models::CurrencyType::Hard);
    const auto unknown = ReadJsonText<Sample>(R"({"Currency": "Gold"})", "Sample.json");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "Sample.json: Currency: unknown value name \"Gold\"");
}

TEST(JsonReaderTest, InvalidJsonNamesTheDocument) {
    const auto read = ReadJsonText<Sample>(R"({"Count": )", "Broken.json");
    ASSERT_FALSE(read);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message is left open.
    EXPECT_EQ(read.error().rfind("Broken.json: not valid JSON", 0), 0U) << read.error();
}

// The name is cut at the first comma and the blanks around it are dropped. Anything after the
// module, such as a version, goes too.
TEST(JsonReaderTest, TypeNameDropsTheModule) {
    EXPECT_EQ(Data::Json::TypeNameWithoutModule("A.B.C, Game"), "A.B.C");
    EXPECT_EQ(Data::Json::TypeNameWithoutModule("  A.B.C  "), "A.B.C");
    EXPECT_EQ(Data::Json::TypeNameWithoutModule("A.B.C,Game, Version=1"), "A.B.C");
}

// ---- polymorphic members through the closed registries -----------------------------------------

using Services::Rewards::RewardTypes::IRewardItem;

// A null kind marks a case that must fail, and only then is error compared. Its empty default lets
// the successful cases leave it out.
struct RewardCase {
    const char* json;
    const char* kind;  // TypeName() of the item read, or null when the read must fail
    const char* error = "";
};

class RewardKinds : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardKinds, AreBuiltOnlyFromTheRegistry) {
    const auto read = ReadJsonText<std::shared_ptr<IRewardItem>>(GetParam().json, "GameRewards.json");
    if (GetParam().kind == nullptr) {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), GetParam().error);
        return;
    }
    ASSERT_TRUE(read) << read.error();
    // A successful read could still hold a null pointer, so the pointer is tested separately
    // before it is used.
    ASSERT_TRUE(*read);
    EXPECT_EQ((*read)->TypeName(), GetParam().kind);
}

// The name must match a registered reward in full, with or without the module. The short
// "SoftCurrencyReward" is refused, and so is a quest condition, because each base accepts only its
// own kinds. The last case has a valid type but lacks its nested reward, which shows that a
// required member is an error where an ordinary absent one keeps its default.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardKinds,
    ::testing::Values(
        RewardCase{R"({"$type": "Services.Rewards.RewardTypes.SoftCurrencyReward, Game", "Amount": 5})",
                   "Services.Rewards.RewardTypes.SoftCurrencyReward"},
        RewardCase{R"({"$type": "Services.Rewards.RewardTypes.MapItemReward", "MapItemId": "1", "Amount": 1})",
                   "Services.Rewards.RewardTypes.MapItemReward"},
        RewardCase{R"({"$type": "SoftCurrencyReward", "Amount": 5})", nullptr,
                   "GameRewards.json: $type: \"SoftCurrencyReward\" is not a kind of Services.Rewards.RewardTypes.IRewardItem"},
        RewardCase{R"({"$type": "System.IO.FileInfo, mscorlib", "Amount": 5})", nullptr,
                   "GameRewards.json: $type: \"System.IO.FileInfo, mscorlib\" is not a kind of "
                   "Services.Rewards.RewardTypes.IRewardItem"},
        RewardCase{R"({"$type": "ConfigsData.Quests.MergeFiveQuestCondition, Game"})", nullptr,
                   "GameRewards.json: $type: \"ConfigsData.Quests.MergeFiveQuestCondition, Game\" is not a kind of "
                   "Services.Rewards.RewardTypes.IRewardItem"},
        RewardCase{R"({"Amount": 5})", nullptr,
                   "GameRewards.json: missing \"$type\" for a Services.Rewards.RewardTypes.IRewardItem"},
        RewardCase{R"({"$type": 3})", nullptr, "GameRewards.json: $type: expected a string"},
        RewardCase{R"({"$type": "Services.Rewards.RewardTypes.HardCurrencyBonusReward, Game", "Amount": 1})", nullptr,
                   "GameRewards.json: BonusReward: required member is missing"}));

// The nested reward goes through the same type lookup as the outer one, so bonuses can contain
// bonuses. Here 10 wraps 2, which wraps a map item with amount 3.
TEST(JsonReaderTest, BonusRewardsNest) {
    const auto read = ReadJsonText<std::shared_ptr<IRewardItem>>(
        R"({"$type": "Services.Rewards.RewardTypes.HardCurrencyBonusReward, Game", "Amount": 10,
            "BonusReward": {"$type": "Services.Rewards.RewardTypes.HardCurrencyBonusReward, Game", "Amount": 2,
              "BonusReward": {"$type": "Services.Rewards.RewardTypes.MapItemReward, Game", "MapItemId": "x", "Amount": 3}}})",
        "GameRewards.json");
    ASSERT_TRUE(read) << read.error();
    using namespace Services::Rewards::RewardTypes;
    // The reader returns the base type, so each level is cast to its concrete class and tested for
    // null before its fields are read.
    const auto* outer = dynamic_cast<const HardCurrencyBonusReward*>(read->get());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Amount, 10);
    const auto* inner = dynamic_cast<const HardCurrencyBonusReward*>(outer->BonusReward.get());
    ASSERT_NE(inner, nullptr);
    const auto* item = dynamic_cast<const MapItemReward*>(inner->BonusReward.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->MapItemId, "x");
    EXPECT_EQ(item->Amount, 3);
}

// A missing "$type" is an error for IRewardItem, but StorePack and QuestCondition can be built
// themselves, so an untyped element becomes the base class.
TEST(JsonReaderTest, ConcreteBasesReadUntypedElementsAsTheBase) {
    const auto pack = ReadJsonText<std::shared_ptr<ConfigsData::Store::StorePack>>(R"({"Id": "p", "Order": 2})", "StoreData.json");
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ((*pack)->TypeName(), "ConfigsData.Store.StorePack");
    EXPECT_EQ((*pack)->Order, 2);

    const auto condition =
        ReadJsonText<std::shared_ptr<ConfigsData::Quests::QuestCondition>>(R"({"RequiredEventsCount": 2})", "StoryQuests.json");
    ASSERT_TRUE(condition) << condition.error();
    EXPECT_EQ((*condition)->TypeName(), "ConfigsData.Quests.QuestCondition");
}

// Requirements differ from the other polymorphic types: the kind is in "type", without the dollar
// sign, and uses a short name with no namespace.
TEST(JsonReaderTest, RequirementsAreNamedByTheirTypeMember) {
    using ConfigsData::Requirements::RequirementData;
    const auto read = ReadJsonText<std::vector<std::shared_ptr<RequirementData>>>(
        R"([{"type": "PlayerLevelRequirement"}, {"type": "CurrencyDeficiencyRequirement", "currencyType": 1, "amount": 20}])",
        "offers");
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->size(), 2U);
    const auto* level = dynamic_cast<const ConfigsData::Requirements::PlayerLevelRequirementData*>((*read)[0].get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelRequired, 1);  // absent: the kind's default
    const auto* currency = dynamic_cast<const ConfigsData::Requirements::CurrencyDeficiencyRequirementData*>((*read)[1].get());
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->currencyType, Models::CurrencyType::Hard);
    EXPECT_EQ(currency->amount, 20);

    // The list is the root of the document, so the path begins with the index, giving [0].type.
    // One unknown kind fails the whole list; the element is not dropped.
    const auto unknown = ReadJsonText<std::vector<std::shared_ptr<RequirementData>>>(R"([{"type": "Nope"}])", "offers");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "offers: [0].type: \"Nope\" is not a kind of Requirement");
}

}  // namespace
