/*
 * Connects focus changes and a developer signal to two actions: a forced field save, run as a
 * task, and a loading window filled with newly made refresh steps. Between a focus loss and the
 * return it keeps the time of the loss, from which the length of the absence is worked out.
 * Initialize and Dispose share one flag, so repeating either one does not subscribe or unsubscribe
 * twice.
 */
#include "field/GameStateManager.hpp"

#include "app/infrastructure/MonoEvents.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldSaveService.hpp"
#include "ui/windows/system/SystemWindowModels.hpp"
#include "ui/windows/system/SystemWindowPresenters.hpp"

namespace Game::Map {

GameStateManager::GameStateManager(Core::IMonoEvents& monoEvents, engine::SignalBus& signalBus,
                                   FieldSaveService& fieldSave, std::function<float()> delayBeforeRefresh,
                                   std::function<double()> deviceSeconds, StepsFactory refreshSteps)
    : monoEvents_(monoEvents),
      signalBus_(signalBus),
      fieldSave_(fieldSave),
      delayBeforeRefresh_(std::move(delayBeforeRefresh)),
      deviceSeconds_(std::move(deviceSeconds)),
      refreshSteps_(std::move(refreshSteps)) {}

// The focus handler captures this, so the subscriptions have to go before the object does.
GameStateManager::~GameStateManager() { Dispose(); }

void GameStateManager::Initialize() {
    // A second subscription would overwrite focusSubscription_, and the first handler could no
    // longer be removed.
    if (subscribed_) return;
    focusSubscription_ = monoEvents_.ApplicationFocusEvent().Subscribe([this](bool hasFocus) { OnApplicationFocus(hasFocus); });
    signalBus_.Subscribe<Signals::SimulateFocusRegainSignal>(this, &GameStateManager::OnSimulateFocusRegain);
    subscribed_ = true;
}

void GameStateManager::Dispose() {
    // Done before the flag check because OnApplicationFocus is public and can start a save without
    // Initialize having run.
    scope_.Dispose();
    if (!subscribed_) return;
    monoEvents_.ApplicationFocusEvent().Unsubscribe(focusSubscription_);
    signalBus_.TryUnsubscribe<Signals::SimulateFocusRegainSignal>(this, &GameStateManager::OnSimulateFocusRegain);
    subscribed_ = false;
}

// The caller does not wait for the save; scope_ owns the running task.
void GameStateManager::StartForcedSave() { scope_.Spawn(fieldSave_.SaveForcedAsync()); }

void GameStateManager::OnApplicationFocus(bool hasFocus) {
    engine::log::Info("APPFOCUS: {}", hasFocus);
    // Until both conditions hold, a focus loss is neither saved nor timed.
    if (!fieldSave_.IsMapSceneReady() || !fieldSave_.IsStartupTutorialComplete()) return;
    const double now = deviceSeconds_ ? deviceSeconds_() : 0.0;
    if (!hasFocus) {
        lastFocusLostTime_ = now;
        StartForcedSave();
        return;
    }
    const float delay = delayBeforeRefresh_ ? delayBeforeRefresh_() : 0.0f;
    // The comparison is strict: with a delay of 30 and a loss at 1000, a return at 1030 does
    // nothing and one at 1031 refreshes. A return with no recorded loss never refreshes.
    if (lastFocusLostTime_ && now - *lastFocusLostTime_ > static_cast<double>(delay)) {
        engine::log::Info("APPFOCUS: RESTORE GAME STATE");
        RefreshUserProfileData();
    } else {
        engine::log::Info("APPFOCUS: No refreshing of the game state: player is back in less than {} seconds.", delay);
    }
}

void GameStateManager::OnSimulateFocusRegain() {
    StartForcedSave();
    RefreshUserProfileData();
}

void GameStateManager::RefreshUserProfileData() {
    // Calling an empty std::function throws, so without a factory the window gets an empty step
    // list of the same type.
    auto model = std::make_shared<UI::Windows::InGameLoadingWindowModel>(refreshSteps_ ? refreshSteps_()
                                                                                        : decltype(refreshSteps_())());
    signalBus_.Fire(Signals::UI::ShowWindowSignal{typeid(UI::Windows::InGameLoadingWindowPresenter),
                                                  Core::Ui::Manager::LayerType::Extra, std::move(model), false});
}

}  // namespace Game::Map
