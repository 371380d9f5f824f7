/*
 * Guards the item's state changes so that an item pending removal no longer announces playability,
 * interactability or selection.
 */
#include "field/MapItems/BaseMapItemModel.hpp"

namespace Game::Map::MapItems {

void BaseMapItemModel::SetPlayable(bool playable) {
    if (pendingForRemove_) return;
    // Stored before the event, so handlers already read the new value.
    playable_ = playable;
    BecamePlayable.Raise(playable);
    // A handler may have marked the item for removal meanwhile.
    if (pendingForRemove_) return;
    BecameInteractable.Raise(playable);
}

void BaseMapItemModel::SetInteractable(bool interactable) {
    if (pendingForRemove_) return;
    BecameInteractable.Raise(interactable);
}

void BaseMapItemModel::Select(bool selected) {
    if (pendingForRemove_ || !SelectAvailable()) return;
    SelectionChanged.Raise(selected);
}

// Raised directly and before the flag changes: handlers still see the old pending state.
void BaseMapItemModel::SetPendingForRemove(bool value) {
    BecameInteractable.Raise(!value);
    pendingForRemove_ = value;
}

Core::DateTime BaseMapItemModel::Now() const {
    return TimeProvider != nullptr ? TimeProvider->CurrentTime() : Core::DateTime::MinValue();
}

}  // namespace Game::Map::MapItems
