#pragma once
// Bindings of the merge field, for the installers that own them.
//
// BindFieldConfiguration: IFieldConfiguration over the bound ConfigsData::ConfigurationProvider
// and, when bound, TitleData::TitleDataProvider (the title data's map).
//
// BindFieldData, for the user-profile installer (whole run), in this order: FieldDataModel,
// ItemsCollectionDataModel, ItemsModelsCollection, FieldDataWriter, FieldDataProvider,
// FieldSearchHelper, then the workers model and WorkerDataProvider. The writer and the search
// helper subscribe to InitialLoadingFinishedSignal when the container starts, the writer first.
// Needs: engine::SignalBus, Core::Services::ITimeProvider, IFieldConfiguration.
//
// BindMapFieldServices, for the map scene: MapModelConstructor (self), MergeService and
// MergeCalculationService (by their interfaces, in this order), the item generator's player
// context (IItemGenerationContext over the progression service and the characters' quest progress
// model, when bound) and ItemGeneratorService.
// Needs besides: Core::Services::IGuidGenerator.

#include "engine/di/Container.hpp"

#include <memory>

namespace Models {
class ICharactersQuestsProgressDataModel;
}

namespace Installers {

void BindFieldConfiguration(engine::di::Container& container);
void BindFieldData(engine::di::Container& container);
void BindMapFieldServices(engine::di::Container& container);

// The characters' quest progress of the bound player profile (none without a profile).
std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> CharactersProgressOf(engine::di::Container& container);

}  // namespace Installers
