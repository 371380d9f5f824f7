#pragma once
// The initializers of the two scenes that stay loaded during play.
//
// UISceneInitializer opens the HUD through the window manager once both exist in the interface
// scene. MapSceneInitializer starts the map's services in their order; until the field service
// places saved items on the map, it answers the end of the initial loading itself with
// SavedItemsGenerationDoneSignal (an empty field), the signal the field service fires when it
// has placed them.

#include "app/scenes/SceneLoader.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"

#include <functional>
#include <vector>

namespace Core::Scenes {

class UISceneInitializer final : public BaseSceneInitializer {
public:
    // `openHud` opens the HUD on its layer; empty while the interface has no HUD.
    UISceneInitializer(SceneLoader& sceneLoader, std::function<void()> openHud);

protected:
    void OnInitialize() override;

private:
    std::function<void()> openHud_;
};

// A map service's start-up initialization, called by the map scene in a fixed order.
class IStartupInitializable {
public:
    virtual ~IStartupInitializable() = default;
    virtual void Initialize() = 0;
};

class MapSceneInitializer final : public BaseSceneInitializer, public engine::di::IDisposable {
public:
    // `services`: the location, discoveries, story quests, character quests and field services,
    // in that order (those that exist). `placesSavedItems`: whether one of them announces the
    // saved items placed.
    MapSceneInitializer(SceneLoader& sceneLoader, engine::SignalBus& signalBus,
                        std::vector<IStartupInitializable*> services, bool placesSavedItems);
    ~MapSceneInitializer() override;

    void Dispose() override;

protected:
    void OnInitialize() override;

private:
    void OnInitialLoadingFinished();

    engine::SignalBus& signalBus_;
    std::vector<IStartupInitializable*> services_;
    bool placesSavedItems_;
    bool subscribed_ = false;
};

}  // namespace Core::Scenes
