/*
 * Names the presenters in this one source, so users of the header need only std::type_index, not
 * the UI headers.
 */
#include "backend/SystemWindowTypes.hpp"

#include "ui/windows/system/SystemWindowPresenters.hpp"

#include <typeinfo>

namespace ClientApi::SystemWindows {

std::type_index NetworkErrorWindow() { return typeid(UI::Windows::NetworkErrorWindowPresenter); }
std::type_index UpdateRequiredWindow() { return typeid(UI::Windows::UpdateRequiredWindowPresenter); }

}  // namespace ClientApi::SystemWindows
