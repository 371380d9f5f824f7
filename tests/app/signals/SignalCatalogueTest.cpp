/*
 * Compares the declarations that the installer puts on a signal bus with two type lists kept here,
 * one of the whole catalogue and one of the signals passed as value records, and then checks how
 * the bus delivers. ForEachType walks a list at compile time and runs a check per type, while the
 * fixture gives its tests a new bus already filled by DeclareSignals. A new signal therefore needs
 * a place in the first list and a new count, and where it applies also an entry among the value
 * records or the required names.
 */
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "guidance/hard_tutorials/TutorialPresentation.hpp"
#include "items/flyitems/UIFlyItems.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

namespace {

using namespace Signals;

// Every signal of the game, as the catalogue lists them.
using AllSignals = std::tuple<
    StartLoadingSignal, CreateUserSignal, LocalData::GameLoadingStartedSignal, LocalData::GameLoadingCompletedSignal,
    LocalData::InitialLoadingFinishedSignal, Signals::Tutorial::SavedItemsGenerationDoneSignal, SimulateFocusRegainSignal,
    ExitButtonPressSignal, Localization::LocalizationChangedSignal, Audio::MusicStateChangeSignal, Audio::PlayMusicSignal,
    // windows, hints and refusals
    UI::ShowWindowSignal, UI::WindowOpenSignal, UI::CloseWindowSignal, UI::ButtonClickSignal, UI::GdprWindowShowSignal,
    UI::ShopWindowOpenedSignal, UI::ShopWindowClosedSignal, UI::ShowHintSignal, UI::NotEnoughCurrencySignal,
    UI::NotEnoughEnergySignal,
    // economy and rewards
    UserProfile::CurrencyAddedSignal, CurrencySubtractedSignal, UserProfile::EnergyAddedSignal,
    UserProfile::EnergySubtractedSignal, UserLevelUpSignal, RewardCollectedSignal, RewardItemCollectedSignal,
    RewardApplySignal,
    // input and camera
    Input::InputClickSignal, Input::InputDragStartSignal, Input::InputDragSignal, Input::InputDragEndSignal,
    Input::InputZoomSignal, CameraMoveSignal,
    // field and merge
    Map::FieldCellsCreatedSignal, Map::CellAvailabilityChangedSignal, Map::FreeCellsCountChangedSignal,
    Map::MapCellClickSignal, Map::MapEmptyCellClickedSignal, Map::MapItemDragSignal, Map::MapDragEndSignal,
    Map::ItemModelCreatedSignal, Map::NewPlayableItemAddedOnFieldSignal, Map::AddMapItemToCollectionSignal,
    Map::MapItemAddedToCollectionSignal, Map::RemoveMapItemFromCollectionSignal, Map::MapItemGeneratedSuccessSignal,
    Map::MapItemGeneratedOnMergeSuccessSignal, Map::SpawnItemsSignal, Map::SpawnSingleItemSignal,
    Map::NotEnoughSpaceSignal, Merge::ItemsSelectedForMergeSignal, Merge::MergeResponseSuccessSignal,
    // map items, timers, workers
    MapItems::ItemDragStartedSignal, MapItems::ItemDragEndedSignal, MapItems::MapItemPressedSignal,
    MapItems::StartBuildSignal, MapItems::EndBuildSignal, MapItems::GenerationReadySignal,
    MapItems::MapItemDegradeSignal, MapItems::ObstacleDestroyedSignal, MapItems::ChestOpenedSignal,
    MapItems::ChestBubbleChangedSignal,
    MapItems::ItemCollectedSignal, TimerSkip::TimerSkipSignal, TimerSkip::TimerStopSignal,
    Workers::NotEnoughWorkerSignal, Workers::BuyExtraWorkersAvailabilityUpdateSignal,
    // locations
    Location::LocationBecameAvailableSignal, Location::LocationPurchasedSignal, Location::LockedLocationClickedSignal,
    Location::PurchaseLocationUIBecameVisibleSignal,
    // flying icons and effects
    FlyItems::UIFlyItemSignal, FlyItems::FlyRewardSignal, FlyItems::FlyItemToPositionSignal,
    FlyItems::CollectingSignSignal, PlayVfxSignal, Quests::QuestFlyItemSignal,
    // quests and the pointer arrow
    Quests::StoryQuestsInitializedSignal, Quests::StoryQuestUnlockedSignal, Quests::StoryQuestCompletedSignal,
    Quests::StoryQuestsShowPopupSignal, Quests::QuestProgressUpdatedSignal, Quests::CharactersQuestUnlockedSignal,
    Quests::CharacterQuestsReadyToCompleteSignal, Quests::CharacterQuestCompletedSignal,
    Quests::CharacterProgressUpdatedSignal, Quests::CharacterUnlockedSignal, Quests::HighlightMapItemSignal,
    Quests::HighlightMapUISignal, Quests::HighlightUIItemSignal,
    // dialogs, discoveries, daily tasks, tutorials
    Dialogs::InitDialogSignal, Dialogs::DialogueProgressSignal, Dialogs::DialogCompleteSignal,
    Discoveries::UnlockDiscoveryItemSignal, Discoveries::DiscoveryRewardCollectedSignal,
    Discoveries::DiscoveriesUpdateNotificationSignal, DailyTasks::DailyTaskStartSignal,
    DailyTasks::DailyTaskCompleteSignal, DailyTasks::DailyTasksUpdatedSignal, DailyTasks::ForceRefreshDailyTasksSignal,
    Signals::Tutorial::HardTutorialStartedSignal, Signals::Tutorial::HardTutorialCompleteSignal,
    Signals::Tutorial::TutorialStepCompleteSignal, Signals::Tutorial::ActiveHardTutorialStepQuery,
    UI::WindowLayersEmptyQuery, FlyItems::MapCellScreenQuery, Signals::Tutorial::TutorialForeshadowQuery, Signals::Tutorial::HudShownRequest,
    Quests::StoryQuestsPanelQuery,
    // shop, offers and special modes
    Store::StorePurchaseSuccessSignal, Store::StorePurchaseFailureSignal, Store::NotEnoughCurrencyInStoreSignal,
    Store::StoreResetSignal, Offers::ItemPromoOfferBuySignal, MidasTouch::EnterMidasTouchModeSignal,
    MidasTouch::ExitMidasTouchModeSignal, Fireflies::FireflyTappedSignal, Fireflies::FireflyFellSignal,
    Services::Fireflies::FireflyAdRewardSelectedSignal, Drone::AddItemToDroneSignal, EasterEggs::GullClickSignal,
    EasterEggs::GullGenerateItemSignal>;

// The value records; every other signal is a shared class instance.
using ValueSignals = std::tuple<UI::GdprWindowShowSignal, Input::InputClickSignal, Input::InputDragStartSignal,
                                Input::InputDragSignal, Input::InputDragEndSignal, Input::InputZoomSignal,
                                Map::MapEmptyCellClickedSignal, Map::MapItemGeneratedSuccessSignal,
                                Map::MapItemGeneratedOnMergeSuccessSignal, MapItems::ItemCollectedSignal,
                                TimerSkip::TimerSkipSignal, TimerSkip::TimerStopSignal>;

// Left undefined on purpose of use: only the specialisation for std::tuple below has a body, so
// passing something other than a tuple does not compile.
template <typename S, typename Tuple>
struct Contains;
// Unpacks the tuple and folds the comparisons with ||, which gives false for an empty tuple.
template <typename S, typename... Ts>
struct Contains<S, std::tuple<Ts...>> : std::bool_constant<(std::is_same_v<S, Ts> || ...)> {};

// Calls f.template operator()<S>() for every type S of the tuple.
template <typename Tuple, typename F>
void ForEachType(F&& f) {
    // The lambda is called at once with the indices 0 to size - 1, and the comma fold runs the
    // calls in tuple order. The type travels as a template argument, so no signal has to be
    // constructed. The template keyword is needed because the type of f depends on a parameter.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f.template operator()<std::tuple_element_t<I, Tuple>>(), ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// The one place here that names the bus's detail namespace, so a change to that trait is followed
// in a single spot.
template <typename S>
constexpr bool MarkedAsValue() {
    return engine::signals_detail::ValueSignal<S>;
}

// The bus member is constructed before the constructor body declares the signals on it.
// Subscriptions made by one test do not reach another, since the bus goes away with the fixture.
class SignalCatalogueTest : public ::testing::Test {
protected:
    SignalCatalogueTest() { Installers::DeclareSignals(bus); }
    engine::SignalBus bus;
};

TEST_F(SignalCatalogueTest, DeclaresEverySignalOnceWithEighteenRequired) {
    constexpr std::size_t count = std::tuple_size_v<AllSignals>;
    // Checked at compile time: adding or removing a type in AllSignals stops the build until this
    // number is changed too.
    static_assert(count == 124);

    const auto declarations = bus.Declarations();
    // Must hold before the next line, since front() needs a list that is not empty.
    ASSERT_EQ(declarations.size(), count);
    // The bus reports its declarations in order, so the installer has to declare this signal
    // first.
    EXPECT_EQ(declarations.front().Type, std::type_index(typeid(StartLoadingSignal)));

    std::set<std::type_index> declared;
    std::set<std::string> required;
    for (const auto& d : declarations) {
        declared.insert(d.Type);
        // Keeps the part after the last "::", so a name ending in "Map::MapDragEndSignal" becomes
        // "MapDragEndSignal". The name has to be qualified for this to work. Signals of the same
        // short name in different namespaces would fall together in the set.
        if (!d.OptionalSubscriber) required.insert(d.Name.substr(d.Name.rfind("::") + 2));
    }
    EXPECT_EQ(declared.size(), count) << "a type was declared twice";
    // The sizes alone would let a missing signal be hidden by one that is not in the list. With
    // equal counts, no duplicates and every listed type declared, the two sets must be the same.
    ForEachType<AllSignals>([&]<typename S>() { EXPECT_TRUE(bus.IsDeclared<S>()) << typeid(S).name(); });

    const std::set<std::string> expected = {
        "StartLoadingSignal", "CreateUserSignal", "UserLevelUpSignal", "GameLoadingStartedSignal",
        "GameLoadingCompletedSignal", "InitialLoadingFinishedSignal", "LocationBecameAvailableSignal",
        "LocationPurchasedSignal", "LockedLocationClickedSignal", "UnlockDiscoveryItemSignal", "StartBuildSignal",
        "EndBuildSignal", "MapCellClickSignal", "MapItemDragSignal", "MapDragEndSignal", "FieldCellsCreatedSignal",
        "CellAvailabilityChangedSignal", "FireflyAdRewardSelectedSignal"};
    // Comparing whole sets catches both directions: a signal that loses its optional mark and one
    // that gains it.
    EXPECT_EQ(required, expected);
}

// A plain TEST, as only types are examined and no bus is needed. GoogleTest does not allow TEST
// and TEST_F in one suite, so the suite name differs from the fixture's.
TEST(SignalCatalogue, ValueRecordsAreMarkedAndNoOthers) {
    ForEachType<AllSignals>([]<typename S>() {
        // Fails both for a listed record without the mark and for a marked signal missing from the
        // list. The extra parentheses keep the comma in the template arguments from splitting the
        // macro argument.
        EXPECT_EQ(MarkedAsValue<S>(), (Contains<S, ValueSignals>::value)) << typeid(S).name();
    });
}

TEST_F(SignalCatalogueTest, RequiredSignalWarnsOnceOptionalStaysSilent) {
    engine::log::LogCapture capture;

    // Neither signal has a subscriber, but both are declared optional, so firing them must write
    // nothing to the log.
    bus.Fire(UI::ButtonClickSignal{});
    bus.Fire(Map::NotEnoughSpaceSignal{});
    EXPECT_TRUE(capture.Lines().empty());

    bus.Fire(Location::LocationPurchasedSignal("3"));
    // The log was empty before this firing, so the one line can only come from the required
    // signal.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "LocationPurchasedSignal with no subscriber"), 1);
}

// Records the order in which its two handlers run. The first handler removes the second through
// the bus while the signal is still being delivered.
struct MergeListener {
    engine::SignalBus* bus = nullptr;
    std::vector<std::string> calls;

    // Takes the signal while OnMergeLater takes no argument; Subscribe accepts both forms.
    void OnMergeFirst(Merge::MergeResponseSuccessSignal&) {
        calls.push_back("first");
        // Object and method together name the subscription, so the listener's own OnMergeFirst
        // stays in place.
        bus->TryUnsubscribe<Merge::MergeResponseSuccessSignal>(this, &MergeListener::OnMergeLater);
    }
    void OnMergeLater() { calls.push_back("later"); }
};

TEST_F(SignalCatalogueTest, HandlerThatTryUnsubscribesALaterOneStopsItForTheSameMerge) {
    MergeListener listener{&bus, {}};
    // The order of these two calls matters: OnMergeFirst has to run before OnMergeLater to be able
    // to stop it.
    bus.Subscribe<Merge::MergeResponseSuccessSignal>(&listener, &MergeListener::OnMergeFirst);
    bus.Subscribe<Merge::MergeResponseSuccessSignal>(&listener, &MergeListener::OnMergeLater);

    bus.Fire(Merge::MergeResponseSuccessSignal{.MergeRewardXpAmount = 5, .MergedItemsCount = 3});

    // The removal works within the same firing. If the bus went through a fixed copy of its
    // handlers, "later" would appear here too.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"first"});
    // OnMergeFirst is the one that remains.
    EXPECT_EQ(bus.SubscriberCount<Merge::MergeResponseSuccessSignal>(), 1u);
}

TEST_F(SignalCatalogueTest, HandlerSubscribedDuringDeliveryIsCalledFromTheNextFiring) {
    std::vector<int> calls;
    // Lives outside the handler, so the connection made inside it is not dropped when the handler
    // returns.
    engine::ScopedConnection late;
    auto first = bus.Connect<Map::FreeCellsCountChangedSignal>([&](const Map::FreeCellsCountChangedSignal& s) {
        calls.push_back(s.FreeCells);
        // Keeps the handler from connecting again on the second firing.
        if (!late.Connected()) {
            late = bus.Connect<Map::FreeCellsCountChangedSignal>(
                [&](const Map::FreeCellsCountChangedSignal& s2) { calls.push_back(100 + s2.FreeCells); });
        }
    });

    bus.Fire(Map::FreeCellsCountChangedSignal(1));
    // The late handler joined while 1 was being delivered and must not receive it; otherwise 101
    // would follow.
    EXPECT_EQ(calls, std::vector<int>{1});
    bus.Fire(Map::FreeCellsCountChangedSignal(2));
    // The second firing reaches both in the order they connected: 2 from the first handler, then
    // 100 + 2 from the late one.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
}

TEST_F(SignalCatalogueTest, UserLevelUpIsOneInstanceForAllHandlers) {
    std::vector<std::string> seen;
    // Takes a reference that is not const, so its writes go to the instance the next handler
    // reads.
    auto raise = bus.Connect<UserLevelUpSignal>([&](UserLevelUpSignal& s) {
        seen.push_back(s.RewardsId + std::to_string(s.Level));
        s.Level = 99;
        s.RewardsId = "changed";
    });
    auto read = bus.Connect<UserLevelUpSignal>(
        [&](const UserLevelUpSignal& s) { seen.push_back(s.RewardsId + std::to_string(s.Level)); });

    bus.Fire(UserLevelUpSignal(4, "level4"));

    // The first handler sees "level4" followed by level 4, giving "level44"; the second sees the
    // changed fields, "changed" and 99. With a copy per handler the second entry would be
    // "level44" again.
    EXPECT_EQ(seen, (std::vector<std::string>{"level44", "changed99"}));
}

TEST(SignalCatalogue, DefaultsHold) {
    // A negative time is raised to 0 by the constructor, while the positive 7.5 on the next line
    // is kept.
    EXPECT_FLOAT_EQ(TimerSkip::TimerSkipSignal("d", "r", 5, -12.5f).Seconds, 0.0f);
    EXPECT_FLOAT_EQ(TimerSkip::TimerSkipSignal("d", "r", 5, 7.5f).Seconds, 7.5f);
    EXPECT_FLOAT_EQ(TimerSkip::TimerSkipSignal{}.Seconds, 0.0f);

    EXPECT_TRUE(Map::NotEnoughSpaceSignal{}.ShowHint);

    const Quests::HighlightMapUISignal mapUi;
    // The defaults of this highlight differ from the map item's: a duration of -1 instead of 3,
    // and no camera move.
    EXPECT_FLOAT_EQ(mapUi.Duration, -1.0f);
    EXPECT_FALSE(mapUi.MoveCamera);
    EXPECT_EQ(mapUi.TargetUI, nullptr);

    const Quests::HighlightMapItemSignal mapItem;
    EXPECT_TRUE(mapItem.MoveCamera);
    EXPECT_FLOAT_EQ(mapItem.HighlightDuration, 3.0f);
    EXPECT_FLOAT_EQ(Quests::HighlightUIItemSignal{}.Duration, 3.0f);

    const UI::ShowWindowSignal window;
    // std::type_index has no default constructor, so the type of void stands for "no window
    // chosen".
    EXPECT_EQ(window.WindowType, std::type_index(typeid(void)));
    EXPECT_EQ(window.WindowModel, nullptr);
    EXPECT_FALSE(window.OpenImmediate);

    // An empty optional keeps "no source cell" apart from a real cell.
    EXPECT_FALSE(RewardCollectedSignal{}.ReceiveFromFieldCell.has_value());
    EXPECT_EQ(RewardApplySignal{}.RewardType, std::type_index(typeid(void)));
    // A token made by default is not cancelled, so a handler that checks it goes on when the
    // sender supplied none.
    EXPECT_FALSE(Merge::MergeResponseSuccessSignal{}.FxCancellationToken.IsCancellationRequested());
    EXPECT_FALSE(FlyItems::UIFlyItemSignal{}.FxCancellationToken.IsCancellationRequested());
}

}  // namespace
