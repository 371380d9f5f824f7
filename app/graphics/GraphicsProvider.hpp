#pragma once
// Sprites for game ids: turns an item design id, a character id, a quest id, a reward item, a
// daily task id, a fly-item kind or a currency into the sprite path the configuration gives for
// it, finds the atlas that holds that path and yields the sprite. Every lookup yields null (never
// fails) after one error line when something is missing; callers show nothing, or the
// placeholder that ShowSprite gives.

#include "app/assets/AssetLoadService.hpp"
#include "app/graphics/AtlasProvider.hpp"
#include "data/CurrencyType.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/view/Texture.hpp"
#include "items/FlyItemType.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
}

namespace Services::Graphics {

using SpritePtr = std::shared_ptr<engine::Sprite>;
using SpriteTask = engine::Task<SpritePtr>;
using RewardItemPtr = std::shared_ptr<Rewards::RewardTypes::IRewardItem>;

class IGraphicsProvider {
public:
    virtual ~IGraphicsProvider() = default;
    virtual SpriteTask GetCharacterPortraitAsync(std::string characterId) = 0;
    virtual SpriteTask GetItemIconAsync(std::string itemId) = 0;
    virtual SpriteTask GetCharacterDialogIconAsync(std::string characterId) = 0;
    virtual SpriteTask GetCharacterDialogEmotionAsync(std::string characterId, Enums::Dialog::CharacterEmotion emotion) = 0;
    virtual SpriteTask GetCharacterDiscoveriesPhotoAsync(std::string characterId) = 0;
    virtual SpriteTask GetCharacterDiscoveriesIconAsync(std::string characterId) = 0;
    virtual SpriteTask GetCharacterDiscoveriesInactiveIconAsync(std::string characterId) = 0;
    virtual SpriteTask GetRewardIconAsync(RewardItemPtr rewardItem) = 0;
    virtual SpriteTask GetStoryQuestIconAsync(std::string questId) = 0;
    virtual SpriteTask GetFlyItemIconAsync(Game::FlyItems::FlyItemType type) = 0;
    virtual SpriteTask GetShopIconAsync(std::string shopId) = 0;
    virtual SpriteTask GetSpriteAsync(std::string spriteAssetPath) = 0;
    virtual engine::Task<std::vector<SpritePtr>> GetRewardIconsAsync(std::vector<RewardItemPtr> rewardItems) = 0;
    virtual engine::Task<std::vector<SpritePtr>> GetDailyTasksIconsAsync(std::vector<std::string> dailyTaskIds) = 0;
    virtual SpriteTask GetCurrencyIconAsync(Models::CurrencyType currency) = 0;
};

// The configuration as the provider reads it (each may be null until the configuration loaded).
struct GraphicsConfigs {
    std::function<std::shared_ptr<const ConfigsData::GraphicResourceConfig>()> GraphicResources;
    std::function<std::shared_ptr<const ConfigsData::UIPrefabsConfig>()> UIPrefabs;
    std::function<std::shared_ptr<const ConfigsData::AtlasesConfig>()> Atlases;
    std::function<std::shared_ptr<const ConfigsData::ItemTypesConfig>()> ItemTypes;
};

class GraphicsProvider final : public IGraphicsProvider {
public:
    GraphicsProvider(AssetLoad::AssetLoadService& assetLoadService, GraphicsConfigs configurationProvider,
                     std::shared_ptr<AtlasLoader::IAtlasProvider> atlasProvider,
                     std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> questsProgressData);

    SpriteTask GetCharacterPortraitAsync(std::string characterId) override;
    SpriteTask GetItemIconAsync(std::string itemId) override;
    SpriteTask GetCharacterDialogIconAsync(std::string characterId) override;
    SpriteTask GetCharacterDialogEmotionAsync(std::string characterId, Enums::Dialog::CharacterEmotion emotion) override;
    SpriteTask GetCharacterDiscoveriesPhotoAsync(std::string characterId) override;
    SpriteTask GetCharacterDiscoveriesIconAsync(std::string characterId) override;
    SpriteTask GetCharacterDiscoveriesInactiveIconAsync(std::string characterId) override;
    SpriteTask GetRewardIconAsync(RewardItemPtr rewardItem) override;
    SpriteTask GetStoryQuestIconAsync(std::string questId) override;
    SpriteTask GetFlyItemIconAsync(Game::FlyItems::FlyItemType type) override;
    SpriteTask GetShopIconAsync(std::string shopId) override;
    SpriteTask GetSpriteAsync(std::string spriteAssetPath) override;
    engine::Task<std::vector<SpritePtr>> GetRewardIconsAsync(std::vector<RewardItemPtr> rewardItems) override;
    engine::Task<std::vector<SpritePtr>> GetDailyTasksIconsAsync(std::vector<std::string> dailyTaskIds) override;
    SpriteTask GetCurrencyIconAsync(Models::CurrencyType currency) override;

private:
    // What a lookup in flight needs, shared so that it never reaches into a destroyed provider.
    struct Shared {
        AssetLoad::AssetLoadService* assets = nullptr;
        GraphicsConfigs configs;
        std::shared_ptr<AtlasLoader::IAtlasProvider> atlases;
    };

    static SpriteTask FindSprite(std::shared_ptr<Shared> shared, std::string path);
    static SpriteTask NoSprite();
    // The sprite of a path found in the graphic resources, or null after `missing` is logged.
    SpriteTask FromResourcePath(const std::string* path, const std::string& missing);
    std::shared_ptr<const ConfigsData::GraphicResourceConfig> Resources() const;
    std::shared_ptr<const ConfigsData::UIPrefabsConfig> Prefabs() const;
    std::optional<ConfigsData::DiscoveriesWindowPrefabsData> DiscoveriesRow(const std::string& characterId) const;

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> _questsProgressData;
};

// Shows a looked-up sprite on an image; a missing one (null) shows the back end's placeholder
// for the path asked for, so that a missing picture is visible rather than blank.
void ShowSprite(engine::ui::Image& image, const SpritePtr& sprite, const std::string& requestedPath);

}  // namespace Services::Graphics
