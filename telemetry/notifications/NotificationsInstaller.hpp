#pragma once
// Binds the local notifications of the whole run: the notification centre stand-in (recording
// under "<data>/Notifications"), the settings read from
// "<assets>/LocalNotifications/LocalNotificationsSettings.json" (the built-in defaults, with an
// error, when it is missing or malformed), the manager, the energy condition and the translator.

#include "engine/di/Container.hpp"

#include <filesystem>

namespace Installers {

void InstallNotifications(engine::di::Container& container, const std::filesystem::path& dataDir,
                          const std::filesystem::path& assetsDir, bool desktopDisplay);

}  // namespace Installers
