#pragma once
// Presentation and general lookups: sprite paths and atlases, per-character window art, atlas
// lists, the item-type chains (merge progressions), shop pack view templates, languages, links.

#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"
#include "data/config/QuestConfigs.hpp"
#include "items/FlyItemType.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ConfigsData {

class GraphicResourceData {
public:
    std::string Id;
    std::string Path;
    std::string AtlasName;
    void Describe(Data::Json::JsonReader& r);
};

class GraphicResourceConfig : public BaseConfig {
public:
    std::vector<GraphicResourceData> ItemsIcons;
    std::vector<GraphicResourceData> CharactersPortraits;
    std::vector<GraphicResourceData> CharactersHeadIcons;
    std::vector<GraphicResourceData> CharactersDialogIcons;
    std::vector<GraphicResourceData> RewardsIcons;
    std::vector<GraphicResourceData> StoryQuestsIcons;
    std::vector<GraphicResourceData> UISprites;
    std::vector<GraphicResourceData> ShopIcons;
    std::vector<GraphicResourceData> DailyTasksIcons;
    std::vector<GraphicResourceData> HousesSprites;

    // The Path of the record with that id in the list, or null.
    const std::string* GetItemIconPath(std::string_view id) const;
    const std::string* GetCharacterPortraitsPath(std::string_view id) const;
    const std::string* GetCharacterDialogueIconPath(std::string_view id) const;
    const std::string* GetRewardIconPath(std::string_view id) const;
    const std::string* GetStoryQuestIconPath(std::string_view id) const;
    const std::string* GetShopIconPath(std::string_view id) const;
    const std::string* GetDailyTaskIconPath(std::string_view id) const;
    // The atlas of the first record (in the fixed list order) whose Path equals the argument;
    // null (and an error line) when none.
    const std::string* GetSpriteAtlasName(std::string_view spriteAssetPath) const;

    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    const std::string* PathIn(const std::vector<GraphicResourceData>& list, IdIndex& index, std::string_view id) const;
    mutable IdIndex items_, portraits_, dialogIcons_, rewards_, storyQuests_, shop_, dailyTasks_;
};

class DialogWindowPrefabsData {
public:
    class CharacterEmotionData {
    public:
        Enums::Dialog::CharacterEmotion Emotion = Enums::Dialog::CharacterEmotion::None;
        std::string Path;
        void Describe(Data::Json::JsonReader& r);
    };
    std::string CharacterId;
    std::string CharacterRibbonPath;
    std::vector<CharacterEmotionData> CharacterEmotions;
    void Describe(Data::Json::JsonReader& r);
};

class DiscoveriesWindowPrefabsData {
public:
    std::string CharacterId;
    std::string CharacterPhotoPath;
    std::string CharacterActiveIconPath;
    std::string CharacterInactiveIconPath;
    void Describe(Data::Json::JsonReader& r);
};

class FlyItemPrefabsData {
public:
    Game::FlyItems::FlyItemType FlyItemType = Game::FlyItems::FlyItemType::None;
    std::string FlyItemIconPath;
    void Describe(Data::Json::JsonReader& r);
};

class UIPrefabsConfig : public BaseConfig {
public:
    std::vector<::ConfigsData::DialogWindowPrefabsData> DialogWindowPrefabsData;
    std::vector<::ConfigsData::DiscoveriesWindowPrefabsData> DiscoveriesWindowPrefabsData;
    std::vector<::ConfigsData::FlyItemPrefabsData> FlyItemPrefabsData;
    void Describe(Data::Json::JsonReader& r) override;
};

class AtlasesConfig : public BaseConfig {
public:
    std::vector<std::string> PreloadedAtlases;
    std::vector<std::string> LoadedAtlases;
    std::string AtlasPath = "Assets/Arts/Atlases/";
    void Describe(Data::Json::JsonReader& r) override;
};

// One merge chain: merging items of one stage gives the next id.
class ItemTypesData {
public:
    std::string Id;
    std::string Name;
    std::vector<std::string> ItemIds;  // lowest stage first
    void Describe(Data::Json::JsonReader& r);
};

class ItemTypesConfig : public BaseConfig {
public:
    std::vector<ItemTypesData> ItemTypes;
    std::string MinSearchableEnergyItemId;
    std::string MinSearchableHardCurrencyItemId;
    std::string MinSearchableSoftCurrencyItemId;
    std::string MinSearchableLocationCurrencyItemId;

    const ItemTypesData* GetItemTypesData(std::string_view id) const;
    // The first chain (in file order, a later duplicate id taking the earlier's place) holding the id.
    const ItemTypesData* GetObjectProgression(std::string_view objectDesignModelId) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class ShopPackPrefabData {
public:
    std::string Key;
    std::string Reference;
    void Describe(Data::Json::JsonReader& r);
};

class ShopPackPrefabsConfig : public BaseConfig {
public:
    std::vector<ShopPackPrefabData> ShopPackPrefabsReferences;
    // The first row with that key; null when none.
    const ShopPackPrefabData* GetReference(std::string_view key) const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData

namespace Models::Languages {

class LanguageData {
public:
    std::string Code;
    std::string Name;
    std::string DeviceName;
    bool Default = false;
    void Describe(Data::Json::JsonReader& r);
};

class LanguagesConfiguration : public ConfigsData::BaseConfig {
public:
    std::vector<LanguageData> Languages;

    std::vector<std::string> GetAvailableLanguages() const;
    // Case-insensitive; empty when none.
    std::string GetLanguageNameByCode(std::string_view key) const;
    // Case-insensitive on DeviceName; none when none.
    std::optional<std::string> GetLanguageCodeByDeviceLanguage(std::string_view deviceLanguage) const;
    std::optional<std::string> GetDefaultLanguageCode() const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace Models::Languages

namespace Models::Links {

enum class SocialNetworks : std::int32_t { None = 0, Facebook = 1, Instagram = 2, Youtube = 3, Twitter = 4 };

class LinksConfiguration : public ConfigsData::BaseConfig {
public:
    std::string FacebookWebPage, FacebookAppPage, InstagramWebPage, InstagramAppPage, YoutubeWebPage, YoutubeAppPage,
        TwitterWebPage, TwitterAppPage, PrivacyPolicy, TermsOfUse, AppleStoreAppPage, GooglePlayStoreAppPage;

    const std::string& StoreAppPage() const { return GooglePlayStoreAppPage; }
    // (app page, web page); both none for None and unknown values.
    std::pair<std::optional<std::string>, std::optional<std::string>> GetSocialNetworkLinks(SocialNetworks network) const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace Models::Links
