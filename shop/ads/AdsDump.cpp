/*
 * Builds a JSON snapshot of the ad state by reading whatever services the two containers can
 * resolve. The project container gives the SDK's fields, and the optional map scene container adds
 * the placements and the last ads. A section is written only when its service is there, so a
 * reader must expect keys to be absent.
 */
#include "shop/ads/AdsDump.hpp"

#include "engine/di/Container.hpp"
#include "platform/ads/AdsSdk.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsFacade.hpp"
#include "shop/ads/PlacementAvailabilityService.hpp"

namespace Ads {

nlohmann::ordered_json DumpAds(engine::di::Container& project, engine::di::Container* mapScene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (auto sdk = project.TryResolve<platform::ads::AdsSdk>()) {
        out["initialized"] = sdk->IsInitialized();
        out["rewardedReady"] = sdk->HasRewarded();
        out["showing"] = sdk->IsShowing();
        out["secondsLeft"] = sdk->SecondsLeft();
        out["shownCount"] = sdk->ShownCount();
    }
    // Without a map scene neither "placements" nor "lastAds" appears, not even as an empty array.
    if (mapScene == nullptr) return out;
    if (auto placements = mapScene->TryResolve<PlacementAvailabilityService>()) {
        auto list = nlohmann::ordered_json::array();
        for (const PlacementAvailability* p : placements->Placements()) {
            // MaxValue stands for "no next time known", so it is written as a word instead of a
            // far-off date.
            const bool unset = p->NextAvailable() == Core::DateTime::MaxValue();
            list.push_back({{"placement", p->PlacementId()},
                            {"available", p->AvailableFlag()},
                            {"nextAvailable", unset ? std::string("unset") : p->NextAvailable().ToIsoString()},
                            {"requestInProgress", p->RequestInProgress()}});
        }
        out["placements"] = std::move(list);
    }
    if (auto facade = mapScene->TryResolve<AdsFacade>()) {
        auto last = nlohmann::ordered_json::array();
        for (const auto& ad : facade->LastAds()) last.push_back({{"placement", ad.placement}, {"outcome", ad.outcome}});
        out["lastAds"] = std::move(last);
    }
    return out;
}

}  // namespace Ads
