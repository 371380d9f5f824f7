#pragma once
// Classification of design ids by item family (from the title data's families, then the local
// collectables, special workers and mirror boosters) and the discoveries book's category keys.

#include "data/ItemType.hpp"

#include <optional>
#include <string_view>

namespace ConfigsData {
class ConfigurationProvider;
}
namespace TitleData {
class TitleDataProvider;
}

namespace Models::Extensions {

class ItemExtensions {
public:
    // The family of an id; none (with an error line) when no family holds it, house ids among
    // them. Title-data families match only once title data has arrived.
    static std::optional<Models::Locations::ItemType> GetType(std::string_view itemId,
                                                              const ConfigsData::ConfigurationProvider& configs,
                                                              const TitleData::TitleDataProvider& titleData);
    // "TITLE_DISCOVERIES_BUILDING" ... for the values 0 to 7; empty for any other value.
    static std::string_view GetLocalizationKey(Models::Locations::ItemType type);
};

}  // namespace Models::Extensions
