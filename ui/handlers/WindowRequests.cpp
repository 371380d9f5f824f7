/*
 * Supplies the presenters' type indexes; typeid needs the complete classes, so their headers are
 * included here, not by callers.
 */
#include "ui/handlers/WindowRequests.hpp"

#include "shop/window/ShopWindow.hpp"
#include "ui/windows/system/SystemWindowPresenters.hpp"

#include <typeinfo>

namespace Shop {

std::type_index ShopWindowType() { return typeid(ShopWindowPresenter); }

}  // namespace Shop

namespace UI::Windows {

std::type_index QuitGameWindowType() { return typeid(QuitGameWindowPresenter); }

}  // namespace UI::Windows
