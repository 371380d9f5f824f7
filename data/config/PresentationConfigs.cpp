/*
 * Reads the presentation settings from JSON and serves lookups on them. Describe copies the JSON
 * members into the public fields; where a class has an id index, OnInitialize then builds it from
 * the filled lists, and the getters by id search through it. The other lookups walk their list in
 * file order and stop at the first match, so they depend on the read alone. Several getters return
 * pointers into the configuration's own records, which stay valid while those lists are left
 * unchanged.
 */
#include "data/config/PresentationConfigs.hpp"

#include "engine/core/Ascii.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>

namespace ConfigsData {

namespace {

// Returns a reference to the record's own Id, and serves both the index build and the lookups, so
// the two can't disagree about the key.
const std::string& IdOfResource(const GraphicResourceData& d) { return d.Id; }

}  // namespace

void GraphicResourceData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("Path", Path);
    r.Member("AtlasName", AtlasName);
}

void GraphicResourceConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("ItemsIcons", ItemsIcons);
    r.Required("CharactersPortraits", CharactersPortraits);
    r.Required("CharactersHeadIcons", CharactersHeadIcons);
    r.Required("CharactersDialogIcons", CharactersDialogIcons);
    r.Required("RewardsIcons", RewardsIcons);
    r.Required("StoryQuestsIcons", StoryQuestsIcons);
    r.Required("UISprites", UISprites);
    r.Required("ShopIcons", ShopIcons);
    r.Required("DailyTasksIcons", DailyTasksIcons);
    r.Required("HousesSprites", HousesSprites);
}

void GraphicResourceConfig::OnInitialize() {
    // The pairs hold pointers, so although each pair is copied into the loop variables, Build
    // still works on the real members. CharactersHeadIcons, UISprites and HousesSprites are left
    // out because no getter here looks them up by id; GetSpriteAtlasName searches them by path. A
    // new getter by id needs its list and index paired here.
    for (auto [list, index] : {std::pair{&ItemsIcons, &items_}, std::pair{&CharactersPortraits, &portraits_},
                               std::pair{&CharactersDialogIcons, &dialogIcons_}, std::pair{&RewardsIcons, &rewards_},
                               std::pair{&StoryQuestsIcons, &storyQuests_}, std::pair{&ShopIcons, &shop_},
                               std::pair{&DailyTasksIcons, &dailyTasks_}})
        index->Build(*list, IdOfResource);
}

// The list and the index must belong together: an index built from another list would answer for
// the wrong records. Null means that no record was found, while a record with an empty Path gives
// a non-null pointer to an empty string.
const std::string* GraphicResourceConfig::PathIn(const std::vector<GraphicResourceData>& list, IdIndex& index,
                                                 std::string_view id) const {
    const auto* record = LookUp(list, index, id, IdOfResource);
    return record ? &record->Path : nullptr;
}

const std::string* GraphicResourceConfig::GetItemIconPath(std::string_view id) const { return PathIn(ItemsIcons, items_, id); }
const std::string* GraphicResourceConfig::GetCharacterPortraitsPath(std::string_view id) const {
    return PathIn(CharactersPortraits, portraits_, id);
}
const std::string* GraphicResourceConfig::GetCharacterDialogueIconPath(std::string_view id) const {
    return PathIn(CharactersDialogIcons, dialogIcons_, id);
}
const std::string* GraphicResourceConfig::GetRewardIconPath(std::string_view id) const {
    return PathIn(RewardsIcons, rewards_, id);
}
const std::string* GraphicResourceConfig::GetStoryQuestIconPath(std::string_view id) const {
    return PathIn(StoryQuestsIcons, storyQuests_, id);
}
const std::string* GraphicResourceConfig::GetShopIconPath(std::string_view id) const { return PathIn(ShopIcons, shop_, id); }
const std::string* GraphicResourceConfig::GetDailyTaskIconPath(std::string_view id) const {
    return PathIn(DailyTasksIcons, dailyTasks_, id);
}

// Searches by asset path, not by id, so the id indexes are of no use and the lists are walked
// record by record. A path that is not found costs a pass over all ten lists. The order matters
// when two lists share a path: if a reward and a head icon both have it but differ in AtlasName,
// the reward's atlas is returned.
const std::string* GraphicResourceConfig::GetSpriteAtlasName(std::string_view spriteAssetPath) const {
    // Head icons come after rewards, not in file order.
    for (const auto* list : {&ItemsIcons, &CharactersPortraits, &CharactersDialogIcons, &RewardsIcons,
                             &CharactersHeadIcons, &StoryQuestsIcons, &UISprites, &ShopIcons, &DailyTasksIcons,
                             &HousesSprites})
        for (const GraphicResourceData& record : *list)
            if (record.Path == spriteAssetPath) return &record.AtlasName;
    engine::log::Error("GraphicResourceConfig:: GetSpriteAtlasName():: Error. Atlas name for sprite with name {} not found!",
                       spriteAssetPath);
    return nullptr;
}

