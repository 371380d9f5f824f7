/*
 * Registers factories for the provider and the two settings objects. Resolving a settings object
 * resolves the provider too and starts the first fetch, because construction runs Construct.
 */
#include "data/remote/RemoteConfigInstaller.hpp"

#include "data/remote/RemoteConfig.hpp"

namespace Installers {
namespace {

// A settings object constructed over the provider, which it keeps alive (it holds it by reference).
template <typename T>
std::shared_ptr<T> Over(std::shared_ptr<RemoteConfig::IRemoteConfigProvider> provider) {
    auto* config = new T();
    // The deleter's copy of the provider is released only after the settings object has been
    // deleted, so the pointer stored by Construct stays valid for the object's whole life.
    std::shared_ptr<T> owned(config, [provider](T* p) { delete p; });
    // Called once the object is owned, so an exception here still frees it.
    owned->Construct(*provider);
    return owned;
}

}  // namespace

void InstallRemoteConfig(engine::di::Container& container, std::filesystem::path file) {
    container.Bind<RemoteConfig::IRemoteConfigProvider>().FromFactory([file = std::move(file)](engine::di::Container&) {
        return std::make_shared<RemoteConfig::LocalRemoteConfigProvider>(file);
    });
    container.Bind<RemoteConfig::GameAdsRemoteConfig>().FromFactory([](engine::di::Container& c) {
        return Over<RemoteConfig::GameAdsRemoteConfig>(c.Resolve<RemoteConfig::IRemoteConfigProvider>());
    });
    container.Bind<RemoteConfig::RateUsRemoteConfig>().FromFactory([](engine::di::Container& c) {
        return Over<RemoteConfig::RateUsRemoteConfig>(c.Resolve<RemoteConfig::IRemoteConfigProvider>());
    });
}

}  // namespace Installers
