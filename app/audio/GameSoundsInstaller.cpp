/*
 * Registers factories for the sound handler, the vibration service and the vibration handler; the
 * last one resolves the IVibrationService that the second one provides.
 */
#include "app/audio/GameSoundsInstaller.hpp"

#include "app/audio/AudioHandler.hpp"
#include "app/audio/VibrationService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"

namespace Installers {

void InstallGameSounds(engine::di::Container& container, std::vector<std::type_index> congratulationWindows) {
    using engine::di::Container;
    using Services::Vibration::IVibrationService;
    using Services::Vibration::VibrationHandler;
    using Services::Vibration::VibrationService;

    container.BindInterfacesAndSelfTo<Services::Audio::AudioHandler>().FromFactory([congratulationWindows](Container& c) {
        return std::make_shared<Services::Audio::AudioHandler>(*c.Resolve<engine::SignalBus>(),
                                                              *c.Resolve<Torvane::Audio::IAudioManager>(),
                                                              congratulationWindows, engine::Random::Shared());
    });
    container.BindInterfacesTo<VibrationService, IVibrationService>().FromFactory([](Container& c) {
        std::shared_ptr<platform::haptics::IHaptics> haptics = c.TryResolve<platform::haptics::IHaptics>();
        if (!haptics) haptics = std::make_shared<platform::haptics::DesktopHaptics>();
        struct Holder {
            std::shared_ptr<platform::haptics::IHaptics> haptics;
            VibrationService service;
        };
        auto profile = c.Resolve<Models::UserProfileModel>();
        // VibrationService keeps only references, so the Holder ties the haptics object to it: the
        // returned pointer aliases the service but shares ownership of the whole Holder. Copying
        // the Holder's parts is harmless to the reference, as the haptics object itself stays on
        // the heap. The profile is not held here and has to outlive the service.
        auto holder = std::make_shared<Holder>(Holder{haptics, VibrationService(profile->VibrationDataModel, *haptics)});
        return std::shared_ptr<VibrationService>(holder, &holder->service);
    });
    container.BindInterfacesTo<VibrationHandler>().FromFactory([](Container& c) {
        // The clock lambda keeps this raw pointer, so the frame loop has to outlive the handler.
        engine::FrameLoop* loop = c.Resolve<engine::FrameLoop>().get();
        return std::make_shared<VibrationHandler>(*c.Resolve<engine::SignalBus>(), *c.Resolve<IVibrationService>(),
                                                  [loop] { return loop->Time().unscaledTime; });
    });
}

}  // namespace Installers
