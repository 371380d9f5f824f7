#pragma once
// What a generating item releases (buildings, chests, obstacle and mine states, house stages,
// fireflies), and the per-item unlock levels of "ItemsGenerationConfiguration.json".

#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"

#include <string>
#include <vector>

namespace ConfigsData {

class ItemGenerationParams {
public:
    ItemGenerationParams() = default;
    ItemGenerationParams(std::string id, int probability, bool guaranteed)
        : Id(std::move(id)), Probability(probability), Guaranteed(guaranteed) {}

    std::string Id;
    int Probability = 0;
    bool Guaranteed = false;

    void Describe(Data::Json::JsonReader& r);
};

class CharacterItemGenerationParams {
public:
    int SequenceIndex = 0;
    int Probability = 0;
    bool Guaranteed = false;

    void Describe(Data::Json::JsonReader& r);
};

class ItemsGenerationRules {
public:
    int Count = 0;
    int TimeToGenerate = 0;
    std::vector<ItemGenerationParams> GenerationParams;
    std::vector<CharacterItemGenerationParams> CharacterGenerationParams;

    // True when some entry of GenerationParams has exactly this id (character entries are not
    // consulted).
    bool CanGenerateItem(std::string_view designId) const;

    // Both lists are required; entries with a negative probability are logged and dropped.
    void Describe(Data::Json::JsonReader& r);
};

class ItemGenerationConfiguration : public BaseConfig {
public:
    class ItemGenerationRule {
    public:
        std::string Id;
        int UnlockLevel = 0;
        void Describe(Data::Json::JsonReader& r);
    };

    std::vector<ItemGenerationRule> ItemsGenerationRules;

    // The unlock level of the rule with this id; 0 when there is none.
    int GetUnlockLevel(std::string_view itemId) const;

    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

}  // namespace ConfigsData
