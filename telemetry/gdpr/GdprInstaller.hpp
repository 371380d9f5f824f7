#pragma once
// Binds the consent module in the splash scene: the controller over the device preferences and
// the backend's region lookup, handed to the consent window; its sharing announcements set the
// analytics consent, and the window's showing fires GdprWindowShowSignal.

#include "engine/di/Container.hpp"

namespace Handlers::Gdpr {
class GdprWindowView;
}

namespace Installers {

void InstallConsent(engine::di::Container& sceneContainer, Handlers::Gdpr::GdprWindowView& view);

}  // namespace Installers
