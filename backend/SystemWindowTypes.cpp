#include "backend/SystemWindowTypes.hpp"

#include <typeinfo>

namespace ClientApi::SystemWindows {
namespace {

// Stand-ins for UI::Windows::NetworkErrorWindowPresenter and UpdateRequiredWindowPresenter.
struct NetworkErrorWindowPresenterTag {};
struct UpdateRequiredWindowPresenterTag {};

}  // namespace

std::type_index NetworkErrorWindow() { return typeid(NetworkErrorWindowPresenterTag); }
std::type_index UpdateRequiredWindow() { return typeid(UpdateRequiredWindowPresenterTag); }

}  // namespace ClientApi::SystemWindows