void DialogWindowPrefabsData::CharacterEmotionData::Describe(Data::Json::JsonReader& r) {
    r.Member("Emotion", Emotion);
    r.Member("Path", Path);
}
void DialogWindowPrefabsData::Describe(Data::Json::JsonReader& r) {
    r.Member("CharacterId", CharacterId);
    r.Member("CharacterRibbonPath", CharacterRibbonPath);
    r.Member("CharacterEmotions", CharacterEmotions);
}
void DiscoveriesWindowPrefabsData::Describe(Data::Json::JsonReader& r) {
    r.Member("CharacterId", CharacterId);
    r.Member("CharacterPhotoPath", CharacterPhotoPath);
    r.Member("CharacterActiveIconPath", CharacterActiveIconPath);
    r.Member("CharacterInactiveIconPath", CharacterInactiveIconPath);
}
void FlyItemPrefabsData::Describe(Data::Json::JsonReader& r) {
    r.Member("FlyItemType", FlyItemType);
    r.Member("FlyItemIconPath", FlyItemIconPath);
}
// Inside this class the three names mean the vectors, not the record types of the same name, which
// is why the declarations need the full ::ConfigsData:: qualification.
void UIPrefabsConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("DialogWindowPrefabsData", DialogWindowPrefabsData);
    r.Member("DiscoveriesWindowPrefabsData", DiscoveriesWindowPrefabsData);
    r.Member("FlyItemPrefabsData", FlyItemPrefabsData);
}

void AtlasesConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("PreloadedAtlases", PreloadedAtlases);
    r.Member("LoadedAtlases", LoadedAtlases);
    r.Member("AtlasPath", AtlasPath);
}

void ItemTypesData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("Name", Name);
    r.Member("ItemIds", ItemIds);
}

// The id selector here has to pick the same field as the one in OnInitialize, or the index would
// be searched by a different key than it was built with.
const ItemTypesData* ItemTypesConfig::GetItemTypesData(std::string_view id) const {
    return LookUp(ItemTypes, index_, id, [](const ItemTypesData& t) -> const std::string& { return t.Id; });
}

// Finds the chain that contains an item. Given the chains A{1,2}, B{3}, A{4}, the first A leads to
// the last A record, so item 4 is found there before B is looked at, item 3 is found in B, and
// items 1 and 2 give null because the replaced record isn't searched.
const ItemTypesData* ItemTypesConfig::GetObjectProgression(std::string_view objectDesignModelId) const {
    // In the map's order: file order of first appearance, holding the last record of each id.
    std::vector<std::string_view> seen;
    // The views in seen point at the Id strings of ItemTypes, which this const method leaves
    // alone, so they stay valid for the whole loop.
    for (const ItemTypesData& chain : ItemTypes) {
        // A repeated id was already resolved to its final record at its first appearance, so
        // searching it again could not find anything new.
        if (std::find(seen.begin(), seen.end(), chain.Id) != seen.end()) continue;
        seen.push_back(chain.Id);
        const ItemTypesData* current = GetItemTypesData(chain.Id);
        if (current == nullptr) continue;
        if (std::find(current->ItemIds.begin(), current->ItemIds.end(), objectDesignModelId) != current->ItemIds.end())
            return current;
    }
    return nullptr;
}

void ItemTypesConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("ItemTypes", ItemTypes);
    r.Member("MinSearchableEnergyItemId", MinSearchableEnergyItemId);
    r.Member("MinSearchableHardCurrencyItemId", MinSearchableHardCurrencyItemId);
    r.Member("MinSearchableSoftCurrencyItemId", MinSearchableSoftCurrencyItemId);
    r.Member("MinSearchableLocationCurrencyItemId", MinSearchableLocationCurrencyItemId);
    // The list has just been replaced, so index entries made from the previous one must not answer
    // for it. OnInitialize builds the new index.
    index_.Clear();
}

void ItemTypesConfig::OnInitialize() {
    index_.Build(ItemTypes, [](const ItemTypesData& t) -> const std::string& { return t.Id; });
}

