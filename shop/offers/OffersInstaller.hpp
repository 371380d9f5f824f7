#pragma once
// The map scene's offers: the special offers (service and its read-only view) and the item promo
// balloons, bound as single instances; the balloons also take taps and drags over the map.

namespace engine {
struct SceneBuildContext;
}

namespace Services::Offers {

void InstallOffers(engine::SceneBuildContext& scene);

}  // namespace Services::Offers
