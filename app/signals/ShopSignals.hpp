#pragma once
// Shop, offers and special modes (Midas Touch, fireflies, drones, the gull).

#include "app/signals/SignalFieldTypes.hpp"

#include <memory>
#include <string>

namespace Signals::Store {

// A shop pack was bought.
struct StorePurchaseSuccessSignal {
    std::shared_ptr<::ConfigsData::Store::StorePack> StorePack;
};

// A shop purchase failed.
struct StorePurchaseFailureSignal {};

// A shop pack was refused for lack of currency.
struct NotEnoughCurrencyInStoreSignal {
    ::Models::CurrencyType CurrencyType{};
};

// The market assortment was renewed, paid or free.
struct StoreResetSignal {
    bool Paid = false;
};

}  // namespace Signals::Store

namespace Signals::Offers {

// The item promo offer was bought.
struct ItemPromoOfferBuySignal {
    std::string MapItemDesignId;
};

}  // namespace Signals::Offers

namespace Signals::MidasTouch {

// The Midas Touch mode starts.
struct EnterMidasTouchModeSignal {};

// The Midas Touch mode ends.
struct ExitMidasTouchModeSignal {};

}  // namespace Signals::MidasTouch

namespace Signals::Fireflies {

// The player tapped a firefly.
struct FireflyTappedSignal {
    std::shared_ptr<::Game::Fireflies::FireflyController> FireFly;
};

// A firefly landed on the field.
struct FireflyFellSignal {};

}  // namespace Signals::Fireflies

namespace Services::Fireflies {

// The player chose the reward of an advertised firefly: `Reward` when it is a map item (a
// character item as its chain's current item), `Item` the chosen card's reward as offered (any
// kind: energy, currencies, map items); both none when the player declined.
struct FireflyAdRewardSelectedSignal {
    std::shared_ptr<::Services::Rewards::RewardTypes::MapItemReward> Reward;
    std::shared_ptr<::Services::Rewards::RewardTypes::IRewardItem> Item = nullptr;
};

}  // namespace Services::Fireflies

namespace Signals::Drone {

// A map item was loaded onto a drone, with what it cost.
struct AddItemToDroneSignal {
    std::string ItemId;
    ::Models::CurrencyType CurrencyType{};
    float Price = 0.0f;
    ::Game::Map::SpawnItemPlacement Placement{};
};

}  // namespace Signals::Drone

namespace Signals::EasterEggs {

// The player tapped the gull.
struct GullClickSignal {
    engine::Vector3 CurrentPosition;
};

// The gull paid out an item at a tap-count milestone.
struct GullGenerateItemSignal {
    int ClickCount = 0;
};

}  // namespace Signals::EasterEggs
