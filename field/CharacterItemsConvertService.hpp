#pragma once
// When the last stage of the active character's chain is discovered, the other items of that
// chain still playable on the field are of no further use: 200 ms later each of them (but one of
// the last stage) is removed and replaced by its record's conversion item, spawned from the same
// cell. An item whose record names no conversion item is left on the field. Until the character
// unlock handler calls it, it listens to the discovery of new designs itself.

#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class SignalBus;
}
namespace ConfigsData {
class CharactersConfig;
}
namespace Signals::Discoveries {
struct UnlockDiscoveryItemSignal;
}

namespace Game::Map {

class IItemsModelsCollection;
class IFieldConfiguration;
class IFieldDataProvider;

class ICharacterItemsConverterService {
public:
    virtual ~ICharacterItemsConverterService() = default;
    // Called with a design id just discovered; returns at once.
    virtual void ConvertCharacterItems(const std::string& designId) = 0;
};

class CharacterItemsConvertService final : public ICharacterItemsConverterService,
                                           public engine::di::IInitializable,
                                           public engine::di::IDisposable {
public:
    static constexpr double ConvertDelaySeconds = 0.2;

    CharacterItemsConvertService(IItemsModelsCollection& items, const IFieldDataProvider& field,
                                 const IFieldConfiguration& configs, engine::SignalBus& signalBus,
                                 std::function<std::string()> activeCharacterChain,
                                 std::function<std::shared_ptr<const ConfigsData::CharactersConfig>()> characters);

    void Initialize() override;
    void Dispose() override;
    void ConvertCharacterItems(const std::string& designId) override;
    const std::string& ActiveCharacterDesignId() const { return activeCharacterDesignId_; }

private:
    void OnDiscovered(const Signals::Discoveries::UnlockDiscoveryItemSignal& signal);
    engine::Task<void> ConvertLater(std::string designId);
    void Convert(const std::string& designId);

    IItemsModelsCollection& items_;
    const IFieldDataProvider& field_;
    const IFieldConfiguration& configs_;
    engine::SignalBus& signalBus_;
    std::function<std::string()> activeCharacterChain_;
    std::function<std::shared_ptr<const ConfigsData::CharactersConfig>()> characters_;
    std::string activeCharacterDesignId_;
    bool subscribed_ = false;
    engine::TaskScope scope_{"CharacterItemsConvertService"};
};

}  // namespace Game::Map
