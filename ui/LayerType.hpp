#pragma once
// The window manager's layers; a layer with a higher value lies above those with a lower value.

#include <cstdint>
#include <string_view>

namespace Core::Ui::Manager {

enum class LayerType : std::int32_t {
    None = -1,    // no layer; every operation on a named layer refuses it
    Base = 0,
    Hud = 1,
    Window = 2,     // windows and character dialogs
    Popup = 3,      // small windows over another window
    Extra = 4,      // the update-required window and the in-game loading window
    Tutorial = 5,
    Debug = 6,      // the network-error window
};

// The layers that exist, Base to Debug (None is not a layer).
inline constexpr int LayerCount = 7;

// The enumerator's name ("Window"); "None" for anything that is not a layer.
constexpr std::string_view LayerTypeName(LayerType layer) {
    switch (layer) {
        case LayerType::Base: return "Base";
        case LayerType::Hud: return "Hud";
        case LayerType::Window: return "Window";
        case LayerType::Popup: return "Popup";
        case LayerType::Extra: return "Extra";
        case LayerType::Tutorial: return "Tutorial";
        case LayerType::Debug: return "Debug";
        case LayerType::None: break;
    }
    return "None";
}

constexpr bool IsLayer(LayerType layer) {
    const auto value = static_cast<std::int32_t>(layer);
    return value >= 0 && value < LayerCount;
}

}  // namespace Core::Ui::Manager
