#pragma once
// The energy bonus wheel in the UI scene: its view template, its presenter (with the backend
// source for a wheel opened by name), and the window name "EnergyWheelWindow".

namespace engine {
class TemplateRegistry;
namespace di {
class Container;
}
}  // namespace engine

namespace Installers {

inline constexpr const char* kEnergyWheelWindowName = "EnergyWheelWindow";
inline constexpr const char* kBonusWheelWindowTemplate = "Prefabs/Windows/EnergyBonusWindow/BonusWheelWindow";

void InstallBonusWheelWindow(engine::di::Container& uiSceneContainer, engine::TemplateRegistry& templates);

}  // namespace Installers
