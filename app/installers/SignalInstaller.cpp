/*
 * Tells the signal bus which signal types the game fires and whether a firing without listeners
 * deserves a warning. DeclareSignals is the single way in: it hands the bus to one function per
 * topic, and these pass their types to Required or Optional. The helpers keep no state, so the
 * whole result lies in the bus. No type is listed twice, and a topic function can hold types from
 * other namespaces, so search for the type's name before adding a declaration.
 */
#include "app/installers/SignalInstaller.hpp"

#include "guidance/hard_tutorials/TutorialPresentation.hpp"
#include "items/flyitems/UIFlyItems.hpp"

#include "app/signals/Signals.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Installers {

namespace {

// A signal whose firing must be heard: with no subscriber it logs a warning.
template <typename S>
void Required(engine::SignalBus& bus) {
    // Keeps the declaration as DeclareSignal makes it; leaving out the OptionalSubscriber flag is
    // the whole difference from Optional.
    bus.DeclareSignal<S>();
}

// For a signal that may fire with nobody listening: the flag marks that as normal, so no warning
// is logged. Use Required where silence would hide a broken connection.
template <typename S>
void Optional(engine::SignalBus& bus) {
    bus.DeclareSignal<S>().OptionalSubscriber();
}

// These types come from several namespaces under Signals, so names keep their inner qualifier;
// ExitButtonPressSignal sits directly in Signals and has none.
void DeclareUiSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Optional<UI::ButtonClickSignal>(bus);
    Optional<ExitButtonPressSignal>(bus);
    Optional<Audio::MusicStateChangeSignal>(bus);
    Optional<Audio::PlayMusicSignal>(bus);
    Optional<Localization::LocalizationChangedSignal>(bus);
    Optional<UI::GdprWindowShowSignal>(bus);
    Optional<UI::NotEnoughCurrencySignal>(bus);
    Optional<UI::NotEnoughEnergySignal>(bus);
}

// The user and game-loading signals are required, so one that reaches nobody shows up in the log.
// The currency and energy changes are optional.
void DeclareUserModelSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Required<CreateUserSignal>(bus);
    Required<UserLevelUpSignal>(bus);
    Required<LocalData::GameLoadingStartedSignal>(bus);
    Required<LocalData::GameLoadingCompletedSignal>(bus);
    Required<LocalData::InitialLoadingFinishedSignal>(bus);
    Optional<UserProfile::CurrencyAddedSignal>(bus);
    // Sits directly in Signals, while CurrencyAddedSignal is in Signals::UserProfile; subscribers
    // need the matching qualifier for each.
    Optional<CurrencySubtractedSignal>(bus);
    Optional<UserProfile::EnergyAddedSignal>(bus);
    Optional<UserProfile::EnergySubtractedSignal>(bus);
}

// All optional: a click, drag or zoom made while no listener is subscribed passes without a
// warning. The camera move is grouped with the gestures.
void InputSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Optional<Input::InputClickSignal>(bus);
    Optional<Input::InputDragStartSignal>(bus);
    Optional<Input::InputDragSignal>(bus);
    Optional<Input::InputDragEndSignal>(bus);
    Optional<Input::InputZoomSignal>(bus);
    Optional<CameraMoveSignal>(bus);
}

// Shares the namespace Signals::Quests with the character quests below; the two are split by topic
// alone.
void StoryQuestsSignals(engine::SignalBus& bus) {
    using namespace Signals::Quests;
    Optional<StoryQuestsInitializedSignal>(bus);
    Optional<StoryQuestUnlockedSignal>(bus);
    Optional<StoryQuestCompletedSignal>(bus);
    Optional<StoryQuestsShowPopupSignal>(bus);
    Optional<QuestProgressUpdatedSignal>(bus);
    Optional<QuestFlyItemSignal>(bus);
}

void CharactersQuestsSignals(engine::SignalBus& bus) {
    using namespace Signals::Quests;
    Optional<CharactersQuestUnlockedSignal>(bus);
    Optional<CharacterQuestsReadyToCompleteSignal>(bus);
    Optional<CharacterQuestCompletedSignal>(bus);
    Optional<CharacterProgressUpdatedSignal>(bus);
    Optional<CharacterUnlockedSignal>(bus);
}

// A dialog can start, advance and finish with nobody subscribed, and the log stays quiet.
void DialogsSignals(engine::SignalBus& bus) {
    using namespace Signals::Dialogs;
    Optional<InitDialogSignal>(bus);
    Optional<DialogueProgressSignal>(bus);
    Optional<DialogCompleteSignal>(bus);
}

