#pragma once
// The handlers installer: CreateUserHandler, LocalLoadHandler and SaveHandler, single, in this
// order. Needs: UserProfileModel, ILocalizationService, IDataProvider, IMonoEvents, the signal
// bus, engine::FrameLoop (the save schedule's real time) and, when bound,
// Handlers::IAudioChannelSwitch (without it the local load switches no channel and says so).

#include "engine/di/Container.hpp"

namespace Installers {

void BindHandlers(engine::di::Container& container);

}  // namespace Installers
