#pragma once
// The fireflies' bindings in the map scene: the view pool, the fireflies service (ticked every
// frame) and the map picker that hands taps and drags to the fireflies before the items.

#include "field/view/FieldDrones.hpp"

namespace engine {
struct SceneBuildContext;
}

namespace Game::Fireflies {

class FirefliesService;
class FireflyView;

// Taps and drags on a live firefly (the last created on top).
class FirefliesMapPicker final : public Map::View::IMapHoverPicker {
public:
    explicit FirefliesMapPicker(FirefliesService& service) : service_(service) {}
    bool Tap(engine::Vector2 world) override;
    bool Hits(engine::Vector2 world) const override;
    bool BeginDrag(engine::Vector2 world) override;
    void Drag(engine::Vector2 world) override;
    void EndDrag(engine::Vector2 world) override;

private:
    FirefliesService& service_;
    FireflyView* dragged_ = nullptr;
};

}  // namespace Game::Fireflies

namespace Installers {
void InstallFireflies(engine::SceneBuildContext& mapScene);
}