void DiscoveriesSignals(engine::SignalBus& bus) {
    using namespace Signals::Discoveries;
    // The one required signal of this group: an unlock that nobody handles is warned about, while
    // the other two may go unheard.
    Required<UnlockDiscoveryItemSignal>(bus);
    Optional<DiscoveryRewardCollectedSignal>(bus);
    Optional<DiscoveriesUpdateNotificationSignal>(bus);
}

// Draws on four namespaces under Signals, so each name is written in full instead of opening one
// of them.
void DeclareTutorialSignals(engine::SignalBus& bus) {
    Optional<Signals::Tutorial::SavedItemsGenerationDoneSignal>(bus);
    Optional<Signals::Tutorial::HardTutorialStartedSignal>(bus);
    Optional<Signals::Tutorial::HardTutorialCompleteSignal>(bus);
    Optional<Signals::Tutorial::TutorialStepCompleteSignal>(bus);
    // Query and Request types are declared through the same call as ordinary signals. Because they
    // are optional, a query without a subscriber brings no warning, so the code that fires it must
    // cope with getting no answer.
    Optional<Signals::Tutorial::ActiveHardTutorialStepQuery>(bus);
    Optional<Signals::UI::WindowLayersEmptyQuery>(bus);
    Optional<Signals::FlyItems::MapCellScreenQuery>(bus);
    Optional<Signals::Tutorial::TutorialForeshadowQuery>(bus);
    Optional<Signals::Tutorial::HudShownRequest>(bus);
    Optional<Signals::Quests::StoryQuestsPanelQuery>(bus);
    Optional<Signals::Quests::HighlightMapItemSignal>(bus);
    Optional<Signals::Quests::HighlightMapUISignal>(bus);
    Optional<Signals::Quests::HighlightUIItemSignal>(bus);
}

// PlayVfxSignal is declared here too, though it belongs directly to Signals and not to
// Signals::FlyItems.
void FlyItemSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Optional<FlyItems::UIFlyItemSignal>(bus);
    Optional<FlyItems::FlyRewardSignal>(bus);
    Optional<FlyItems::FlyItemToPositionSignal>(bus);
    Optional<PlayVfxSignal>(bus);
}

void CollectingSignSignals(engine::SignalBus& bus) {
    Optional<Signals::FlyItems::CollectingSignSignal>(bus);
}

void EasterEggSignals(engine::SignalBus& bus) {
    using namespace Signals::EasterEggs;
    Optional<GullClickSignal>(bus);
    Optional<GullGenerateItemSignal>(bus);
}

void WorkerSignals(engine::SignalBus& bus) {
    using namespace Signals::Workers;
    Optional<NotEnoughWorkerSignal>(bus);
    Optional<BuyExtraWorkersAvailabilityUpdateSignal>(bus);
}

// Entering and leaving the mode are separate types, so a listener that follows the mode needs both
// subscriptions.
void MidasTouchSignals(engine::SignalBus& bus) {
    using namespace Signals::MidasTouch;
    Optional<EnterMidasTouchModeSignal>(bus);
    Optional<ExitMidasTouchModeSignal>(bus);
}

void DailyTasksSignals(engine::SignalBus& bus) {
    using namespace Signals::DailyTasks;
    Optional<DailyTaskStartSignal>(bus);
    Optional<DailyTaskCompleteSignal>(bus);
    Optional<DailyTasksUpdatedSignal>(bus);
    Optional<ForceRefreshDailyTasksSignal>(bus);
}

// Covers purchases, the promo offer and the shop window. NotEnoughCurrencyInStoreSignal is a
// different type from UI::NotEnoughCurrencySignal in the UI group; subscribing to one does not
// bring the other.
void StoreSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Optional<Store::StorePurchaseSuccessSignal>(bus);
    Optional<Store::StorePurchaseFailureSignal>(bus);
    Optional<Store::NotEnoughCurrencyInStoreSignal>(bus);
    Optional<Store::StoreResetSignal>(bus);
    Optional<Offers::ItemPromoOfferBuySignal>(bus);
    Optional<UI::ShopWindowOpenedSignal>(bus);
    Optional<UI::ShopWindowClosedSignal>(bus);
}

void DeclareFirefliesSignals(engine::SignalBus& bus) {
    Optional<Signals::Fireflies::FireflyTappedSignal>(bus);
    Optional<Signals::Fireflies::FireflyFellSignal>(bus);
    // Lives in Services::Fireflies and not under Signals, so it needs its full name. It is the
    // only required signal of the group.
    Required<Services::Fireflies::FireflyAdRewardSelectedSignal>(bus);
    Optional<Signals::Drone::AddItemToDroneSignal>(bus);
}

