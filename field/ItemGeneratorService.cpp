/*
 * Builds the list of design ids for one generation: the rules are filtered against the player's
 * level and active character, guaranteed entries go straight to the result, and weighted rolls
 * fill the rest up to the count. The random generator is held by reference, so seeding it here
 * also affects everyone else who draws from it. That is why a generation ends with a reseed.
 */
#include "field/ItemGeneratorService.hpp"

#include "app/time/ITimeProvider.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

#include <algorithm>

namespace Game::Map {

using ConfigsData::ItemGenerationParams;

int PlayerItemGenerationContext::Level() const { return level_ ? level_() : 1; }

std::string PlayerItemGenerationContext::ActiveCharacterProgressionId() const {
    return characters_ ? characters_->ActiveCharacterProgressionId().value_or(std::string{}) : std::string{};
}

int PlayerItemGenerationContext::ActiveCharacterSequenceIndex() const {
    return characters_ ? characters_->ActiveCharacterSequenceIndex() : 0;
}

ItemGeneratorService::ItemGeneratorService(const IFieldConfiguration& configs, const IItemGenerationContext& context,
                                           const Core::Services::ITimeProvider* timeProvider, engine::Random* random)
    : configs_(configs), context_(context), timeProvider_(timeProvider), random_(random ? *random : engine::Random::Shared()) {}

// Plain entries must pass the unlock level. Character entries skip that check and take their id
// from the active character's chain, keeping the probability and guaranteed flag of the rule.
std::vector<ItemGenerationParams> ItemGeneratorService::GetGenerationParams(
    const ConfigsData::ItemsGenerationRules& rules) const {
    std::vector<ItemGenerationParams> entries;
    const int level = context_.Level();
    for (const auto& entry : rules.GenerationParams)
        if (configs_.GetUnlockLevel(entry.Id) <= level) entries.push_back(entry);

    if (rules.CharacterGenerationParams.empty()) return entries;
    const ConfigsData::ItemTypesData* chain = configs_.GetItemTypesData(context_.ActiveCharacterProgressionId());
    for (const auto& entry : rules.CharacterGenerationParams) {
        // The entry's index is capped by the active character's position and never falls below 0:
        // entry 4 with the character at 2 reads stage 2, entry 1 reads stage 1.
        const int index = std::max(std::min(entry.SequenceIndex, context_.ActiveCharacterSequenceIndex()), 0);
        if (chain == nullptr) {
            engine::log::Error("No DesignID for Character Item in {} with SequenceIndex {}", "ItemsGenerationRules", index);
            continue;
        }
        // An index beyond the chain names no design: skipped like an empty id.
        if (static_cast<std::size_t>(index) >= chain->ItemIds.size()) continue;
        const std::string& id = chain->ItemIds[static_cast<std::size_t>(index)];
        if (id.empty()) continue;
        entries.emplace_back(id, entry.Probability, entry.Guaranteed);
    }
    return entries;
}

// With weights 10, 30 and 60, a roll of 35 passes the first entry (10) and stops at the second
// (40). Weights need not add up to 100, since the caller rolls up to their sum.
std::string ItemGeneratorService::PickByRoll(const std::vector<ItemGenerationParams>& entries, float roll) {
    float running = 0.0f;
    for (const auto& entry : entries) {
        running += static_cast<float>(entry.Probability);
        if (running >= roll) return entry.Id;
    }
    return {};
}

std::string ItemGeneratorService::GenerateItem(const std::vector<ItemGenerationParams>& entries) {
    if (entries.empty()) return {};
    float total = 0.0f;
    for (const auto& entry : entries) total += static_cast<float>(entry.Probability);
    return PickByRoll(entries, random_.Range(0.0f, total));
}

std::vector<std::string> ItemGeneratorService::GenerateItemsIds(const ConfigsData::ItemsGenerationRules& rules, int count,
                                                                int generationSeed) {
    std::vector<ItemGenerationParams> entries = GetGenerationParams(rules);
    std::vector<std::string> result;
    for (const auto& entry : entries)
        if (entry.Guaranteed) result.push_back(entry.Id);
    // Guaranteed entries leave the pool, so their weight no longer influences the draws.
    std::erase_if(entries, [](const ItemGenerationParams& entry) { return entry.Guaranteed; });

    if (generationSeed != NoSeed) random_.InitState(generationSeed);
    // A count of 5 with 2 guaranteed ids leaves 3 draws. When the guaranteed ids exceed the count,
    // the result is negative, the loop does not run and all of them stay.
    const int draws = count - static_cast<int>(result.size());
    for (int i = 0; i < draws; ++i) result.push_back(GenerateItem(entries));
    Reseed();
    return result;
}

void ItemGeneratorService::Reseed() {
    const std::int64_t ticks = timeProvider_ != nullptr ? timeProvider_->CurrentTime().Ticks() : 0;
    // The clock's low 32 bits, mixed with the generator's own next output so that two reseeds
    // at the same instant still differ.
    const auto time = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks));
    // The generator's next output is read before InitState replaces the state it comes from.
    random_.InitState(static_cast<std::int32_t>(time ^ random_.NextUInt()));
}

}  // namespace Game::Map
