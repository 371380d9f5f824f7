#pragma once
// The ads in the headless driver's state dump: the SDK (started, a rewarded video loaded, the ad
// on screen), and with the map scene the placements asked about (available, next allowed time,
// a request in flight) and the last ads that ended, oldest first.

#include <nlohmann/json.hpp>

namespace engine::di {
class Container;
}

namespace Ads {

nlohmann::ordered_json DumpAds(engine::di::Container& project, engine::di::Container* mapScene);

}  // namespace Ads
