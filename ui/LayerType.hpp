#pragma once
// The window manager's layers; a layer with a higher value lies above those with a lower value.

#include <cstdint>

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

}  // namespace Core::Ui::Manager