// Required and optional alternate here, so check the helper on the line itself when moving or
// copying a declaration.
void MapSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Required<Map::FieldCellsCreatedSignal>(bus);
    Required<Map::CellAvailabilityChangedSignal>(bus);
    Optional<Map::FreeCellsCountChangedSignal>(bus);
    Required<Map::MapCellClickSignal>(bus);
    // Optional, unlike MapCellClickSignal above: a click on an empty cell may go unheard, a cell
    // click may not.
    Optional<Map::MapEmptyCellClickedSignal>(bus);
    Required<Map::MapItemDragSignal>(bus);
    Required<Map::MapDragEndSignal>(bus);
    Optional<Map::ItemModelCreatedSignal>(bus);
    Optional<Map::NewPlayableItemAddedOnFieldSignal>(bus);
    Optional<Map::AddMapItemToCollectionSignal>(bus);
    Optional<Map::MapItemAddedToCollectionSignal>(bus);
    Optional<Map::RemoveMapItemFromCollectionSignal>(bus);
    Optional<Map::MapItemGeneratedSuccessSignal>(bus);
    Optional<Map::MapItemGeneratedOnMergeSuccessSignal>(bus);
    Optional<Map::SpawnItemsSignal>(bus);
    Optional<Map::SpawnSingleItemSignal>(bus);
    Optional<Map::NotEnoughSpaceSignal>(bus);
    Optional<Merge::ItemsSelectedForMergeSignal>(bus);
    Optional<Merge::MergeResponseSuccessSignal>(bus);
    // Becoming available, being purchased and being clicked while locked are all required; only
    // the purchase UI's visibility signal is optional.
    Required<Location::LocationBecameAvailableSignal>(bus);
    Required<Location::LocationPurchasedSignal>(bus);
    Required<Location::LockedLocationClickedSignal>(bus);
    Optional<Location::PurchaseLocationUIBecameVisibleSignal>(bus);
}

void ItemSignals(engine::SignalBus& bus) {
    using namespace Signals;
    Optional<MapItems::ItemDragStartedSignal>(bus);
    Optional<MapItems::ItemDragEndedSignal>(bus);
    Optional<MapItems::MapItemPressedSignal>(bus);
    // Start and end of a build are the only required signals among the items; both must have a
    // listener to keep the log quiet.
    Required<MapItems::StartBuildSignal>(bus);
    Required<MapItems::EndBuildSignal>(bus);
    Optional<MapItems::GenerationReadySignal>(bus);
    Optional<MapItems::MapItemDegradeSignal>(bus);
    Optional<MapItems::ObstacleDestroyedSignal>(bus);
    Optional<MapItems::ChestOpenedSignal>(bus);
    Optional<MapItems::ChestBubbleChangedSignal>(bus);
    Optional<MapItems::ItemCollectedSignal>(bus);
    Optional<TimerSkip::TimerSkipSignal>(bus);
    Optional<TimerSkip::TimerStopSignal>(bus);
}

void RewardSignals(engine::SignalBus& bus) {
    Optional<Signals::RewardCollectedSignal>(bus);
    Optional<Signals::RewardItemCollectedSignal>(bus);
    Optional<Signals::RewardApplySignal>(bus);
}

void HintSignals(engine::SignalBus& bus) {
    Optional<Signals::UI::ShowHintSignal>(bus);
}

void WindowSignals(engine::SignalBus& bus) {
    Optional<Signals::UI::ShowWindowSignal>(bus);
    Optional<Signals::UI::WindowOpenSignal>(bus);
    Optional<Signals::UI::CloseWindowSignal>(bus);
}

void AppSignals(engine::SignalBus& bus) {
    Optional<Signals::SimulateFocusRegainSignal>(bus);
}

}  // namespace

// Adding a topic function is not enough: it must also be called from here, or its signals stay
// undeclared. The functions share nothing but the bus, and none uses the result of another.
void DeclareSignals(engine::SignalBus& bus) {
    Required<Signals::StartLoadingSignal>(bus);
    DeclareUiSignals(bus);
    DeclareUserModelSignals(bus);
    InputSignals(bus);
    StoryQuestsSignals(bus);
    CharactersQuestsSignals(bus);
    DialogsSignals(bus);
    DiscoveriesSignals(bus);
    DeclareTutorialSignals(bus);
    FlyItemSignals(bus);
    CollectingSignSignals(bus);
    EasterEggSignals(bus);
    WorkerSignals(bus);
    MidasTouchSignals(bus);
    DailyTasksSignals(bus);
    StoreSignals(bus);
    DeclareFirefliesSignals(bus);
    MapSignals(bus);
    ItemSignals(bus);
    RewardSignals(bus);
    HintSignals(bus);
    WindowSignals(bus);
    AppSignals(bus);
}

}  // namespace Installers