void ShopPackPrefabData::Describe(Data::Json::JsonReader& r) {
    r.Member("Key", Key);
    r.Member("Reference", Reference);
}

// Keys are compared exactly, including case. The pointer refers to a row inside the vector, so
// reading the configuration again can leave it dangling.
const ShopPackPrefabData* ShopPackPrefabsConfig::GetReference(std::string_view key) const {
    for (const ShopPackPrefabData& row : ShopPackPrefabsReferences)
        if (row.Key == key) return &row;
    return nullptr;
}

void ShopPackPrefabsConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("ShopPackPrefabsReferences", ShopPackPrefabsReferences);
}

}  // namespace ConfigsData

namespace Models::Languages {

void LanguageData::Describe(Data::Json::JsonReader& r) {
    r.Member("Code", Code);
    r.Member("Name", Name);
    r.Member("DeviceName", DeviceName);
    r.Member("Default", Default);
}

// Codes come back as copies in file order, with duplicates kept; an empty language list gives an
// empty vector.
std::vector<std::string> LanguagesConfiguration::GetAvailableLanguages() const {
    std::vector<std::string> codes;
    for (const LanguageData& language : Languages) codes.push_back(language.Code);
    return codes;
}

// Only ASCII letters are matched without regard to case, so "EN" finds "en". An empty result is
// ambiguous: either no code matched, or the matching language has an empty Name.
std::string LanguagesConfiguration::GetLanguageNameByCode(std::string_view key) const {
    for (const LanguageData& language : Languages)
        if (engine::EqualsIgnoringAsciiCase(language.Code, key)) return language.Name;
    return {};
}

// If two languages share a DeviceName, the one earlier in the file supplies the code. Unlike the
// name lookup above, a missing match can be told apart from an empty value.
std::optional<std::string> LanguagesConfiguration::GetLanguageCodeByDeviceLanguage(std::string_view deviceLanguage) const {
    for (const LanguageData& language : Languages)
        if (engine::EqualsIgnoringAsciiCase(language.DeviceName, deviceLanguage)) return language.Code;
    return std::nullopt;
}

// The first language flagged Default wins if several are. With no flag set there is no result,
// even when the list has languages, so the caller has to handle that case.
std::optional<std::string> LanguagesConfiguration::GetDefaultLanguageCode() const {
    for (const LanguageData& language : Languages)
        if (language.Default) return language.Code;
    return std::nullopt;
}

void LanguagesConfiguration::Describe(Data::Json::JsonReader& r) { r.Required("Languages", Languages); }

}  // namespace Models::Languages

namespace Models::Links {

// The app page comes first and the web page second, the reverse of the order in which the fields
// are declared and read, so keep to it when adding a network. The strings are copied into the
// result. For a known network both optionals hold a value even if the link is an empty string;
// has_value() therefore doesn't show that a link was configured.
std::pair<std::optional<std::string>, std::optional<std::string>> LinksConfiguration::GetSocialNetworkLinks(
    SocialNetworks network) const {
    switch (network) {
        case SocialNetworks::Facebook: return {FacebookAppPage, FacebookWebPage};
        case SocialNetworks::Instagram: return {InstagramAppPage, InstagramWebPage};
        case SocialNetworks::Youtube: return {YoutubeAppPage, YoutubeWebPage};
        case SocialNetworks::Twitter: return {TwitterAppPage, TwitterWebPage};
        // Also catches integers cast to the enum that match no enumerator.
        default: return {std::nullopt, std::nullopt};
    }
}

void LinksConfiguration::Describe(Data::Json::JsonReader& r) {
    r.Member("FacebookWebPage", FacebookWebPage);
    r.Member("FacebookAppPage", FacebookAppPage);
    r.Member("InstagramWebPage", InstagramWebPage);
    r.Member("InstagramAppPage", InstagramAppPage);
    r.Member("YoutubeWebPage", YoutubeWebPage);
    r.Member("YoutubeAppPage", YoutubeAppPage);
    r.Member("TwitterWebPage", TwitterWebPage);
    r.Member("TwitterAppPage", TwitterAppPage);
    r.Member("PrivacyPolicy", PrivacyPolicy);
    r.Member("TermsOfUse", TermsOfUse);
    r.Member("AppleStoreAppPage", AppleStoreAppPage);
    r.Member("GooglePlayStoreAppPage", GooglePlayStoreAppPage);
}

}  // namespace Models::Links
