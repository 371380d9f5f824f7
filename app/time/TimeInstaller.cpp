/*
 * Binds the time services, each with a factory that resolves what it needs. The frame loop drives
 * the server clock, the clock is handed to the timer service, and that service to the timer
 * factory; the formatter stands apart and takes localization and the signal bus.
 */
#include "app/time/TimeInstaller.hpp"

#include "app/localization/LocalizationService.hpp"
#include "app/time/ServerTimeProvider.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "app/time/TimerFactory.hpp"
#include "app/time/TimerService.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Installers {

void InstallTime(engine::di::Container& container) {
    using engine::di::Container;
    container.BindInterfacesAndSelfTo<Core::Services::ServerTimeProvider, Core::Services::ITimeProvider>()
        .FromFactory([](Container& c) {
            std::shared_ptr<engine::FrameLoop> loop = c.Resolve<engine::FrameLoop>();
            // The lambda captures the shared pointer by value, so the frame loop stays alive as
            // long as the provider can ask for the time.
            return std::make_shared<Core::Services::ServerTimeProvider>(
                [loop] { return loop->Time().unscaledTime; });
        })
        .AsSingle();
    // The unit suffixes come from the localization, bound later in the same container.
    container.BindInterfacesAndSelfTo<Core::Services::TimeFormatterService, Core::Services::ITimeFormatterService>()
        .FromFactory([](Container& c) {
            // The formatter keeps the bus as a plain reference and unsubscribes from it on
            // disposal, so the bus must outlive it.
            return std::make_shared<Core::Services::TimeFormatterService>(
                c.Resolve<::Services::Localization::ILocalizationService>(), *c.Resolve<engine::SignalBus>());
        })
        .AsSingle();
    container.BindInterfacesTo<Timers::TimerService, Timers::ITimerService>()
        .FromFactory([](Container& c) {
            return std::make_shared<Timers::TimerService>(c.Resolve<Core::Services::ITimeProvider>());
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<Timers::TimerFactory>()
        .FromFactory([](Container& c) {
            return std::make_shared<Timers::TimerFactory>(c.Resolve<Timers::ITimerService>());
        })
        .AsSingle();
}

}  // namespace Installers
