/*
 * Turns game ids into sprite paths and paths into sprites. The id lookups read a path from the
 * graphic resources or the window prefabs, and nearly all meet in FindSprite, a coroutine that
 * picks the atlas, waits for it and takes the sprite out. Configuration is fetched anew through
 * the getters on each request, so a provider made before loading starts to work once the
 * configuration is there. What a running lookup needs sits in the Shared block, which the
 * coroutine holds itself; the id methods are plain functions that do their search before handing
 * it a copied path.
 */
#include "app/graphics/GraphicsProvider.hpp"

#include "app/core/TaskExtensions.hpp"
#include "data/config/EnumNames.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Graphic.hpp"

#include <algorithm>

namespace Services::Graphics {

namespace {

// Used for the error text only. A value without an entry in the name table is written as its
// number, so an unlisted value 7 gives "7".
std::string FlyItemTypeName(Game::FlyItems::FlyItemType type) {
    for (const auto& [name, value] : Data::Json::EnumNames<Game::FlyItems::FlyItemType>::kValues) {
        if (value == type) return std::string(name);
    }
    return std::to_string(static_cast<int>(type));
}

// "Services.Rewards.RewardTypes.SoftCurrencyReward" -> "SoftCurrencyReward".
std::string RewardClassName(const Rewards::RewardTypes::IRewardItem& item) {
    const std::string_view full = item.TypeName();
    // A name without a dot is taken whole; otherwise the part after the last dot is the key under
    // which the reward icons are looked up.
    const auto dot = full.find_last_of('.');
    return std::string(dot == std::string_view::npos ? full : full.substr(dot + 1));
}

}  // namespace

// The asset service is stored as a plain pointer, so it must outlive both this provider and the
// lookups still running on the Shared block. The quest progress may be null; GetRewardIconAsync
// then recognises fewer rewards as map items.
GraphicsProvider::GraphicsProvider(AssetLoad::AssetLoadService& assetLoadService, GraphicsConfigs configurationProvider,
                                   std::shared_ptr<AtlasLoader::IAtlasProvider> atlasProvider,
                                   std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> questsProgressData)
    : shared_(std::make_shared<Shared>(Shared{&assetLoadService, std::move(configurationProvider), std::move(atlasProvider)})),
      _questsProgressData(std::move(questsProgressData)) {}

std::shared_ptr<const ConfigsData::GraphicResourceConfig> GraphicsProvider::Resources() const {
    // Null both when no getter was given and when the getter has no configuration yet; callers
    // treat the two alike. The returned pointer must be held while paths inside the configuration
    // are in use.
    return shared_->configs.GraphicResources ? shared_->configs.GraphicResources() : nullptr;
}

std::shared_ptr<const ConfigsData::UIPrefabsConfig> GraphicsProvider::Prefabs() const {
    return shared_->configs.UIPrefabs ? shared_->configs.UIPrefabs() : nullptr;
}

// A coroutine, so that the early exits can return a task that yields null just like a real lookup.
SpriteTask GraphicsProvider::NoSprite() { co_return nullptr; }

// Not a coroutine itself, which is why it may take a pointer and a reference: the path is copied
// into FindSprite's parameter before this returns, so the caller's configuration pointer or local
// row can go away while the task is still waiting.
SpriteTask GraphicsProvider::FromResourcePath(const std::string* path, const std::string& missing) {
    if (path == nullptr) {
        engine::log::Error("{}", missing);
        return NoSprite();
    }
    return FindSprite(shared_, *path);
}

SpriteTask GraphicsProvider::GetCharacterPortraitAsync(std::string characterId) {
    auto resources = Resources();
    return FromResourcePath(resources ? resources->GetCharacterPortraitsPath(characterId) : nullptr,
                            "Portrait for character id " + characterId + " not found");
}

SpriteTask GraphicsProvider::GetItemIconAsync(std::string itemId) {
    auto resources = Resources();
    return FromResourcePath(resources ? resources->GetItemIconPath(itemId) : nullptr, "Icon for item id " + itemId + " not found");
}

SpriteTask GraphicsProvider::GetCharacterDialogIconAsync(std::string characterId) {
    auto resources = Resources();
    return FromResourcePath(resources ? resources->GetCharacterDialogueIconPath(characterId) : nullptr,
                            "DialogIcon for character id " + characterId + " not found");
}

SpriteTask GraphicsProvider::GetCharacterDialogEmotionAsync(std::string characterId, Enums::Dialog::CharacterEmotion emotion) {
    auto prefabs = Prefabs();
    // Points into the list owned by prefabs, which stays in scope until the chosen path has been
    // copied. The first row for the character wins.
    const ConfigsData::DialogWindowPrefabsData* row = nullptr;
    if (prefabs) {
        for (const auto& candidate : prefabs->DialogWindowPrefabsData) {
            if (candidate.CharacterId == characterId) {
                row = &candidate;
                break;
            }
        }
    }
    if (row == nullptr) {
        engine::log::Error(
            "GraphicsLoadingService::GetCharacterEmotion() UIPrefabsConfig don't contain data for character id = {}", characterId);
        return NoSprite();
    }
    // Two different failures are told apart in the log: no row for the character at all, and a row
    // that lacks the wanted emotion.
    for (const auto& candidate : row->CharacterEmotions) {
        if (candidate.Emotion == emotion) return FindSprite(shared_, candidate.Path);
    }
    engine::log::Error("GraphicsLoadingService::GetCharacterEmotion() UIPrefabsConfig don't contain emotion for character id = {}",
                       characterId);
    return NoSprite();
}

// Returns a copy of the row, because the configuration pointer held here is released on return and
// a pointer into its list could then dangle. Empty when there is no configuration or no row for
// the character.
std::optional<ConfigsData::DiscoveriesWindowPrefabsData> GraphicsProvider::DiscoveriesRow(const std::string& characterId) const {
    auto prefabs = Prefabs();
    if (!prefabs) return std::nullopt;
    for (const auto& row : prefabs->DiscoveriesWindowPrefabsData) {
        if (row.CharacterId == characterId) return row;
    }
    return std::nullopt;
}

SpriteTask GraphicsProvider::GetCharacterDiscoveriesPhotoAsync(std::string characterId) {
    // The local copy of the row lives until the end of the method, long enough for its path to be
    // copied into the lookup. The same holds for the two icon methods below.
    const auto row = DiscoveriesRow(characterId);
    return FromResourcePath(
        row ? &row->CharacterPhotoPath : nullptr,
        "GraphicsLoadingService::GetCharacterDiscoveriesPhoto() UIPrefabsConfig don't contain data for character id = " + characterId);
}

SpriteTask GraphicsProvider::GetCharacterDiscoveriesIconAsync(std::string characterId) {
    const auto row = DiscoveriesRow(characterId);
    return FromResourcePath(
        row ? &row->CharacterActiveIconPath : nullptr,
        "GraphicsLoadingService::GetCharacterDiscoveriesIcon() UIPrefabsConfig don't contain data for character id = " + characterId);
}

SpriteTask GraphicsProvider::GetCharacterDiscoveriesInactiveIconAsync(std::string characterId) {
    const auto row = DiscoveriesRow(characterId);
    return FromResourcePath(
        row ? &row->CharacterInactiveIconPath : nullptr,
        "GraphicsLoadingService::GetCharacterDiscoveriesIcon() UIPrefabsConfig don't contain data for character id = " + characterId);
}

SpriteTask GraphicsProvider::GetRewardIconAsync(RewardItemPtr rewardItem) {
    if (!rewardItem) {
        engine::log::Error("Icon for reward {} not found", "(none)");
        return NoSprite();
    }
    auto itemTypes = shared_->configs.ItemTypes ? shared_->configs.ItemTypes() : nullptr;
    std::shared_ptr<Rewards::RewardTypes::MapItemReward> mapItem;
    // With quest progress at hand the conversion decides whether the reward stands for a map item,
    // using the item types, which may be null here. Without it, only a reward that already is a
    // MapItemReward counts.
    if (_questsProgressData) {
        mapItem = Rewards::ConvertRewardExtension::ToMapItemReward(rewardItem, itemTypes.get(), *_questsProgressData);
    } else if (auto direct = std::dynamic_pointer_cast<Rewards::RewardTypes::MapItemReward>(rewardItem)) {
        mapItem = direct;
    }
    // Map items show the icon of the item itself; the other rewards share one icon per class. A
    // SoftCurrencyReward is therefore looked up as "SoftCurrencyReward", the same key
    // GetCurrencyIconAsync uses for soft currency.
    if (mapItem) return GetItemIconAsync(mapItem->MapItemId);
    const std::string className = RewardClassName(*rewardItem);
    auto resources = Resources();
    return FromResourcePath(resources ? resources->GetRewardIconPath(className) : nullptr,
                            "Icon for reward " + className + " not found");
}

SpriteTask GraphicsProvider::GetStoryQuestIconAsync(std::string questId) {
    auto resources = Resources();
    const std::string* path = resources ? resources->GetStoryQuestIconPath(questId) : nullptr;
    if (path == nullptr) {
        engine::log::Error("Icon for quest id {} not found", questId);
        // An unknown quest falls back to the icon listed for id "0", after the error line has
        // named the quest really asked for. Null comes back only if that entry is missing too or
        // its sprite cannot be found.
        path = resources ? resources->GetStoryQuestIconPath("0") : nullptr;
        if (path == nullptr) return NoSprite();
    }
    return FindSprite(shared_, *path);
}

SpriteTask GraphicsProvider::GetFlyItemIconAsync(Game::FlyItems::FlyItemType type) {
    auto prefabs = Prefabs();
    if (prefabs) {
        for (const auto& row : prefabs->FlyItemPrefabsData) {
            // The first row of this type wins; its path is copied into the lookup, so prefabs need
            // not outlive the call.
            if (row.FlyItemType == type) return FindSprite(shared_, row.FlyItemIconPath);
        }
    }
    engine::log::Error("GraphicsLoadingService::GetFlyItemIcon() UIPrefabsConfig don't contain data for FlyItem with type  = {}",
                       FlyItemTypeName(type));
    return NoSprite();
}

SpriteTask GraphicsProvider::GetShopIconAsync(std::string shopId) {
    auto resources = Resources();
    return FromResourcePath(resources ? resources->GetShopIconPath(shopId) : nullptr, "Icon for Shop item " + shopId + " not found!");
}

SpriteTask GraphicsProvider::GetSpriteAsync(std::string spriteAssetPath) { return FindSprite(shared_, std::move(spriteAssetPath)); }

// One lookup is made per reward, in the order given. A null reward gets a NoSprite task instead of
// being skipped, so the list of lookups keeps the length and order of the input.
engine::Task<std::vector<SpritePtr>> GraphicsProvider::GetRewardIconsAsync(std::vector<RewardItemPtr> rewardItems) {
    std::vector<SpriteTask> lookups;
    lookups.reserve(rewardItems.size());
    for (const RewardItemPtr& item : rewardItems) lookups.push_back(GetRewardIconAsync(item));
    return Helpers::TaskExtensions::AggregatedTask(std::move(lookups));
}

engine::Task<std::vector<SpritePtr>> GraphicsProvider::GetDailyTasksIconsAsync(std::vector<std::string> dailyTaskIds) {
    // Read once, so that all ids of one call are looked up in the same configuration. An id
    // without a path still adds a task yielding null and logs its own error.
    auto resources = Resources();
    std::vector<SpriteTask> lookups;
    lookups.reserve(dailyTaskIds.size());
    for (const std::string& id : dailyTaskIds) {
        lookups.push_back(FromResourcePath(resources ? resources->GetDailyTaskIconPath(id) : nullptr,
                                           "Icon for daily task id " + id + " not found"));
    }
    return Helpers::TaskExtensions::AggregatedTask(std::move(lookups));
}

// Currencies reuse the reward icons: each of the three handled kinds maps to the class name of its
// reward. Any other kind yields null without an error line.
SpriteTask GraphicsProvider::GetCurrencyIconAsync(Models::CurrencyType currency) {
    const char* rewardId = nullptr;
    switch (currency) {
        case Models::CurrencyType::Soft: rewardId = "SoftCurrencyReward"; break;
        case Models::CurrencyType::Hard: rewardId = "HardCurrencyReward"; break;
        case Models::CurrencyType::Location: rewardId = "LocationCurrencyReward"; break;
        default: return NoSprite();
    }
    auto resources = Resources();
    const std::string* path = resources ? resources->GetRewardIconPath(rewardId) : nullptr;
    // A missing path goes on to the sprite lookup, which reports it.
    return FindSprite(shared_, path != nullptr ? *path : std::string());
}

namespace {

// The atlas the resource list names for a picture; null, without the
// list's error, for a picture it does not name (the lookup goes on in the on-demand atlases).
const std::string* ListedAtlasName(const ConfigsData::GraphicResourceConfig& resources, std::string_view path) {
    // The braces need one common element type, so all ten lists must have the same type. A new
    // picture list has to be added here as well, or its pictures count as unlisted and are
    // searched in the on-demand atlases only.
    for (const auto* list : {&resources.ItemsIcons, &resources.CharactersPortraits, &resources.CharactersDialogIcons,
                             &resources.RewardsIcons, &resources.CharactersHeadIcons, &resources.StoryQuestsIcons,
                             &resources.UISprites, &resources.ShopIcons, &resources.DailyTasksIcons, &resources.HousesSprites})
        for (const auto& record : *list)
            if (record.Path == path) return resources.GetSpriteAtlasName(path);
    return nullptr;
}

}  // namespace

// Both parameters are taken by value because the coroutine outlives the call: they are kept in its
// frame across the waits, so neither the caller's string nor the provider has to stay alive.
SpriteTask GraphicsProvider::FindSprite(std::shared_ptr<Shared> shared, std::string path) {
    // Held until the end of the lookup, since the atlas name found through it is used again in the
    // final error line, after the waits.
    auto resources = shared->configs.GraphicResources ? shared->configs.GraphicResources() : nullptr;
    if (!resources) {
        engine::log::Error("GraphicsProvider:: GetSprite():: Error. No graphic resources are loaded; sprite {} not found", path);
        co_return nullptr;
    }
    // An empty path ends here without an error line. The check for missing resources comes first,
    // so without them even an empty path is logged.
    if (path.empty()) co_return nullptr;
    // A picture the resource list names comes from its atlas (a preloaded one, or one loaded on
    // demand); others (the dialog emotions and the discoveries' character icons, named by the
    // window prefabs) are looked up in the atlases loaded on demand.
    const std::string* atlasNamePtr = ListedAtlasName(*resources, path);
    auto atlasesConfig = shared->configs.Atlases ? shared->configs.Atlases() : nullptr;
    if (atlasNamePtr != nullptr && !atlasNamePtr->empty()) {
        const std::string atlasName = *atlasNamePtr;
        const std::vector<std::string> onDemandNames = shared->atlases->GetLoadedAtlases();
        // The atlas provider does not keep on-demand atlases, so those go straight to the asset
        // service. Their address is built from the atlas configuration, so without it the name is
        // passed to the atlas provider instead.
        const bool onDemand = atlasesConfig && std::find(onDemandNames.begin(), onDemandNames.end(), atlasName) != onDemandNames.end();
        std::shared_ptr<engine::SpriteAtlas> atlas;
        if (onDemand) {
            auto load = shared->assets->LoadAsset<engine::SpriteAtlas>(AtlasLoader::AtlasProvider::AtlasAddress(*atlasesConfig, atlasName));
            atlas = co_await load;
        } else {
            auto atlasTask = shared->atlases->AsyncGetAtlas(atlasName);
            atlas = co_await atlasTask;
        }
        // A failed atlas, or one that lacks the picture, does not end the lookup; it goes on to
        // the on-demand atlases below.
        if (atlas) {
            if (SpritePtr sprite = atlas->GetSprite(path)) co_return sprite;
        }
    }
    // The atlases loaded on demand, in order.
    if (atlasesConfig) {
        const std::vector<std::string> onDemandNames = shared->atlases->GetLoadedAtlases();
        // Atlases are loaded one at a time and the search stops at the first hit, so a picture
        // found in the first of three leaves the other two unrequested. If a picture is in
        // several, the configured order decides.
        for (const std::string& name : onDemandNames) {
            auto load = shared->assets->LoadAsset<engine::SpriteAtlas>(AtlasLoader::AtlasProvider::AtlasAddress(*atlasesConfig, name));
            std::shared_ptr<engine::SpriteAtlas> onDemand = co_await load;
            // An atlas that could not be loaded is passed over, so the later ones still get their
            // chance.
            if (!onDemand) continue;
            if (SpritePtr sprite = onDemand->GetSprite(path)) co_return sprite;
        }
    }
    engine::log::Error("{}:: GetSprite():: Error. Sprite with name {} not found in atlas with name {}!", "GraphicsProvider", path,
                       atlasNamePtr != nullptr ? *atlasNamePtr : std::string("(none)"));
    co_return nullptr;
}

void ShowSprite(engine::ui::Image& image, const SpritePtr& sprite, const std::string& requestedPath) {
    if (sprite) {
        image.spriteAsset = sprite;
        image.sprite = sprite->name;
        return;
    }
    // The old sprite is cleared so that the previous picture does not stay on the image. The name
    // then carries the path asked for: "Icons/Hat" gives "Missing/Icons/Hat", and an empty path
    // gives "Missing/Sprite".
    image.spriteAsset = nullptr;
    image.sprite = "Missing/" + (requestedPath.empty() ? std::string("Sprite") : requestedPath);
}

}  // namespace Services::Graphics
