/*
 * Registers in the container how the field's models, services and player context are built. The
 * factories resolve what a constructor needs and, apart from the player context, hand over
 * references or raw pointers instead of shared ownership, so those objects have to be kept alive
 * elsewhere. Some factories ask for types bound further down, which means that they may not run
 * until the bindings are complete. The map services build on the field data bindings, and those on
 * the field configuration.
 */
#include "field/FieldInstaller.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/FieldSearchHelper.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapModelConstructor.hpp"
#include "field/MergeCalculationService.hpp"
#include "field/MergeService.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "data/profile/WorkersDataModel.hpp"

namespace Installers {

using engine::di::Container;
using namespace Game::Map;

void BindFieldConfiguration(Container& container) {
    container.Bind<IFieldConfiguration>().To<FieldConfiguration>().FromFactory([](Container& c) {
        // Title data is optional: when TryResolve comes back null, the constructor receives a null
        // pointer. The configuration provider is dereferenced at once, so it has to be bound.
        auto titleData = c.TryResolve<TitleData::TitleDataProvider>();
        return std::make_shared<FieldConfiguration>(*c.Resolve<ConfigsData::ConfigurationProvider>(), titleData.get());
    });
}

void BindFieldData(Container& container) {
    container.Bind<FieldDataModel>();
    container.BindInterfacesAndSelfTo<Models::ItemsCollectionDataModel, Models::IItemsCollectionDataModel>();
    container.BindInterfacesTo<ItemsModelsCollection, IItemsModelsCollection>().FromFactory([](Container& c) {
        return std::make_shared<ItemsModelsCollection>(*c.Resolve<Models::IItemsCollectionDataModel>(),
                                                       *c.Resolve<IFieldConfiguration>(), *c.Resolve<engine::SignalBus>());
    });
    container.BindInterfacesTo<FieldDataWriter, IFieldDataWriter>().FromFactory([](Container& c) {
        // IFieldSearchHelper is bound below, but its factory needs only FieldDataModel and the
        // signal bus, so the chain ends there. Making the helper depend on the writer would close
        // a circle.
        return std::make_shared<FieldDataWriter>(*c.Resolve<FieldDataModel>(), *c.Resolve<IFieldSearchHelper>(),
                                                 *c.Resolve<IItemsModelsCollection>(), *c.Resolve<IFieldConfiguration>(),
                                                 *c.Resolve<engine::SignalBus>());
    });
    container.BindInterfacesTo<FieldDataProvider, IFieldDataProvider>().FromFactory([](Container& c) {
        // The provider asks for IWorkerDataProvider, whose factory takes the items collection
        // model directly and not IFieldDataProvider; that keeps the two from needing each other.
        return std::make_shared<FieldDataProvider>(*c.Resolve<FieldDataModel>(), *c.Resolve<IItemsModelsCollection>(),
                                                   *c.Resolve<IFieldSearchHelper>(),
                                                   *c.Resolve<Game::Workers::IWorkerDataProvider>(),
                                                   *c.Resolve<IFieldConfiguration>());
    });
    container.BindInterfacesTo<FieldSearchHelper, IFieldSearchHelper>().FromFactory([](Container& c) {
        return std::make_shared<FieldSearchHelper>(*c.Resolve<FieldDataModel>(), *c.Resolve<engine::SignalBus>());
    });
    container.BindInterfacesAndSelfTo<Models::Workers::WorkersDataModel, Models::Workers::IWorkersModel>();
    container.BindInterfacesTo<Game::Workers::WorkerDataProvider, Game::Workers::IWorkerDataProvider>().FromFactory(
        [](Container& c) {
            return std::make_shared<Game::Workers::WorkerDataProvider>(
                *c.Resolve<Models::Workers::IWorkersModel>(), *c.Resolve<Core::Services::ITimeProvider>(),
                *c.Resolve<Models::IItemsCollectionDataModel>(), *c.Resolve<IFieldConfiguration>());
        });
}

std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> CharactersProgressOf(Container& container) {
    // The model is a member of the player's profile, kept alive by it.
    std::shared_ptr<Models::UserProfileModel> profile = container.TryResolve<Models::UserProfileModel>();
    if (!profile) return nullptr;
    // The aliasing constructor points at the member but shares ownership of the whole profile, so
    // holding the result keeps the profile alive. A separate shared_ptr made from the member's
    // address would try to delete it on its own.
    return std::shared_ptr<const Models::ICharactersQuestsProgressDataModel>(profile,
                                                                             &profile->CharactersQuestsProgressDataModel);
}

void BindMapFieldServices(Container& container) {
    container.Bind<MapModelConstructor>().FromFactory([](Container& c) {
        // The time provider and the bus go in as raw pointers. The temporary shared_ptr from
        // Resolve is gone after this statement, so another owner has to keep both objects.
        return std::make_shared<MapModelConstructor>(*c.Resolve<IFieldConfiguration>(),
                                                     c.Resolve<Core::Services::ITimeProvider>().get(),
                                                     *c.Resolve<Core::Services::IGuidGenerator>(),
                                                     c.Resolve<engine::SignalBus>().get());
    });
    container.BindInterfacesTo<Merge::MergeService, Merge::IMergeService>().FromFactory([](Container& c) {
        // The dependency goes one way: the calculation service, bound next, reads the field model,
        // the search helper, the items and the workers, but not the merge service.
        return std::make_shared<Merge::MergeService>(*c.Resolve<Merge::IMergeCalculationService>(),
                                                     *c.Resolve<IFieldDataProvider>(), *c.Resolve<IItemsModelsCollection>(),
                                                     *c.Resolve<IFieldConfiguration>(), *c.Resolve<engine::SignalBus>());
    });
    container.BindInterfacesTo<Merge::MergeCalculationService, Merge::IMergeCalculationService>().FromFactory(
        [](Container& c) {
            return std::make_shared<Merge::MergeCalculationService>(
                *c.Resolve<FieldDataModel>(), *c.Resolve<IFieldSearchHelper>(), *c.Resolve<IItemsModelsCollection>(),
                *c.Resolve<Game::Workers::IWorkerDataProvider>());
        });
    // What the generator reads of the player: the level and the characters' quest progress.
    container.Bind<IItemGenerationContext>().FromFactory([](Container& c) {
        std::shared_ptr<Services::Progression::IUserProgressionService> progress =
            c.TryResolve<Services::Progression::IUserProgressionService>();
        // The lambda captures the service by value, so it keeps the service alive and reads the
        // level anew on each call; without a service the level is 1. The quest progress is looked
        // up once, when the factory runs, so a profile bound later would not be seen.
        return std::make_shared<PlayerItemGenerationContext>([progress] { return progress ? progress->Level() : 1; },
                                                             CharactersProgressOf(c));
    });
    container.BindInterfacesTo<ItemGeneratorService, IItemGeneratorService>().FromFactory([](Container& c) {
        return std::make_shared<ItemGeneratorService>(*c.Resolve<IFieldConfiguration>(), *c.Resolve<IItemGenerationContext>(),
                                                      c.Resolve<Core::Services::ITimeProvider>().get());
    });
}

}  // namespace Installers
