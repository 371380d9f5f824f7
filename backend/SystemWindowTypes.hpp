#pragma once
// The system windows that the request queue asks for, by presenter type (the UI's system-window
// presenters; SystemWindowTypes.cpp names them).

#include <typeindex>

namespace ClientApi::SystemWindows {

// The network-error window (a fatal backend failure or an expired session).
std::type_index NetworkErrorWindow();
// The update-required window (an application version the backend no longer accepts).
std::type_index UpdateRequiredWindow();

}  // namespace ClientApi::SystemWindows
