#pragma once
// Locations.

#include "app/signals/SignalFieldTypes.hpp"

#include <memory>
#include <string>
#include <utility>

namespace Signals::Location {

// A locked location can now be bought.
struct LocationBecameAvailableSignal {
    std::string LocationID;

    explicit LocationBecameAvailableSignal(std::string locationId) : LocationID(std::move(locationId)) {}
};

// A location was bought.
struct LocationPurchasedSignal {
    std::string LocationId;

    explicit LocationPurchasedSignal(std::string locationId) : LocationId(std::move(locationId)) {}
};

// The player tapped a locked location.
struct LockedLocationClickedSignal {};

// A location's purchase panel became visible.
struct PurchaseLocationUIBecameVisibleSignal {
    std::shared_ptr<::Game::Map::Locations::PurchaseLocationUI> PurchaseLocationUI;

    explicit PurchaseLocationUIBecameVisibleSignal(std::shared_ptr<::Game::Map::Locations::PurchaseLocationUI> panel)
        : PurchaseLocationUI(std::move(panel)) {}
};

}  // namespace Signals::Location
