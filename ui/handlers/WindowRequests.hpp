#pragma once
// The windows that the UI's signal handling opens by itself, with their models: the shop on a
// chosen tab, and the quit window. QuitGameWindowType() is the system windows' quit presenter,
// ShopWindowType() the shop window's (Shop::ShopWindowPresenter).

#include "ui/presenters/IModel.hpp"

#include <cstdint>
#include <typeindex>

namespace Shop {

enum class ShopTab : std::int32_t {
    None = 0,
    Energy = 1,
    SoftCurrency = 2,
    HardCurrency = 3,
    MarketSpecial = 4,
    MarketBuildings = 5,
};

// The shop window's model: the tab it shows first.
class ShopWindowModel final : public ::Core::Ui::Models::IModel {
public:
    explicit ShopWindowModel(ShopTab startTab) : StartTab(startTab) {}
    ShopTab StartTab = ShopTab::None;
};

// The shop window's presenter type.
std::type_index ShopWindowType();

}  // namespace Shop

namespace UI::Windows {

// The quit window's model (no fields).
class QuitGameWindowModel final : public ::Core::Ui::Models::IModel {};

// The quit window's presenter type.
std::type_index QuitGameWindowType();

}  // namespace UI::Windows
