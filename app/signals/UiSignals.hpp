#pragma once
// Windows, hints and refusals.

#include "app/signals/SignalFieldTypes.hpp"

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Signals::UI {

// Asks the window manager to open a window (identified by its presenter class) on a layer with a
// model: queued behind the layer's current window, or at once when OpenImmediate is set.
struct ShowWindowSignal {
    std::type_index WindowType = typeid(void);
    ::Core::Ui::Manager::LayerType LayerType{};
    std::shared_ptr<::Core::Ui::Models::IModel> WindowModel;
    bool OpenImmediate = false;
};

// A window opened.
struct WindowOpenSignal {
    std::type_index Type = typeid(void);
};

// Asks whether the window and popup layers are empty (no window shown or waiting); the window
// manager's scene answers, and without one the answer stays true.
struct WindowLayersEmptyQuery {
    bool Empty = true;
};

// A window closed.
struct CloseWindowSignal {
    std::type_index Type = typeid(void);
};

// A UI button was clicked.
struct ButtonClickSignal {};

// The consent window was shown.
struct GdprWindowShowSignal {
    static constexpr bool IsValueSignal = true;
};

// The shop window opened.
struct ShopWindowOpenedSignal {};

// The shop window closed.
struct ShopWindowClosedSignal {};

// Show a hint text (translated first when NeedLocalization is set) with the icons of the listed
// items.
struct ShowHintSignal {
    std::string Text;
    bool NeedLocalization = false;
    ::Guidance::Hints::HintType HintType{};
    std::vector<std::string> ItemDesignIds;
};

// An action failed for lack of a currency.
struct NotEnoughCurrencySignal {
    std::string ItemId;
    int ItemPrice = 0;
    ::Models::CurrencyType CurrencyType{};
};

// An action failed for lack of energy.
struct NotEnoughEnergySignal {
    std::string ItemId;
    int ItemRequiredEnergyAmount = 0;
};

}  // namespace Signals::UI
