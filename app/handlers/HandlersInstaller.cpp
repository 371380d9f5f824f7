/*
 * Registers factories that build the three handlers from whatever the container resolves. The
 * handlers store plain references to these objects, so the objects must live at least as long as
 * the handlers do.
 */
#include "app/handlers/HandlersInstaller.hpp"

#include "app/handlers/ProfileHandlers.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"

namespace Installers {

using engine::di::Container;

namespace {

// Stands in when no audio switch is bound, because LocalLoadHandler takes a reference and cannot
// go without one.
class NoAudioChannels final : public Handlers::IAudioChannelSwitch {
public:
    void SetEnable(Handlers::ChannelType, bool) override {}
};

}  // namespace

void BindHandlers(Container& container) {
    container.Bind<Handlers::CreateUserHandler>().FromFactory([](Container& c) {
        return std::make_shared<Handlers::CreateUserHandler>(*c.Resolve<Models::UserProfileModel>(),
                                                             *c.Resolve<Services::Localization::ILocalizationService>());
    });
    container.Bind<Handlers::LocalLoadHandler>().FromFactory([](Container& c) {
        std::shared_ptr<Handlers::IAudioChannelSwitch> audio = c.TryResolve<Handlers::IAudioChannelSwitch>();
        if (!audio) {
            engine::log::Warning("LocalLoadHandler: no audio channels bound; the audio settings switch nothing");
            audio = std::make_shared<NoAudioChannels>();
        }
        // The handler refers to the switch without owning it, so the two are kept together.
        // `audio` is declared first and is therefore destroyed after the handler that uses it.
        struct Holder {
            std::shared_ptr<Handlers::IAudioChannelSwitch> audio;
            Handlers::LocalLoadHandler handler;
        };
        auto holder = std::make_shared<Holder>(Holder{
            audio, Handlers::LocalLoadHandler(*c.Resolve<Core::Data::IDataProvider>(),
                                              *c.Resolve<Services::Localization::ILocalizationService>(),
                                              *c.Resolve<Models::UserProfileModel>(), *audio)});
        // Points at the handler but shares ownership of the whole holder, so the switch lives as
        // long as anyone keeps the handler.
        return std::shared_ptr<Handlers::LocalLoadHandler>(holder, &holder->handler);
    });
    container.BindInterfacesAndSelfTo<Handlers::SaveHandler>().FromFactory([](Container& c) {
        // The clock lambda keeps this raw pointer, so the frame loop must outlive the save
        // handler.
        engine::FrameLoop* loop = c.Resolve<engine::FrameLoop>().get();
        return std::make_shared<Handlers::SaveHandler>(
            *c.Resolve<Core::IMonoEvents>(), *c.Resolve<engine::SignalBus>(), *c.Resolve<Core::Data::IDataProvider>(),
            *c.Resolve<Models::UserProfileModel>(), [loop] { return loop->Time().unscaledTime; });
    });
}

}  // namespace Installers
