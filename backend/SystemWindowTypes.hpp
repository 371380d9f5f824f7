#pragma once
// The system windows that the request queue asks for, by presenter type. The presenters belong
// to the UI's system windows; until those exist, these return stand-in tag types, and the
// definitions in SystemWindowTypes.cpp are the one place to point at the real presenters.

#include <typeindex>

namespace ClientApi::SystemWindows {

// The network-error window (a fatal backend failure or an expired session).
std::type_index NetworkErrorWindow();
// The update-required window (an application version the backend no longer accepts).
std::type_index UpdateRequiredWindow();

}  // namespace ClientApi::SystemWindows
