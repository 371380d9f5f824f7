#include "ui/handlers/WindowRequests.hpp"

#include "ui/windows/system/SystemWindowPresenters.hpp"

#include <typeinfo>

namespace Shop {
namespace {
// Stands in for the shop window's presenter.
struct ShopWindowPresenterTag {};
}  // namespace

std::type_index ShopWindowType() { return typeid(ShopWindowPresenterTag); }

}  // namespace Shop

namespace UI::Windows {

std::type_index QuitGameWindowType() { return typeid(QuitGameWindowPresenter); }

}  // namespace UI::Windows
