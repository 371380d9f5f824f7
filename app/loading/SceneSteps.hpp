#pragma once
// The last steps of the start-up run:
//   LoadScenesStep        loads "Ui" and "Map" additively, both at once, and completes when both
//                         are fully loaded (their containers built, their initializers run);
//   ActivateMapSceneStep  makes "Map" the active scene, announces that the initial loading has
//                         finished, and completes when the field reports every saved item placed.

#include "app/loading/LoadingStep.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Core::Scenes {
class SceneLoader;
}

namespace Core::Loading {

class LoadScenesStep final : public LoadingStep {
public:
    LoadScenesStep(Scenes::SceneLoader& sceneLoader, float progress);

protected:
    void OnExecute() override;

private:
    engine::Task<void> LoadScenes();

    Scenes::SceneLoader& sceneLoader_;
};

class ActivateMapSceneStep final : public LoadingStep {
public:
    ActivateMapSceneStep(Scenes::SceneLoader& sceneLoader, engine::SignalBus& signalBus, float progress);
    ~ActivateMapSceneStep() override;

protected:
    void OnExecute() override;

private:
    void OnSavedItemGenerated();

    Scenes::SceneLoader& sceneLoader_;
    engine::SignalBus& signalBus_;
    bool subscribed_ = false;
};

}  // namespace Core::Loading
