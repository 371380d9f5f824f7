#pragma once
// The offers as the headless driver's state dump shows them (inside its "store" section).

#include <nlohmann/json.hpp>

namespace engine::di {
class Container;
}

namespace Services::Offers {

// {"special": {"active": [{"id", "endTime", "windowOpen"}], "accepted", "denied", "expired":
// [{"id", "since"}], "candidates"}, "itemPromos": {"saved": [...], "balloons": [{"designId",
// "x", "y", "flying", "dragging"}]}, "window": {"offer", "price", "timer"} while the special-offer
// window is open}; null without the map scene.
nlohmann::ordered_json DumpOffers(engine::di::Container& project);

}  // namespace Services::Offers
