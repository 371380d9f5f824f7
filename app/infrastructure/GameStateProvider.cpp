/*
 * Keeps the outcome of the latest of two loading signals as a flag, which the signal handlers
 * alone change.
 */
#include "app/infrastructure/GameStateProvider.hpp"

#include "app/signals/AppSignals.hpp"

namespace Core {

using Signals::LocalData::GameLoadingStartedSignal;
using Signals::LocalData::InitialLoadingFinishedSignal;

GameStateProvider::GameStateProvider(engine::SignalBus& signalBus) : signalBus_(signalBus) {}

// The bus is given a plain `this`, so Dispose has to run before this object is destroyed.
void GameStateProvider::Initialize() {
    signalBus_.Subscribe<InitialLoadingFinishedSignal>(this, &GameStateProvider::OnInitialLoadingFinished);
    signalBus_.Subscribe<GameLoadingStartedSignal>(this, &GameStateProvider::OnGameLoadingStarted);
}

// Names the same signal and method pairs as Initialize. The bus is held by reference and must
// still exist here.
void GameStateProvider::Dispose() {
    signalBus_.TryUnsubscribe<InitialLoadingFinishedSignal>(this, &GameStateProvider::OnInitialLoadingFinished);
    signalBus_.TryUnsubscribe<GameLoadingStartedSignal>(this, &GameStateProvider::OnGameLoadingStarted);
}

void GameStateProvider::OnInitialLoadingFinished() { isGameLoaded_ = true; }
void GameStateProvider::OnGameLoadingStarted() { isGameLoaded_ = false; }

}  // namespace Core
