/*
 * Checks the profile's data models directly, without services or frames: how they merge changes,
 * flush them, reset, take over another model's state and raise events. The wallet and energy tests
 * use a client that stores each report with its callbacks, and the test then plays the backend by
 * calling Refused or Held. A held amount rejoins the balance at the next Initialize and goes out
 * again under its first request id. The closing tests cover the reset of a whole profile, the
 * order of its events and the holds that stop a wallet from flushing.
 */
#include <gtest/gtest.h>

#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Log.hpp"

#include <string>
#include <vector>

namespace {

using Models::CurrencyType;
using Models::Tutorials::HardTutorialType;

// Records each report and lets the test decide its outcome.
class RecordingCurrencyClient final : public ClientApi::ICurrencyClientApi {
public:
    struct Report {
        std::string function;
        std::string currencyId;
        int amount;
        // Kept with the report so that a test can answer after the flush has returned, in whatever
        // order it likes.
        ClientApi::CurrencyReportCallbacks callbacks;
    };
    void AddCurrency(int amount, std::string id, ClientApi::CurrencyReportCallbacks c) override {
        reports.push_back({"add", std::move(id), amount, std::move(c)});
    }
    void SubtractCurrency(int amount, std::string id, ClientApi::CurrencyReportCallbacks c) override {
        reports.push_back({"subtract", std::move(id), amount, std::move(c)});
    }
    // Gives r1, r2 and so on, different for each call, so an id seen twice proves a resend and not
    // a new request.
    std::string NewRequestId() override { return "r" + std::to_string(++ids); }
    std::vector<Report> reports;
    int ids = 0;
};

TEST(TutorialDataModelTest, HardTutorialsAreKeptOnceAndAllEightCountForCompletion) {
    Models::TutorialDataModel model;
    model.StartActiveHardTutorialType(HardTutorialType::OpenShop);
    model.CompleteHardTutorial(HardTutorialType::OpenShop);
    // The repeat must leave a single entry, and completing the running tutorial has also ended it.
    model.CompleteHardTutorial(HardTutorialType::OpenShop);
    EXPECT_EQ(model.CompletedHardTutorials().size(), 1u);
    EXPECT_FALSE(model.ActiveTutorialType().has_value());
    // Covers the values 0 to 6, OpenShop among them for the third time. If repeats counted, the
    // total would reach eight here and the check below would pass too early.
    for (int t = 0; t < 7; ++t) model.CompleteHardTutorial(static_cast<HardTutorialType>(t));
    EXPECT_FALSE(model.IsHardTutorialComplete());  // DailyTask (7) is missing
    model.CompleteHardTutorial(HardTutorialType::DailyTask);
    EXPECT_TRUE(model.IsHardTutorialComplete());

    model.StartActiveHardTutorialType(HardTutorialType::Startup);
    // Clears what was completed but not what is running, so a reset does not break off the
    // tutorial in progress.
    model.Reset();
    EXPECT_TRUE(model.CompletedHardTutorials().empty());
    EXPECT_EQ(model.ActiveTutorialType(), HardTutorialType::Startup);  // the running one stays
}

TEST(TutorialDataModelTest, SoftTutorialQueriesMakeEntriesOnlyWhereTheyShould) {
    Models::TutorialDataModel model;
    // Asking for the progress of an unknown id returns InvalidStep. The order of these lines
    // matters: one of the next two queries makes an entry, which is why the second question about
    // the active step is answered with true and the progress becomes 0.
    EXPECT_EQ(model.GetSoftTutorialProgress("a"), Models::TutorialDataModel::InvalidStep);
    EXPECT_FALSE(model.IsSoftTutorialStepActive("a"));
    EXPECT_FALSE(model.IsSoftTutorialStepComplete("a"));
    ASSERT_TRUE(model.IsSoftTutorialStepActive("a"));
    EXPECT_EQ(model.GetSoftTutorialProgress("a"), 0);

    model.SetSoftTutorialProgress("b", 2);
    model.CompleteSoftTutorial("c");
    auto steps = model.SoftTutorialSteps();
    // The entry for "a" came from queries alone, yet it counts beside "b", made by setting
    // progress, and "c", made by completing.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].Id, "b");
    EXPECT_EQ(steps[1].Progress, 2);
    EXPECT_TRUE(steps[2].Complete);

    Models::TutorialDataModel other;
    other.CompleteHardTutorial(HardTutorialType::MergeFive);
    other.ActivateSoftTutorial("z");
    // Initialize copies the hard tutorials from the other model but leaves its soft entries
    // behind.
    model.Initialize(other);
    EXPECT_TRUE(model.IsHardTutorialStepComplete(HardTutorialType::MergeFive));
    EXPECT_FALSE(model.IsSoftTutorialStepActive("z"));  // soft entries are not taken over
}

TEST(WalletDataModelTest, FlushSendsHardSoftLocationAndSkipsZero) {
    RecordingCurrencyClient client;
    Models::WalletDataModel wallet;
    int changes = 0;
    wallet.ModelChangedEvent.Subscribe([&] { ++changes; });
    wallet.AddCurrency(CurrencyType::Hard, 5);
    wallet.UseCurrency(CurrencyType::Hard, 3);
    wallet.AddCurrency(CurrencyType::Soft, 7);
    // The model accepts this spending although Location holds nothing; the check against the
    // balance is the wallet service's work. -4 + 4 = 0, so Location sends no report.
    wallet.UseCurrency(CurrencyType::Location, 4);
    wallet.AddCurrency(CurrencyType::Location, 4);
    // Each change raises its own event, also the two that cancel out.
    EXPECT_EQ(changes, 5);

    wallet.FlushBalanceUpdate(client);
    ASSERT_EQ(client.reports.size(), 2u);
    EXPECT_EQ(client.reports[0].function, "add");
    EXPECT_EQ(client.reports[0].currencyId, "HC");
    EXPECT_EQ(client.reports[0].amount, 2);
    EXPECT_EQ(client.reports[1].currencyId, "SC");
    EXPECT_EQ(client.reports[1].amount, 7);
    // The entry stays after the flush with its difference back at zero, so the next flush counts
    // from there.
    EXPECT_EQ(wallet.BalanceUpdateDelta().at(CurrencyType::Hard), 0);

    // Soft held 7, so the difference is -10; the sign picks the function and the amount goes out
    // without it.
    wallet.UseCurrency(CurrencyType::Soft, 10);
    wallet.FlushBalanceUpdate(client);
    ASSERT_EQ(client.reports.size(), 3u);
    EXPECT_EQ(client.reports[2].function, "subtract");
    EXPECT_EQ(client.reports[2].amount, 10);  // positive amount taken away
}

TEST(WalletDataModelTest, UnsentDifferencesRejoinTheBalanceAtTheNextFillAndGoOutUnderTheirFirstId) {
    RecordingCurrencyClient client;
    Models::WalletDataModel wallet;
    wallet.AddCurrency(CurrencyType::Soft, 30);   // will fail in transport: held
    wallet.AddCurrency(CurrencyType::Hard, 5);    // will be refused: dropped
    wallet.FlushBalanceUpdate(client);
    // Reports follow the fixed order Hard, Soft, Location and not the order of the calls: index 0
    // is Hard although Soft was added first.
    ASSERT_EQ(client.reports.size(), 2u);
    const std::string firstId = client.reports[1].callbacks.RequestId;
    EXPECT_FALSE(firstId.empty());
    // A refusal is final: the 5 Hard are dropped and do not come back at the next fill.
    client.reports[0].callbacks.Refused(ClientApi::RequestError{0, {}, 400, "InvalidArgument", "no", true});
    // A held report may not have reached the backend, so its amount and its id are kept.
    client.reports[1].callbacks.Held();
    wallet.UseCurrency(CurrencyType::Soft, 4);  // pending, not yet flushed
    wallet.FlushBalanceUpdate(client);          // the held amount waits for the fill
    ASSERT_EQ(client.reports.size(), 3u);
    // Just the new -4 leaves. Had the held 30 been merged in, this would be an addition of 26.
    EXPECT_EQ(client.reports[2].function, "subtract");
    client.reports[2].callbacks.Held();

    // Stands for the backend's balances, which include neither the 30 nor the -4.
    Models::WalletDataModel server({{CurrencyType::Soft, 100}, {CurrencyType::Hard, 10}});
    int changes = 0;
    wallet.ModelChangedEvent.Subscribe([&] { ++changes; });
    wallet.Initialize(server);
    // The fill and the rejoined amounts are announced together by one event.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(wallet.GetBalance(CurrencyType::Soft), 100 + 30 - 4);
    // The refused 5 are missing here: 10 and not 15.
    EXPECT_EQ(wallet.GetBalance(CurrencyType::Hard), 10);
    // The sum of two reports, 30 - 4 = 26, which are still stored apart.
    EXPECT_EQ(wallet.HeldBalanceUpdate().at(CurrencyType::Soft), 26);

    // Each held report goes out again under the id of its first send, once.
    wallet.FlushBalanceUpdate(client);
    // Two reports go out again and not one of 26, because each id belongs to the amount it was
    // first sent with.
    ASSERT_EQ(client.reports.size(), 5u);
    EXPECT_EQ(client.reports[3].currencyId, "SC");
    EXPECT_EQ(client.reports[3].amount, 30);
    EXPECT_EQ(client.reports[3].callbacks.RequestId, firstId);
    EXPECT_EQ(client.reports[4].function, "subtract");
    EXPECT_EQ(client.reports[4].callbacks.RequestId, client.reports[2].callbacks.RequestId);
    // Both are on their way now, so another flush must not send them a second time.
    wallet.FlushBalanceUpdate(client);
    EXPECT_EQ(client.reports.size(), 5u);
    // Emptying this callback calls nothing: the 30 is not reported as held again.
    client.reports[3].callbacks.Delivered = {};
    client.reports[4].callbacks.Held();  // lost again: held again, same id
    wallet.Initialize(server);
    // Just the report held a second time rejoins: 100 - 4 = 96.
    EXPECT_EQ(wallet.GetBalance(CurrencyType::Soft), 100 - 4);
}

TEST(EnergyDataModelTest, FlushesTheNetDifferenceAndHoldsAFailedOne) {
    RecordingCurrencyClient client;
    Models::EnergyDataModel energy(client);
    // The model takes spendings below zero too: -3 - 3 + 10 = 4 leaves as one addition.
    energy.UseEnergy(3);
    energy.UseEnergy(3);
    energy.AddEnergy(10);
    energy.FlushBalanceUpdate();
    ASSERT_EQ(client.reports.size(), 1u);
    EXPECT_EQ(client.reports[0].currencyId, "EN");
    EXPECT_EQ(client.reports[0].amount, 4);
    client.reports[0].callbacks.Held();

    const auto restore = Core::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    energy.Initialize(Models::EnergyDataModel(50, restore));
    // 50 from the new data plus the held 4; the restore time is taken over unchanged.
    EXPECT_EQ(energy.CurrentEnergy(), 54);
    EXPECT_EQ(energy.NextRestoreTime(), restore);
    energy.FlushBalanceUpdate();
    ASSERT_EQ(client.reports.size(), 2u);
    EXPECT_EQ(client.reports[1].amount, 4);
    EXPECT_EQ(client.reports[1].callbacks.RequestId, client.reports[0].callbacks.RequestId);

    // A model made from plain values has no client. It serves as the source for Initialize, so
    // flushing it must do nothing.
    Models::EnergyDataModel fromProfile(5, restore);
    fromProfile.AddEnergy(1);
    fromProfile.FlushBalanceUpdate();  // no client: nothing sent, nothing breaks
    EXPECT_EQ(client.reports.size(), 2u);
}

TEST(LevelDataModelTest, OnlyLevelAndExperienceRaiseTheEventAndInitializeIsSilent) {
    Models::LevelDataModel level;
    EXPECT_EQ(level.Level(), 1);
    int changes = 0;
    level.ModelChangedEvent.Subscribe([&] { ++changes; });
    // Setting the two experience bounds is silent; a listener hears nothing until the level or the
    // experience itself changes.
    level.SetCurrentLevelExperience(10);
    level.SetNextLevelExperience(20);
    EXPECT_EQ(changes, 0);
    level.SetLevel(2);
    level.SetExperience(15);
    EXPECT_EQ(changes, 2);
    // The level jumps from 2 to 4 without an event, so code that fills the model has to tell
    // listeners in another way.
    level.Initialize(Models::LevelDataModel(4, 100, 90, 150));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(level.NextLevelExperience(), 150);
}

TEST(StoryQuestsProgressDataModelTest, CompletingAQuestMovesItAndClearsOnlyItsProgress) {
    Models::StoryQuestsProgressDataModel model;
    model.AddPendingUnlockQuest("10");
    model.AddActiveQuest("10");
    model.SetQuestProgress("10", 0, 3);
    model.SetQuestProgress("10", 1, 4);
    model.SetQuestProgress("100", 0, 5);  // shares the digits, not the prefix "10_"
    // Once the quest is active it is no longer listed as unlocked.
    EXPECT_TRUE(model.UnlockedQuests().empty());
    EXPECT_EQ(model.GetQuestProgress("10", 1), 4);
    int updates = 0;
    model.ModelUpdated.Subscribe([&] { ++updates; });
    model.AddCompletedQuest("10");
    // One event covers the whole step, although the active list, the completed list and the
    // progress all change.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(model.ActiveQuests().empty());
    // Cleared progress reads as 0, the same as a step that was never started.
    EXPECT_EQ(model.GetQuestProgress("10", 0), 0);
    EXPECT_EQ(model.GetQuestProgress("100", 0), 5);
}

TEST(CharactersQuestsProgressDataModelTest, ResetKeepsTheCharacterAndRaisesNothing) {
    Models::CharactersQuestsProgressDataModel model;
    model.AddActiveQuest("q1");
    model.AddCompletedQuest("q1");
    model.SetActiveCharacterProgressionId("chain");
    model.SetActiveCharacterSequenceIndex(2);
    int updates = 0;
    model.ModelUpdated.Subscribe([&] { ++updates; });
    model.Reset();
    // A silent reset, unlike that of the story quests, which raises ModelUpdated during the
    // profile reset.
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(model.CompletedQuests().empty());
    // The chain and the position in it survive, so the character's sequence goes on from index 2
    // after a reset.
    EXPECT_EQ(model.ActiveCharacterProgressionId(), "chain");
    EXPECT_EQ(model.ActiveCharacterSequenceIndex(), 2);
}

TEST(OffersDataModelTest, OfferStatesMoveBetweenCollections) {
    Models::OffersDataModel offers;
    const auto t = Core::DateTime::FromUnixMilliseconds(1'000);
    offers.AddActiveOffer("a", t);
    // An offer id sits in one state at a time: adding "a" as expired takes it out of the active
    // offers, adding it as active brings it back, and accepting it removes it again.
    offers.AddExpiredOffer("a", t);
    EXPECT_TRUE(offers.ActiveOffers().empty());
    offers.AddActiveOffer("a", t);
    EXPECT_TRUE(offers.ExpiredOffers().empty());
    offers.AddAcceptedOffer("a");
    EXPECT_TRUE(offers.ActiveOffers().empty());
    offers.AddExpiredOffer("b", t);
    offers.AddItemPromoOffer("item");
    offers.Reset();
    EXPECT_TRUE(offers.AcceptedOffers().empty());
    EXPECT_TRUE(offers.ItemPromoOffers().empty());
    // The one left is "b"; "a" moved on to the accepted offers and was cleared with them.
    EXPECT_EQ(offers.ExpiredOffers().size(), 1u);  // expired offers stay
}

// The worker service changes the jobs through the interface alone; each change is announced.
TEST(WorkersDataModelTest, TheInterfaceChangesJobsAndWorkersAndAnnouncesEachChange) {
    Models::Workers::WorkersDataModel model;
    Models::Workers::IWorkersModel& workers = model;
    int changes = 0;
    workers.ModelChangedEvent.Subscribe([&] { ++changes; });
    workers.SetWorkerCount(2);
    workers.AddWork("a", Core::DateTime::MinValue());
    // The job names worker w1, which is never added as a special worker; the model accepts it all
    // the same.
    workers.AddWork("b", "w1", Core::DateTime::MinValue(), std::nullopt);
    workers.AddSpecialWorker(Models::Workers::SpecialWorkerModel{"w2"});
    EXPECT_EQ(workers.WorksInProgress().size(), 2u);
    EXPECT_EQ(workers.AvailableWorkerCount(), 1);  // the special worker's job takes no regular worker
    EXPECT_TRUE(workers.RemoveWork("a"));
    // The second removal finds no job, returns false and raises no event.
    EXPECT_FALSE(workers.RemoveWork("a"));
    workers.RemoveSpecialWorker("w2");
    EXPECT_TRUE(workers.SpecialWorkers().empty());
    // One for the worker count, two for the jobs, one for the added special worker, one for the
    // removal that succeeded and one for the removed special worker.
    EXPECT_EQ(changes, 6);
}

TEST(WorkersDataModelTest, InitializeTakesOverAndResetKeepsCountAndExpiry) {
    Models::Workers::WorkersDataModel other;
    const auto t = Core::DateTime::FromUnixMilliseconds(5'000);
    other.SetWorkerCount(2);
    other.AddWork("item1", t);
    other.AddSpecialWorker({"sw1", 30});
    other.AddSpecialWorker({"sw2", 10});
    // Gives sw2 a job, so that after the takeover sw1 is the only free special worker.
    other.AddWork("item2", "sw2", t, t);
    other.SetExtraWorkerExpirationTime(t);

    Models::Workers::WorkersDataModel model;
    int changes = 0;
    model.ModelChangedEvent.Subscribe([&] { ++changes; });
    model.Initialize(other);
    EXPECT_EQ(changes, 1);
    // Two workers less the one busy with item1; item2 is done by sw2 and takes no regular worker.
    EXPECT_EQ(model.AvailableWorkerCount(), 1);
    auto free = model.GetAllFreeSpecialWorker();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].RuntimeId, "sw1");

    model.SetEndTime("item1", Core::DateTime::FromUnixMilliseconds(9'000));
    EXPECT_EQ(changes, 1);  // no event for the end time
    model.Reset();
    EXPECT_TRUE(model.WorksInProgress().empty());
    EXPECT_TRUE(model.SpecialWorkers().empty());
    EXPECT_EQ(model.MaxWorkerCount(), 2);
    // The expiry is five seconds after the Unix epoch, long past, and still counts: the answer
    // does not depend on the current time.
    EXPECT_TRUE(model.HasHiredExtraWorker());
}

TEST(UserProfileModelTest, PrepareResetLeavesDronesAndFirefliesAndDeviceSettingsFollowTheirRules) {
    Models::WalletDataModel wallet;
    RecordingCurrencyClient client;
    Models::EnergyDataModel energy(client);
    Models::TutorialDataModel tutorial;
    Models::LevelDataModel level;
    Models::Workers::WorkersDataModel workers;
    Game::Map::FieldDataModel field;
    Models::ItemsCollectionDataModel items;
    Models::StoryQuestsProgressDataModel story;
    Models::CharactersQuestsProgressDataModel characters;
    Models::DiscoveriesDataModel discoveries;
    Models::FirefliesDataModel fireflies;
    Models::LocationsDataModel locations;
    Models::LanguageDataModel language("DE", {"EN", "DE"});
    Models::VibrationDataModel vibration;
    Models::AudioDataModel audio;
    Models::DronesDataModel drones;
    Models::OffersDataModel offers;
    // The profile works on these very objects, as the checks after the reset show, so they are
    // declared before it and outlive it.
    Models::UserProfileModel profile({wallet, energy, tutorial, level, workers, field, items, story, characters,
                                      discoveries, fireflies, locations, language, vibration, audio, drones, offers});

    locations.AddLocation("1");
    discoveries.AddItem(Models::Locations::ItemType::Chest, "chest1");
    drones.FieldDrones.push_back({});
    fireflies.CatchFirefliesInDay = 3;
    vibration.IsVibrationActive = true;
    // Both start switched off, so the reset's different treatment shows: music comes back on,
    // sound stays off.
    audio.IsSoundActive = false;
    audio.IsMusicActive = false;
    profile.ResetForLoading();

    EXPECT_TRUE(locations.GetPurchasedLocations().empty());
    EXPECT_EQ(discoveries.GetInfo("chest1"), nullptr);
    EXPECT_EQ(drones.FieldDrones.size(), 1u);
    EXPECT_EQ(fireflies.CatchFirefliesInDay, 3);
    // The chosen language is emptied, while the list of available ones is kept.
    EXPECT_TRUE(language.CurrentLanguage.empty());
    EXPECT_EQ(language.AvailableLanguages().size(), 2u);
    EXPECT_TRUE(vibration.IsVibrationActive);
    EXPECT_TRUE(audio.IsMusicActive);
    EXPECT_FALSE(audio.IsSoundActive);

    fireflies.Reset();
    // Called directly, since the profile reset leaves this model alone. MaxValue puts the next
    // reset out of reach until a real date is set.
    EXPECT_EQ(fireflies.NextResetDate, Core::DateTime::MaxValue());
}

}  // namespace

#include "support/PlayerProfile.hpp"

namespace {

// The loading's reset empties the character quests before the story quests announce theirs.
TEST(UserProfileModelTest, TheLoadingResetEmptiesCharacterQuestsBeforeTheStoryQuestsAnnounceIt) {
    testsupport::PlayerProfile profile;
    profile.characters.AddActiveQuest("c1");
    profile.story.AddActiveQuest("s1");
    // -1 means the handler never ran, so the 0 expected below proves both that the event came and
    // that the quests were gone by then.
    int seenCharacterQuests = -1;
    // Counts inside the handler, at the moment of the event. A count taken after the reset would
    // be 0 in either order and prove nothing.
    profile.story.ModelUpdated.Subscribe([&] { seenCharacterQuests = static_cast<int>(profile.characters.ActiveQuests().size()); });
    profile.model.ResetForLoading();
    EXPECT_EQ(seenCharacterQuests, 0);
    EXPECT_TRUE(profile.story.ActiveQuests().empty());
}

}  // namespace

// A purchase's hold keeps every difference on the device: no flush sends any while a hold lives
// (also after the profile refresh's own hold is let go), and the first flush after the last hold
// ends sends them all.
TEST(WalletDataModelTest, DifferencesWaitWhileAPurchaseHoldsThem) {
    RecordingCurrencyClient client;
    Models::WalletDataModel wallet;
    auto first = wallet.HoldFlushes();
    auto second = wallet.HoldFlushes();
    wallet.UseCurrency(CurrencyType::Hard, 10);
    // Ends the refresh's hold alone; the two purchase holds still block the flush that follows.
    wallet.ReleaseRefreshHold();
    wallet.FlushBalanceUpdate(client);
    // Holds are counted one by one: with the second still alive, nothing may leave.
    first.reset();
    wallet.FlushBalanceUpdate(client);
    EXPECT_TRUE(client.reports.empty());
    // A change made during a hold is applied and waits with the earlier ones.
    wallet.AddCurrency(CurrencyType::Soft, 100);
    second.reset();
    wallet.FlushBalanceUpdate(client);
    // The blocked flushes lost nothing: the -10 from before them and the later +100 leave
    // together.
    ASSERT_EQ(client.reports.size(), 2u);
    EXPECT_EQ(client.reports[0].function, "subtract");
    EXPECT_EQ(client.reports[0].amount, 10);
    EXPECT_EQ(client.reports[1].currencyId, "SC");

    // A hold that outlives its wallet lets go of nothing it no longer holds.
    std::shared_ptr<void> late;
    {
        Models::WalletDataModel gone;
        // The hold moves out of the block while its wallet is destroyed at the closing brace.
        late = gone.HoldFlushes();
    }
    // The release runs here, after the wallet is gone, so it must not reach into the destroyed
    // model.
    late.reset();
}
