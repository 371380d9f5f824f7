/*
 * Exercises the feature gates that turn JSON requirement entries into live requirements. Text goes
 * through Read to a RequirementData, then CreateRequirement binds it to the fixture's context, and
 * the test changes fixture fields and fires signals on bus_. IsSatisfied answers from the present
 * state, while the Satisfied event reports a change, so the tests watch both. The fields have to
 * change before the signal is fired, because requirements look at them through the context when it
 * arrives. The last test goes through whole title data, to show that one bad entry closes its own
 * list and leaves the others alone.
 */
#include <gtest/gtest.h>

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/titledata/TitleDataModel.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/requirements/FeatureRequirements.hpp"

#include <nlohmann/json.hpp>

namespace {

using namespace Game::RequirementSystem;
using HardTutorialType = ::Tutorial::HardTutorial::HardTutorialType;

// Returns null both when the JSON cannot be read and when the entry itself reads as nothing, so
// callers that dereference the result must pass a valid entry.
std::shared_ptr<ConfigsData::Requirements::RequirementData> Read(const std::string& text) {
    struct Holder {
        std::shared_ptr<ConfigsData::Requirements::RequirementData> entry;
        void Describe(Data::Json::JsonReader& r) { r.Member("entry", entry); }
    };
    // The fragment becomes the member of a small object, {"type":"X"} turning into
    // {"entry":{"type":"X"}}, so that it is read through Member just as a field of a larger model
    // would be.
    auto read = Data::Json::ReadJson<Holder>(nlohmann::json::parse(R"({"entry":)" + text + "}"), "test");
    return read ? read->entry : nullptr;
}

class FeatureRequirementsTest : public ::testing::Test {
protected:
    FeatureRequirementsTest() { Installers::DeclareSignals(bus_); }
    // The lambdas capture the fixture and read level_ and hard_ at each call, so a requirement
    // built earlier sees later changes. A requirement must therefore not be used after the fixture
    // is gone.
    FeatureRequirementContext Context() {
        FeatureRequirementContext c{bus_};
        c.level = [this] { return level_; };
        c.tutorial = &tutorial_;
        // The currency type is ignored: whatever currency is asked for, the balance is hard_.
        c.enoughCurrency = [this](Models::CurrencyType, int amount) { return hard_ >= amount; };
        // Just one step has an owning tutorial here; any other id has none.
        c.stepOwner = [](const std::string& id) -> std::optional<HardTutorialType> {
            if (id == "hard_merge3_4") return HardTutorialType::Startup;
            return std::nullopt;
        };
        return c;
    }
    engine::SignalBus bus_;
    int level_ = 1;
    int hard_ = 25;
    Models::TutorialDataModel tutorial_;
};

TEST_F(FeatureRequirementsTest, KindsHoldAndAnnounceOnceAsTheirConditionsSay) {
    // Without "levelRequired" level 1 is required; met from the start it never announces.
    auto level = CreateRequirement(*Read(R"({"type":"PlayerLevelRequirement"})"), Context());
    int levelSatisfied = 0;
    level->Satisfied.Subscribe([&] { ++levelSatisfied; });
    // The signal carries level 2 while level_ stays 1. The requirement holds before and after, as
    // 1 meets the default of 1, so there is no change to announce.
    bus_.Fire(Signals::UserLevelUpSignal(2, ""));
    EXPECT_TRUE(level->IsSatisfied());
    EXPECT_EQ(levelSatisfied, 0);

    // 20 hard currency lacking: 25 held is not a lack; spending 10 is, once.
    auto lack = CreateRequirement(*Read(R"({"type":"CurrencyDeficiencyRequirement","currencyType":1,"amount":20})"), Context());
    int lackSatisfied = 0;
    lack->Satisfied.Subscribe([&] { ++lackSatisfied; });
    EXPECT_FALSE(lack->IsSatisfied());
    // The balance is lowered before the signal because the requirement asks enoughCurrency again
    // when it arrives: 25 >= 20 was enough, 15 >= 20 is not.
    hard_ = 15;
    bus_.Fire(Signals::CurrencySubtractedSignal{Models::CurrencyType::Hard, 10, 15});
    EXPECT_EQ(lackSatisfied, 1);
    // With 30 the lack is over at once and without a signal, so the state is worked out on each
    // question. Falling to 5 makes it true again, yet the announcement was used up at 15 and the
    // count stays 1.
    hard_ = 30;
    EXPECT_FALSE(lack->IsSatisfied());
    hard_ = 5;
    bus_.Fire(Signals::CurrencySubtractedSignal{Models::CurrencyType::Hard, 25, 5});
    EXPECT_TRUE(lack->IsSatisfied());
    EXPECT_EQ(lackSatisfied, 1);

    // A started-tutorial gate already met announces at the next start of any hard tutorial.
    tutorial_.CompleteHardTutorial(HardTutorialType::OpenShop);
    auto started = CreateRequirement(*Read(R"({"type":"TutorialStartedRequirement","hardTutorialType":4})"), Context());
    int startedSatisfied = 0;
    started->Satisfied.Subscribe([&] { ++startedSatisfied; });
    bus_.Fire(Signals::Tutorial::HardTutorialStartedSignal{HardTutorialType::UseMidas});
    EXPECT_EQ(startedSatisfied, 1);

    // A step gate holds on its own step's signal before its tutorial is complete.
    auto step = CreateRequirement(*Read(R"({"type":"TutorialStepPassedRequirement","tutorialStepId":"hard_merge3_4"})"), Context());
    EXPECT_FALSE(step->IsSatisfied());
    // The neighbouring step must not open the gate. The Startup tutorial that owns hard_merge3_4
    // is not completed in tutorial_, so only the matching signal can make the gate hold.
    bus_.Fire(Signals::Tutorial::TutorialStepCompleteSignal{"hard_merge3_3"});
    EXPECT_FALSE(step->IsSatisfied());
    bus_.Fire(Signals::Tutorial::TutorialStepCompleteSignal{"hard_merge3_4"});
    EXPECT_TRUE(step->IsSatisfied());
}

TEST_F(FeatureRequirementsTest, ListsFactoryAndTheJsonForm) {
    std::vector<std::unique_ptr<Requirement>> list;
    // An empty list has no condition that could fail, so the gate is open.
    EXPECT_TRUE(AreRequirementsSatisfied(list));
    list.push_back(CreateRequirement(*Read(R"({"type":"PlayerLevelRequirement","levelRequired":1})"), Context()));
    EXPECT_TRUE(AreRequirementsSatisfied(list));
    list.push_back(nullptr);  // an entry that yielded no requirement keeps the gate closed
    EXPECT_FALSE(AreRequirementsSatisfied(list));

    EXPECT_EQ(Read(R"({"type":"playerlevelrequirement"})"), nullptr);  // names are exact
    // An entry without a type gives null when read on its own, although a level is present.
    EXPECT_EQ(Read(R"({"levelRequired":3})"), nullptr);

    RequirementsFactory factory(Context());
    // Addresses are compared, since the factory must hand out the same requirement for the same
    // tutorial instead of building a second one.
    EXPECT_EQ(&factory.GetTutorialStartedWithId(HardTutorialType::OpenShop), &factory.GetTutorialStartedWithId(HardTutorialType::OpenShop));
    // The casts bring both addresses to one pointer type, so that results of two different getters
    // can be compared.
    EXPECT_NE(static_cast<void*>(&factory.GetTutorialStepPassedWithId("hard_merge3_4")),
              static_cast<void*>(&factory.GetTutorialStartedWithId(HardTutorialType::OpenShop)));

    // The text of the dump is compared, so member order counts too: the input starts with
    // "amount", the output must start with "type".
    const auto json = ToJson(*Read(R"({"amount":20,"type":"CurrencyDeficiencyRequirement","currencyType":1})"));
    EXPECT_EQ(json.dump(), R"({"type":"CurrencyDeficiencyRequirement","currencyType":1,"amount":20})");
}

// A requirement entry the game cannot read (no "type", a misspelt one) no longer makes the whole
// title data unreadable: it is logged, stands for no condition, and its list is never satisfied.
TEST_F(FeatureRequirementsTest, AnUnreadableEntryClosesItsListOnly) {
    const auto answer = nlohmann::json::parse(R"({"titleDataModel":{
        "featureAvailabilityConfiguration":{"buyExtraWorkerRequirements":[
            {"type":"PlayerLevelRequirement","levelRequired":1},{"levelRequired":3}]},
        "offersDataConfiguration":{"Offers":[
            {"id":"open","requirements":[{"type":"PlayerLevelRequirement","levelRequired":1}]},
            {"id":"shut","requirements":[{"type":"PlayerLvlRequirement","levelRequired":1}]}]}}})");
    const auto model = TitleData::ReadTitleDataAnswer(answer);
    ASSERT_TRUE(model) << model.error();
    // Builds fresh requirements on each call. Every entry is dereferenced, so an unreadable one
    // must still be an object in the list and not a null pointer.
    auto live = [&](const auto& data) {
        std::vector<std::unique_ptr<Requirement>> list;
        for (const auto& entry : data) list.push_back(CreateRequirement(*entry, Context()));
        return list;
    };
    const auto& worker = model->FeatureAvailabilityConfiguration->BuyExtraWorkerRequirements;
    // The unreadable entry has to keep its place. Were it dropped, the list would hold only the
    // level 1 condition, which is met, and the gate would open.
    ASSERT_EQ(worker.size(), 2u);
    EXPECT_EQ(worker[1]->Type(), "Unreadable");
    EXPECT_FALSE(AreRequirementsSatisfied(live(worker)));
    const auto& offers = model->OffersDataConfiguration->SpecialOffers;
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_TRUE(AreRequirementsSatisfied(live(offers[0].Requirements)));
    EXPECT_FALSE(AreRequirementsSatisfied(live(offers[1].Requirements)));
    level_ = 99;  // nothing the player does opens it
    EXPECT_FALSE(AreRequirementsSatisfied(live(offers[1].Requirements)));
}

}  // namespace
