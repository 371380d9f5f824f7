#pragma once
// The backend clients: the serial request queue first, then one client per feature. Later
// features add their clients here in their order.

#include "engine/di/Container.hpp"

namespace Installers {

class ClientApiInstaller {
public:
    void InstallBindings(engine::di::Container& container);
};

}  // namespace Installers
