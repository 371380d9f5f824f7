/*
 * Fills generation rules and unlock levels from JSON and answers two questions about them by id. A
 * rules record takes in both of its entry lists and then drops the entries with a negative
 * probability. The unlock configuration works in two stages: Describe fills the list, then
 * OnInitialize builds the id index over it, which GetUnlockLevel uses for its search.
 */
#include "data/config/ItemsGenerationRules.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace ConfigsData {

namespace {

template <typename List>
void DropNegativeProbabilities(List& list, const Data::Json::JsonReader& r, std::string_view member) {
    // Logging comes before the erase so that the index in the message is the entry's position in
    // the list as read. With probabilities 10, -5, 20 the message names [1], and 10 and 20 stay in
    // their order. Zero is kept.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Probability < 0)
            engine::log::Error("Configs: {}.{}[{}]: negative Probability {} dropped", r.Path(), member, i,
                               list[i].Probability);
    std::erase_if(list, [](const auto& entry) { return entry.Probability < 0; });
}

}  // namespace

void ItemGenerationParams::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("Probability", Probability);
    r.Member("Guaranteed", Guaranteed);
}

void CharacterItemGenerationParams::Describe(Data::Json::JsonReader& r) {
    r.Member("SequenceIndex", SequenceIndex);
    r.Member("Probability", Probability);
    r.Member("Guaranteed", Guaranteed);
}

bool ItemsGenerationRules::CanGenerateItem(std::string_view designId) const {
    return std::any_of(GenerationParams.begin(), GenerationParams.end(),
                       [&](const ItemGenerationParams& p) { return p.Id == designId; });
}

void ItemsGenerationRules::Describe(Data::Json::JsonReader& r) {
    r.Member("Count", Count);
    r.Member("TimeToGenerate", TimeToGenerate);
    r.Required("GenerationParams", GenerationParams);
    r.Required("CharacterGenerationParams", CharacterGenerationParams);
    // The lists must be filled before this step, since it edits them in place.
    DropNegativeProbabilities(GenerationParams, r, "GenerationParams");
    DropNegativeProbabilities(CharacterGenerationParams, r, "CharacterGenerationParams");
}

void ItemGenerationConfiguration::ItemGenerationRule::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("UnlockLevel", UnlockLevel);
}

void ItemGenerationConfiguration::Describe(Data::Json::JsonReader& r) {
    r.Required("ItemsGenerationRules", ItemsGenerationRules);
}

void ItemGenerationConfiguration::OnInitialize() {
    index_.Build(ItemsGenerationRules, [](const ItemGenerationRule& rule) -> const std::string& { return rule.Id; });
}

// A result of 0 can also come from a rule whose own UnlockLevel is 0, so it doesn't prove that the
// rule is absent.
int ItemGenerationConfiguration::GetUnlockLevel(std::string_view itemId) const {
    const auto* rule = LookUp(ItemsGenerationRules, index_, itemId,
                              [](const ItemGenerationRule& r) -> const std::string& { return r.Id; });
    return rule ? rule->UnlockLevel : 0;
}

}  // namespace ConfigsData
