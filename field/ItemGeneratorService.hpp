#pragma once
// Turns a generation rules record into the design ids a generator hands out: the guaranteed ids
// first, then weighted draws among the entries the player's level unlocks (character entries
// stand for the active character's chain stage). A seed other than -1 makes the list
// reproducible; every call reseeds the shared generator from the clock before returning, so that
// later unseeded draws do not repeat.

#include "data/config/ItemsGenerationRules.hpp"
#include "field/FieldConfiguration.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Core::Services {
class ITimeProvider;
}
namespace engine {
class Random;
}
namespace Models {
class ICharactersQuestsProgressDataModel;
}

namespace Game::Map {

// What the generator reads of the player: the level and the active character of the character
// quests (chain id and position in it).
class IItemGenerationContext {
public:
    virtual ~IItemGenerationContext() = default;
    virtual int Level() const = 0;
    virtual std::string ActiveCharacterProgressionId() const = 0;
    virtual int ActiveCharacterSequenceIndex() const = 0;
};

// The player's context as the game keeps it: the level from the progression service and the
// active character chain and its step from the characters' quest progress model, read at each
// call (both may be null: level 1, no character).
class PlayerItemGenerationContext final : public IItemGenerationContext {
public:
    PlayerItemGenerationContext(std::function<int()> level,
                                std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> characters)
        : level_(std::move(level)), characters_(std::move(characters)) {}
    int Level() const override;
    std::string ActiveCharacterProgressionId() const override;
    int ActiveCharacterSequenceIndex() const override;

private:
    std::function<int()> level_;
    std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> characters_;
};

class IItemGeneratorService {
public:
    virtual ~IItemGeneratorService() = default;
    // Design ids in the order to hand them out; an empty id where a draw found nothing.
    virtual std::vector<std::string> GenerateItemsIds(const ConfigsData::ItemsGenerationRules& itemsGenerationRules,
                                                      int count, int generationSeed) = 0;
    // The entries available now.
    virtual std::vector<ConfigsData::ItemGenerationParams> GetGenerationParams(
        const ConfigsData::ItemsGenerationRules& itemsGenerationRules) const = 0;
};

class ItemGeneratorService final : public IItemGeneratorService {
public:
    static constexpr int NoSeed = -1;

    // `random` defaults to the shared generator; `timeProvider` (may be null) gives the reseed time.
    ItemGeneratorService(const IFieldConfiguration& configs, const IItemGenerationContext& context,
                         const Core::Services::ITimeProvider* timeProvider, engine::Random* random = nullptr);

    std::vector<std::string> GenerateItemsIds(const ConfigsData::ItemsGenerationRules& itemsGenerationRules, int count,
                                              int generationSeed) override;
    std::vector<ConfigsData::ItemGenerationParams> GetGenerationParams(
        const ConfigsData::ItemsGenerationRules& itemsGenerationRules) const override;

    // The entry that a roll in [0, total] picks: the first whose running weight reaches it; empty
    // when none does.
    static std::string PickByRoll(const std::vector<ConfigsData::ItemGenerationParams>& entries, float roll);

private:
    std::string GenerateItem(const std::vector<ConfigsData::ItemGenerationParams>& entries);
    void Reseed();

    const IFieldConfiguration& configs_;
    const IItemGenerationContext& context_;
    const Core::Services::ITimeProvider* timeProvider_;
    engine::Random& random_;
};

}  // namespace Game::Map
