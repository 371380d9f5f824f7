#pragma once
// The map's part of the headless driver's state dump: the camera (position, orthographic size,
// screen size), every item view (design id, runtime id, grid cell, screen position, lifted,
// visible), the clouded cells and the lock markers.

#include <nlohmann/json.hpp>

namespace engine {
class Camera2D;
namespace di {
class Container;
}
}  // namespace engine

namespace Game::Map::View {

nlohmann::ordered_json DumpMapView(engine::di::Container& mapScene, const engine::Camera2D& camera);

}  // namespace Game::Map::View
