/*
 * Binds two services in the container, each behind its interface and as a single instance.
 */
#include "app/localdata/LocalDataInstaller.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "app/localdata/LocalDataProvider.hpp"

#include <utility>

namespace Installers {

void BindGuidGenerator(engine::di::Container& container) {
    container.Bind<Core::Services::IGuidGenerator>().To<Core::Services::GuidGenerator>().AsSingle();
}

void BindLocalDataProvider(engine::di::Container& container, std::filesystem::path persistentDataPath) {
    container.Bind<Core::Data::IDataProvider>()
        .To<Core::Data::LocalDataProvider>()
        .FromFactory([path = std::move(persistentDataPath)](engine::di::Container&) {
            // The lambda owns the path it took by move and passes it on from there, so the
            // caller's path need not outlive the binding.
            return std::make_shared<Core::Data::LocalDataProvider>(path);
        })
        .AsSingle();
}

}  // namespace Installers
