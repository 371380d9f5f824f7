/*
 * Runs the start-up work of the interface and map scenes. The map initializer starts its services
 * in list order and, when none of them places saved items, subscribes to the end of the initial
 * loading and answers it with the signal that the items are done.
 */
#include "app/scenes/GameScenes.hpp"

#include "app/signals/AppSignals.hpp"

namespace Core::Scenes {

UISceneInitializer::UISceneInitializer(SceneLoader& sceneLoader, std::function<void()> openHud)
    : BaseSceneInitializer(sceneLoader), openHud_(std::move(openHud)) {}

void UISceneInitializer::OnInitialize() {
    if (openHud_) openHud_();
}

MapSceneInitializer::MapSceneInitializer(SceneLoader& sceneLoader, engine::SignalBus& signalBus,
                                         std::vector<IStartupInitializable*> services, bool placesSavedItems)
    : BaseSceneInitializer(sceneLoader),
      signalBus_(signalBus),
      services_(std::move(services)),
      placesSavedItems_(placesSavedItems) {}

MapSceneInitializer::~MapSceneInitializer() { Dispose(); }

void MapSceneInitializer::OnInitialize() {
    for (IStartupInitializable* service : services_) {
        if (service) service->Initialize();
    }
    // When a service places the items, that service announces them; subscribing here as well would
    // fire the signal a second time.
    if (!placesSavedItems_) {
        signalBus_.Subscribe<Signals::LocalData::InitialLoadingFinishedSignal>(
            this, &MapSceneInitializer::OnInitialLoadingFinished);
        subscribed_ = true;
    }
}

void MapSceneInitializer::OnInitialLoadingFinished() {
    // No saved item is put on the map yet: the (empty) field is ready at once.
    signalBus_.Fire(Signals::Tutorial::SavedItemsGenerationDoneSignal{});
}

void MapSceneInitializer::Dispose() {
    // Dispose may run twice, once by an explicit call and once from the destructor; the flag makes
    // the second call do nothing.
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::LocalData::InitialLoadingFinishedSignal>(
        this, &MapSceneInitializer::OnInitialLoadingFinished);
    subscribed_ = false;
}

}  // namespace Core::Scenes
