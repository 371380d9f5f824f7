/*
 * Brings the game's scenes up in two steps. The first loads both scenes together and waits for the
 * pair; the second activates the map and then waits for a signal from the field. The second can do
 * its work only after the first has completed, since it activates a scene the first has loaded.
 */
#include "app/loading/SceneSteps.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "app/signals/AppSignals.hpp"
#include "engine/tasks/WhenAll.hpp"

#include <vector>

namespace Core::Loading {

LoadScenesStep::LoadScenesStep(Scenes::SceneLoader& sceneLoader, float progress)
    : LoadingStep(progress), sceneLoader_(sceneLoader) {}

void LoadScenesStep::OnExecute() { Scope().Spawn(LoadScenes()); }

engine::Task<void> LoadScenesStep::LoadScenes() {
    std::vector<engine::Task<void>> loads;
    loads.push_back(sceneLoader_.LoadSceneAsync(Scenes::SceneType::Ui, engine::LoadSceneMode::Additive, true));
    loads.push_back(sceneLoader_.LoadSceneAsync(Scenes::SceneType::Map, engine::LoadSceneMode::Additive, true));
    // Completes after the slower of the two loads, whichever that is.
    co_await engine::WhenAll(std::move(loads));
    Complete();
}

ActivateMapSceneStep::ActivateMapSceneStep(Scenes::SceneLoader& sceneLoader, engine::SignalBus& signalBus,
                                           float progress)
    : LoadingStep(progress), sceneLoader_(sceneLoader), signalBus_(signalBus) {}

ActivateMapSceneStep::~ActivateMapSceneStep() {
    // Needed when the step is destroyed before the field has reported; the bus would otherwise
    // keep a handler on a dead object.
    if (subscribed_) {
        signalBus_.TryUnsubscribe<Signals::Tutorial::SavedItemsGenerationDoneSignal>(
            this, &ActivateMapSceneStep::OnSavedItemGenerated);
    }
}

void ActivateMapSceneStep::OnExecute() {
    sceneLoader_.SetActiveScene(Scenes::SceneType::Map);
    // Subscribed before the announcement: the field may finish while it is being handled.
    signalBus_.Subscribe<Signals::Tutorial::SavedItemsGenerationDoneSignal>(this,
                                                                            &ActivateMapSceneStep::OnSavedItemGenerated);
    subscribed_ = true;
    signalBus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
}

void ActivateMapSceneStep::OnSavedItemGenerated() {
    // Unsubscribes before Complete, so a later signal of this type cannot complete the step twice.
    signalBus_.TryUnsubscribe<Signals::Tutorial::SavedItemsGenerationDoneSignal>(
        this, &ActivateMapSceneStep::OnSavedItemGenerated);
    subscribed_ = false;
    Complete();
}

}  // namespace Core::Loading
