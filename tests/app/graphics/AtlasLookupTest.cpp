/*
 * Follows a sprite from the files on disk to the caller: the asset loader reads an atlas
 * description and its PNG sheet, the atlas provider keeps the preloaded atlases, and the graphics
 * provider turns ids into sprites. The fixture writes small coloured atlases to a temporary folder
 * and steps a frame loop by hand, since loading and lookups advance over frames. Further tests
 * read descriptions and PNG files directly, with valid, partly bad and broken input. A failed
 * lookup is expected to end with null and a logged error instead of an exception.
 */
#include "app/graphics/AtlasProvider.hpp"
#include "app/graphics/GraphicsProvider.hpp"
#include "app/graphics/PngReader.hpp"
#include "app/graphics/SpriteAtlasFiles.hpp"
#include "app/graphics/GraphicsTestSupport.hpp"

#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/ImageDecoder.hpp"
#include "engine/ui/Graphic.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using engine::log::Level;
using engine::log::LogCapture;
using Services::Graphics::SpritePtr;

// Plain, distinct colours, so that one pixel tells which sprite was found.
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kGreen{0, 255, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

ConfigsData::GraphicResourceData Record(std::string id, std::string path, std::string atlas) {
    ConfigsData::GraphicResourceData record;
    record.Id = std::move(id);
    record.Path = std::move(path);
    record.AtlasName = std::move(atlas);
    return record;
}

// Items and UI preloaded, Shop on demand; a few records of each kind, and records whose sprite no
// atlas holds.
class AtlasLookupTest : public ::testing::Test {
protected:
    // Making the scheduler current is part of construction, so tasks started by the tests find it.
    // The members are declared in the order they depend on each other: folder, clock, loop,
    // scheduler, loader.
    AtlasLookupTest() : loop(clock), current(scheduler), loader(temp.Path()), assets(loader) {
        // Both the loader and the coroutines move only when the loop steps, so nothing finishes
        // between calls to Frames().
        loop.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) { loader.Update(); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& f) { scheduler.RunFrame(f); });

        graphicstest::WriteAtlas(temp.Path(), "Items", {{"Icon_1", kRed}, {"Icon_2", kGreen}});
        graphicstest::WriteAtlas(temp.Path(), "UI", {{"Reward_SoftCurrencyReward", kBlue}, {"StoryQuest_0", kGreen}});
        graphicstest::WriteAtlas(temp.Path(), "Shop", {{"Shop_1", kBlue}});

        atlasesConfig->PreloadedAtlases = {"Items", "UI"};
        // No file is written for Characters here. That does no harm while an on-demand atlas is
        // merely listed; the dialog test writes the file itself.
        atlasesConfig->LoadedAtlases = {"Characters", "Shop"};
        resources->ItemsIcons = {Record("1", "Icon_1", "Items"), Record("2", "Icon_2", "Items"),
                                 Record("3", "Icon_3", "Items")};  // Icon_3 is in no atlas
        resources->RewardsIcons = {Record("SoftCurrencyReward", "Reward_SoftCurrencyReward", "UI")};
        resources->StoryQuestsIcons = {Record("0", "StoryQuest_0", "UI")};
        resources->ShopIcons = {Record("1", "Shop_1", "Shop")};
        // There is deliberately no record for "b", which the test of three daily tasks asks for.
        resources->DailyTasksIcons = {Record("a", "Icon_1", "Items"), Record("c", "Icon_2", "Items")};
        resources->Initialize();
        // A chain of two items: position 0 is item "1" and position 1 is item "2".
        ConfigsData::ItemTypesData chain;
        chain.Id = "30001";
        chain.ItemIds = {"1", "2"};
        itemTypes->ItemTypes = {chain};
        itemTypes->Initialize();

        // Registered with the loader before the atlas provider exists, so its first load already
        // finds a provider for atlas files.
        Services::Graphics::RegisterSpriteAtlasProviders(loader, std::make_shared<Services::Graphics::SpriteAtlasFiles>(temp.Path()));
        atlasProvider = std::make_shared<Services::AtlasLoader::AtlasProvider>(
            [this]() -> std::shared_ptr<const ConfigsData::AtlasesConfig> { return configLoaded ? atlasesConfig : nullptr; },
            assets);
        // The configurations are passed as functions and fetched when called. The prefab one gives
        // null here, as most tests need no dialog emotions.
        Services::Graphics::GraphicsConfigs configs{
            [this] { return resources; }, [] { return std::shared_ptr<const ConfigsData::UIPrefabsConfig>(); },
            [this] { return atlasesConfig; }, [this] { return itemTypes; }};
        graphics = std::make_shared<Services::Graphics::GraphicsProvider>(assets, configs, atlasProvider, questsProgress);
    }
    // The lookups still running are stopped before the atlas provider they may be waiting on is
    // disposed.
    ~AtlasLookupTest() override {
        scope.Dispose();
        atlasProvider->Dispose();
    }

    // The clock is manual, so it has to be advanced before each step for the frame to have a
    // duration.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60.0);
            loop.Step();
        }
    }

    // The task is taken by value and so lives in this coroutine while it is awaited. The optional
    // tells two outcomes apart: empty means the lookup has not finished, and a null pointer inside
    // means it finished without a sprite. The pointed-to optional must outlive the coroutine.
    static engine::Task<void> Into(engine::Task<SpritePtr> lookup, std::optional<SpritePtr>* out) {
        SpritePtr sprite = co_await lookup;
        *out = sprite;
    }
    // The same for a lookup of several sprites, where each element may be null on its own.
    static engine::Task<void> AllInto(engine::Task<std::vector<SpritePtr>> lookup, std::optional<std::vector<SpritePtr>>* out) {
        std::vector<SpritePtr> sprites = co_await lookup;
        *out = sprites;
    }
    // Runs the lookup to its end (a few frames) and gives its sprite.
    std::optional<SpritePtr> Run(engine::Task<SpritePtr> lookup) {
        std::optional<SpritePtr> result;
        scope.Spawn(Into(std::move(lookup), &result));
        // An empty result after these eight frames means that the lookup is still waiting.
        Frames(8);
        return result;
    }
    // Enough frames for both preloaded atlases to arrive. Tests that count errors mostly start
    // capturing after this, so the preload's messages stay out of their counts.
    void StartPreloaded() {
        atlasProvider->Initialize();
        Frames(4);
    }

    testsupport::TempDir temp;
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::AssetLoader loader;
    Services::AssetLoad::AssetLoadService assets;
    // While false, the configuration function gives null, as it would before the configuration has
    // been loaded.
    bool configLoaded = true;
    std::shared_ptr<ConfigsData::AtlasesConfig> atlasesConfig = std::make_shared<ConfigsData::AtlasesConfig>();
    std::shared_ptr<ConfigsData::GraphicResourceConfig> resources = std::make_shared<ConfigsData::GraphicResourceConfig>();
    std::shared_ptr<ConfigsData::ItemTypesConfig> itemTypes = std::make_shared<ConfigsData::ItemTypesConfig>();
    // Held here as well as in the graphics provider, so a test can set the active character later
    // and the provider sees it.
    std::shared_ptr<Models::CharactersQuestsProgressDataModel> questsProgress =
        std::make_shared<Models::CharactersQuestsProgressDataModel>();
    std::shared_ptr<Services::AtlasLoader::AtlasProvider> atlasProvider;
    std::shared_ptr<Services::Graphics::GraphicsProvider> graphics;
    engine::TaskScope scope{"AtlasLookupTest"};
};

// Takes one sprite from each of three atlases, two preloaded and one loaded on demand, and
// compares pixels as well as names, since a wrong rectangle would still give the right name.
TEST_F(AtlasLookupTest, SpritesAreFoundAcrossPreloadedAndOnDemandAtlasesWithTheirPixels) {
    StartPreloaded();
    LogCapture capture;
    auto item = Run(graphics->GetItemIconAsync("2"));
    auto reward = Run(graphics->GetCurrencyIconAsync(Models::CurrencyType::Soft));
    auto shop = Run(graphics->GetShopIconAsync("1"));
    ASSERT_TRUE(item && *item && reward && *reward && shop && *shop);
    EXPECT_EQ((*item)->name, "Icon_2");
    // The rectangle's x leads to the sprite's place in the shared sheet. Cells are 16 pixels wide,
    // so Icon_2 starts at 16 and the pixel read is (19, 5), well inside the green cell.
    EXPECT_EQ((*item)->texture->GetPixel(static_cast<int>((*item)->rect.x) + 3, 5), kGreen);
    EXPECT_EQ((*reward)->texture->GetPixel(static_cast<int>((*reward)->rect.x) + 3, 5), kBlue);
    EXPECT_EQ((*shop)->name, "Shop_1");
    EXPECT_EQ(capture.Count(Level::Error, "GetSprite():: Error"), 0);
    // Shop is an atlas loaded on demand: the resource list's name for it is loaded as such, with
    // nothing reported.
    EXPECT_EQ(capture.Count(Level::Error, "Atlas with name Shop not found"), 0);
    EXPECT_EQ(capture.Count(Level::Error, ""), 0);
}

TEST_F(AtlasLookupTest, AMissingSpriteYieldsNullAfterOneErrorAndShowsAPlaceholder) {
    StartPreloaded();
    LogCapture capture;
    // Item 3 has a record, so the lookup gets as far as the atlas and fails there.
    auto missing = Run(graphics->GetItemIconAsync("3"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(*missing, nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "GraphicsProvider:: GetSprite():: Error. Sprite with name Icon_3 not found in atlas with name Items!"), 1);

    // Id 99 has no record, so the lookup ends earlier, with a different message.
    auto unknownItem = Run(graphics->GetItemIconAsync("99"));
    ASSERT_TRUE(unknownItem.has_value());
    EXPECT_EQ(*unknownItem, nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "Icon for item id 99 not found"), 1);

    engine::ui::Image image;
    // An image that already shows something, so the test can tell that a missing sprite also
    // removes the old one.
    image.spriteAsset = std::make_shared<engine::Sprite>();
    Services::Graphics::ShowSprite(image, *missing, "Icon_3");
    EXPECT_EQ(image.spriteAsset, nullptr);
    EXPECT_EQ(image.sprite, "Missing/Icon_3");  // the back end draws a placeholder for a bare key
}

TEST_F(AtlasLookupTest, ASpriteAskedForWhileItsAtlasLoadsArrivesOnceTheAtlasHas) {
    // The provider is initialized without a configuration and has to pick it up once it appears.
    configLoaded = false;
    atlasProvider->Initialize();
    std::optional<SpritePtr> result;
    scope.Spawn(Into(graphics->GetItemIconAsync("1"), &result));
    Frames(3);
    EXPECT_FALSE(result.has_value());  // no configuration, no table yet: it waits
    configLoaded = true;
    // Leaves time for the configuration to be seen, the atlases to load and the waiting lookup to
    // resume.
    Frames(6);
    ASSERT_TRUE(result.has_value());
    ASSERT_NE(*result, nullptr);
    EXPECT_EQ((*result)->name, "Icon_1");
}

TEST_F(AtlasLookupTest, AMalformedAtlasIsLoggedAndSkippedWhileTheOthersLoad) {
    // Breaks off inside the sprite array, so the text is not valid JSON. Items stays intact and
    // must still load.
    testsupport::WriteFile(temp.Path() / "Sprites/UI.json", "{\"texture\": \"UI.png\", \"sprites\": [");
    // Started before the preload, because the errors of interest are logged during it.
    LogCapture capture;
    StartPreloaded();
    // Two messages for one fault: the provider reports that preloading failed, and the file reader
    // gives the reason.
    EXPECT_EQ(capture.Count(Level::Error, "AtlasProvider:: PreloadAtlases() Error."), 1);
    EXPECT_EQ(capture.Count(Level::Error, "is not a JSON object; the atlas 'UI' is skipped"), 1);

    auto reward = Run(graphics->GetCurrencyIconAsync(Models::CurrencyType::Soft));
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(*reward, nullptr);
    // The failed atlas is remembered as missing, so a later lookup ends with an error and null
    // instead of waiting for it.
    EXPECT_EQ(capture.Count(Level::Error, "Atlas with name UI not found!"), 1);
    auto item = Run(graphics->GetItemIconAsync("1"));
    ASSERT_TRUE(item && *item);
}

TEST_F(AtlasLookupTest, LookupsByIdFollowTheirFallbacks) {
    StartPreloaded();
    LogCapture capture;
    // An unknown story quest shows quest "0".
    auto quest = Run(graphics->GetStoryQuestIconAsync("777"));
    ASSERT_TRUE(quest && *quest);
    EXPECT_EQ((*quest)->name, "StoryQuest_0");
    // The fallback is not silent: a sprite is shown, but the unknown id is still reported.
    EXPECT_EQ(capture.Count(Level::Error, "Icon for quest id 777 not found"), 1);

    // Real and Ads have no icon, quietly.
    const int errorsBefore = capture.Count(Level::Error, "");
    for (auto currency : {Models::CurrencyType::Real, Models::CurrencyType::Ads}) {
        auto none = Run(graphics->GetCurrencyIconAsync(currency));
        ASSERT_TRUE(none.has_value());
        EXPECT_EQ(*none, nullptr);
    }
    // Compared with the count from before, because the story quest above has already logged an
    // error.
    EXPECT_EQ(capture.Count(Level::Error, ""), errorsBefore);

    // Three daily tasks, the middle one without an icon.
    std::optional<std::vector<SpritePtr>> daily;
    scope.Spawn(AllInto(graphics->GetDailyTasksIconsAsync({"a", "b", "c"}), &daily));
    Frames(8);
    ASSERT_TRUE(daily.has_value());
    // A missing icon keeps its place as null, so the positions still match the ids asked for.
    ASSERT_EQ(daily->size(), 3u);
    ASSERT_TRUE((*daily)[0] && (*daily)[2]);
    EXPECT_EQ((*daily)[0]->name, "Icon_1");
    EXPECT_EQ((*daily)[1], nullptr);
    EXPECT_EQ((*daily)[2]->name, "Icon_2");
    EXPECT_EQ(capture.Count(Level::Error, "Icon for daily task id b not found"), 1);

    // A character-item reward shows the item it stands for in the active character's chain.
    questsProgress->SetActiveCharacterProgressionId("30001");
    auto characterItem = std::make_shared<Services::Rewards::RewardTypes::CharacterItemReward>();
    // Counted from 0: position 1 in chain "30001" is item "2", whose icon is Icon_2.
    characterItem->SequenceIndex = 1;
    auto icon = Run(graphics->GetRewardIconAsync(characterItem));
    ASSERT_TRUE(icon && *icon);
    EXPECT_EQ((*icon)->name, "Icon_2");
    // No record names this reward type, so it ends null with its type name in the error.
    auto experience = Run(graphics->GetRewardIconAsync(std::make_shared<Services::Rewards::RewardTypes::ExperienceReward>()));
    ASSERT_TRUE(experience.has_value());
    EXPECT_EQ(*experience, nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "Icon for reward ExperienceReward not found"), 1);
}

TEST_F(AtlasLookupTest, AnAtlasNameOutsideThePreloadIsReportedAndEndsNull) {
    StartPreloaded();
    LogCapture capture;
    std::optional<std::shared_ptr<engine::SpriteAtlas>> atlas;
    // The lambda captures nothing and takes the task by value, so the coroutine does not depend on
    // the lambda object after the call.
    auto wait = [](engine::Task<std::shared_ptr<engine::SpriteAtlas>> task,
                   std::optional<std::shared_ptr<engine::SpriteAtlas>>* out) -> engine::Task<void> {
        std::shared_ptr<engine::SpriteAtlas> result = co_await task;
        *out = result;
    };
    // "Nope" is in neither list of the configuration. The request must end instead of waiting for
    // an atlas that will never come.
    scope.Spawn(wait(atlasProvider->AsyncGetAtlas("Nope"), &atlas));
    Frames(2);
    ASSERT_TRUE(atlas.has_value());
    EXPECT_EQ(*atlas, nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "AtlasProviderService:: GetPreloadedAtlas() Error. Atlas with name Nope not found!"), 1);
    // These are the on-demand names as configured, not proof of loading: Characters is listed
    // although it has no file here.
    EXPECT_EQ(atlasProvider->GetLoadedAtlases(), (std::vector<std::string>{"Characters", "Shop"}));
}

// ---- the atlas files ----------------------------------------------------------------------------

// A dialog emotion is named by the window prefabs, not by the resource list: it is found in the
// atlases loaded on demand; an emotion the prefabs do not list yields nothing.
TEST_F(AtlasLookupTest, ADialogEmotionIsFoundInTheAtlasesLoadedOnDemand) {
    // Written after the fixture's constructor has run. That is early enough, since an on-demand
    // atlas is read when a lookup first needs it.
    graphicstest::WriteAtlas(temp.Path(), "Characters", {{"Emotion_c_2", kRed}});
    auto prefabs = std::make_shared<ConfigsData::UIPrefabsConfig>();
    ConfigsData::DialogWindowPrefabsData row;
    row.CharacterId = "c";
    ConfigsData::DialogWindowPrefabsData::CharacterEmotionData happy;
    happy.Emotion = Enums::Dialog::CharacterEmotion::Happy;
    happy.Path = "Emotion_c_2";
    // Happy is the one emotion listed, which makes Sad below the unlisted case.
    row.CharacterEmotions.push_back(happy);
    prefabs->DialogWindowPrefabsData.push_back(row);
    Services::Graphics::GraphicsConfigs configs{
        [this] { return resources; }, [prefabs] { return std::shared_ptr<const ConfigsData::UIPrefabsConfig>(prefabs); },
        [this] { return atlasesConfig; }, [this] { return itemTypes; }};
    // A second graphics provider, because the fixture's own has no prefabs; it shares the atlas
    // provider, so StartPreloaded() serves both.
    auto withPrefabs = std::make_shared<Services::Graphics::GraphicsProvider>(assets, configs, atlasProvider, questsProgress);
    StartPreloaded();
    LogCapture capture;
    auto emotion = Run(withPrefabs->GetCharacterDialogEmotionAsync("c", Enums::Dialog::CharacterEmotion::Happy));
    ASSERT_TRUE(emotion && *emotion);
    EXPECT_EQ(capture.Count(Level::Error, ""), 0);  // the resource list not naming it is no fault
    EXPECT_EQ((*emotion)->name, "Emotion_c_2");
    EXPECT_EQ((*emotion)->texture->GetPixel(static_cast<int>((*emotion)->rect.x) + 3, 5), kRed);
    auto sad = Run(withPrefabs->GetCharacterDialogEmotionAsync("c", Enums::Dialog::CharacterEmotion::Sad));
    ASSERT_TRUE(sad.has_value());
    EXPECT_EQ(*sad, nullptr);
}

// Each description has one fault. The loader must give null, log the reason, and remember the
// failure.
TEST(SpriteAtlasFilesTest, BrokenDescriptionsAreRefusedWithAReason) {
    struct Case {
        const char* label;
        std::string description;
        const char* logged;
    };
    // A texture has to be a PNG file in the same folder as its description, which is why
    // "../A.png" is refused by its name.
    const Case cases[] = {
        {"not JSON", "{oops", "is not a JSON object"},
        {"no sprites", "{\"texture\":\"A.png\"}", "needs a \"texture\" file name and a \"sprites\" array"},
        {"texture outside the folder", "{\"texture\":\"../A.png\",\"sprites\":[]}", "not a PNG file beside it"},
        {"texture missing", "{\"texture\":\"Gone.png\",\"sprites\":[]}", "cannot read the texture"},
        {"texture not a PNG", "{\"texture\":\"Bad.png\",\"sprites\":[]}", "not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir temp;
        // Writes a complete, valid atlas first; just the description is then replaced, so a
        // refusal can come from nothing else.
        graphicstest::WriteAtlas(temp.Path(), "A", {{"S", kRed}});
        // Begins with another image format's signature, so the file can be read but its content is
        // refused despite the .png name.
        testsupport::WriteFile(temp.Path() / "Sprites/Bad.png", "GIF89a");
        testsupport::WriteFile(temp.Path() / "Sprites/A.json", c.description);
        LogCapture capture;
        Services::Graphics::SpriteAtlasFiles files(temp.Path());
        EXPECT_EQ(files.LoadAtlasAt("Assets/Arts/Atlases/A.spriteatlas"), nullptr);
        EXPECT_EQ(files.LoadAtlasAt("Assets/Arts/Atlases/A.spriteatlas"), nullptr);  // kept: not read again
        // Two loads but one message: the failed result is kept, so asking again neither reads the
        // file nor fills the log.
        EXPECT_EQ(capture.Count(Level::Error, c.logged), 1);
    }
}

// One bad entry does not cost the whole atlas: each is skipped with its own error and the others
// remain usable.
TEST(SpriteAtlasFilesTest, BadSpriteEntriesAreSkippedAndTheRestOfTheAtlasServes) {
    testsupport::TempDir temp;
    graphicstest::WriteAtlas(temp.Path(), "A", {{"S", kRed}, {"T", kGreen}});
    // The sheet is 32x16, with red on the left and green on the right. "Wide" would end at 20 + 16
    // = 36 and leaves it. Of two entries called "Good" the first is kept, so the sprite must be
    // the green one.
    testsupport::WriteFile(temp.Path() / "Sprites/A.json", R"({"texture": "A.png", "sprites": [
        {"name": "Good", "x": 16, "y": 0, "w": 16, "h": 16, "pivot": [0, 1]},
        {"name": "Wide", "x": 20, "y": 0, "w": 16, "h": 16},
        {"name": "NoSize", "x": 0, "y": 0},
        {"name": "Negative", "x": -1, "y": 0, "w": 4, "h": 4},
        {"name": "Good", "x": 0, "y": 0, "w": 16, "h": 16},
        {"x": 0, "y": 0, "w": 4, "h": 4},
        {"name": "Top", "x": 0, "y": 0, "w": 16, "h": 8}]})");
    LogCapture capture;
    Services::Graphics::SpriteAtlasFiles files(temp.Path());
    auto atlas = files.LoadAtlas("A");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"Good", "Top"}));
    // One each for the entry that is too wide, the one without a size, the negative position, the
    // repeated name and the missing name.
    EXPECT_EQ(capture.Count(Level::Error, "sprite entry"), 5);
    auto good = atlas->GetSprite("Good");
    EXPECT_EQ(good->texture->GetPixel(static_cast<int>(good->rect.x), static_cast<int>(good->rect.y)), kGreen);
    // The pivot comes from the optional "pivot" pair, whose second number is y.
    EXPECT_EQ(good->pivot.y, 1.0f);
    // The description counts from the top: the upper half of a 16-pixel sheet starts at y 8 here.
    EXPECT_EQ(atlas->GetSprite("Top")->rect, (engine::Rect{0, 8, 16, 8}));
    // Sprites by sub-address, and addresses that name no atlas.
    EXPECT_EQ(files.LoadSpriteAt("X/A.spriteatlas[Top]"), atlas->GetSprite("Top"));
    // The name in brackets picks a sprite within the atlas; an unknown one gives null although the
    // atlas itself loads.
    EXPECT_EQ(files.LoadSpriteAt("X/A.spriteatlas[Nope]"), nullptr);
    // A wrong extension, characters not accepted in an atlas name, and an empty name.
    for (const char* address : {"A.json", "X/A%.spriteatlas", "X/A b.spriteatlas", ".spriteatlas"}) {
        EXPECT_EQ(files.LoadAtlasAt(address), nullptr) << address;
    }
}

// The shape our tools write is read without a document, into what the document says; any other
// text is left to the usual reading.
TEST(SpriteAtlasFilesTest, ThePlainShapeIsReadStraightAndAnyOtherTheUsualWay) {
    using Services::Graphics::ReadPlainAtlasDescription;
    // Member order and white space are free, and 1048576 is the largest number accepted. An empty
    // name or a zero width passes too: this reader judges the shape, and whether an entry can be a
    // sprite is decided later.
    const std::vector<std::string> plain = {
        R"({"texture":"A.png","sprites":[]})",
        R"({ "sprites" : [ { "h": 2, "w": 3, "y": 0, "x": 1048576, "name": "S_1" } ] ,"texture": "A.png" }
)",
        "{\n \"texture\": \"A.png\",\n \"sprites\": [\n  {\n   \"name\": \"Icon 1\",\n   \"x\": 0,\n   \"y\": 10,\n"
        "   \"w\": 96,\n   \"h\": 96\n  },\n  {\"name\":\"\",\"x\":0,\"y\":0,\"w\":0,\"h\":1}\n ]\n}",
    };
    for (const std::string& text : plain) {
        const auto read = ReadPlainAtlasDescription(text);
        ASSERT_TRUE(read.has_value()) << text;
        // The JSON library's reading of the same text serves as the expected result, so the quick
        // reader cannot drift from it.
        const auto doc = nlohmann::json::parse(text);
        EXPECT_EQ(read->texture, doc["texture"].get<std::string>());
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(read->sprites.size(), doc["sprites"].size());
        for (std::size_t i = 0; i < read->sprites.size(); ++i) {
            const auto& sprite = read->sprites[i];
            const auto& entry = doc["sprites"][i];
            EXPECT_EQ(sprite.name, entry["name"].get<std::string>());
            EXPECT_EQ(std::vector<int>({sprite.x, sprite.y, sprite.w, sprite.h}),
                      std::vector<int>({entry["x"].get<int>(), entry["y"].get<int>(), entry["w"].get<int>(),
                                        entry["h"].get<int>()}));
        }
    }
    // No value means "not this shape", not "invalid". Some of these are good JSON, such as the
    // pivot, the extra member or the escaped letter, and need the full parser; others, such as the
    // number 01 or the comma before a closing bracket, are not JSON at all. 1048577 is one above
    // the accepted limit.
    const std::vector<std::string> other = {
        R"({"texture":"A.png","sprites":[{"name":"S","x":0,"y":0,"w":1,"h":1,"pivot":[0,1]}]})",
        R"({"texture":"A.png","sprites":[],"version":2})",
        R"({"texture":"A.png","texture":"B.png","sprites":[]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":0,"x":1,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":-1,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":01,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":1.5,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":1e2,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":1048577,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":123456789,"y":0,"w":1,"h":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S\u0041","x":0,"y":0,"w":1,"h":1}]})",
        "{\"texture\":\"A.png\",\"sprites\":[{\"name\":\"\xc3\xa9\",\"x\":0,\"y\":0,\"w\":1,\"h\":1}]}",
        R"({"texture":"A.png","sprites":[{"name":"S","x":0,"y":0,"w":1}]})",
        R"({"texture":"A.png","sprites":[{"name":"S","x":0,"y":0,"w":1,"h":1},]})",
        R"({"texture":"A.png","sprites":[]} x)",
        R"({"texture":"A.png"})",
        R"([{"texture":"A.png","sprites":[]}])",
    };
    for (const std::string& text : other) EXPECT_FALSE(ReadPlainAtlasDescription(text).has_value()) << text;
}

// Entries of the plain shape that cannot be sprites are skipped with the same reasons as ever.
TEST(SpriteAtlasFilesTest, BadPlainEntriesAreSkippedAndTheRestOfTheAtlasServes) {
    testsupport::TempDir temp;
    graphicstest::WriteAtlas(temp.Path(), "A", {{"S", kRed}, {"T", kGreen}});
    // The same kinds of fault as in the earlier test, but without a pivot or missing members,
    // since either would send the text to the full parser.
    testsupport::WriteFile(temp.Path() / "Sprites/A.json", R"({"texture": "A.png", "sprites": [
        {"name": "Good", "x": 16, "y": 0, "w": 16, "h": 16},
        {"name": "Wide", "x": 20, "y": 0, "w": 16, "h": 16},
        {"name": "Flat", "x": 0, "y": 0, "w": 16, "h": 0},
        {"name": "Good", "x": 0, "y": 0, "w": 16, "h": 16},
        {"name": "", "x": 0, "y": 0, "w": 4, "h": 4},
        {"name": "Top", "x": 0, "y": 0, "w": 16, "h": 8}]})");
    // Makes sure the text really goes through the quick reader; otherwise the test would repeat
    // the earlier one without anyone noticing.
    ASSERT_TRUE(Services::Graphics::ReadPlainAtlasDescription(testsupport::ReadFile(temp.Path() / "Sprites/A.json")));
    LogCapture capture;
    Services::Graphics::SpriteAtlasFiles files(temp.Path());
    auto atlas = files.LoadAtlas("A");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"Good", "Top"}));
    // Entries are numbered from 0, so 1 is "Wide": 20 + 16 = 36 is more than the sheet's 32.
    EXPECT_EQ(capture.Count(Level::Error, "sprite entry 1 skipped: its rectangle leaves the 32x16 texture"), 1);
    // "Flat" has a height of 0, which the quick reader lets through and this later step rejects.
    EXPECT_EQ(capture.Count(Level::Error, "sprite entry 2 skipped: \"x\", \"y\", \"w\" and \"h\" must be"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "sprite entry 3 skipped: the name 'Good' is taken already"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "sprite entry 4 skipped: no name"), 1);
    // y is turned round from counting down to counting up: 16 - 0 - 8 = 8.
    EXPECT_EQ(atlas->GetSprite("Top")->rect, (engine::Rect{0, 8, 16, 8}));
}

// The generated placeholder art covers every sprite path the design configuration names, in the
// atlas that it names, and its PNG sheets (compressed with zlib) read back.
TEST(SpriteAtlasFilesTest, TheShippedAtlasesHoldEverySpriteTheConfigurationNames) {
    // Reads the shipped files themselves; nothing is written, so no temporary copy is needed.
    const auto assetsDir = testsupport::SourceDir() / "assets";
    std::ifstream file(assetsDir / "Configs/GraphicResourceData.json");
    const nlohmann::json resources = nlohmann::json::parse(file);
    Services::Graphics::SpriteAtlasFiles files(assetsDir);
    // Captures from before the first load, so a skipped entry in any atlas used would show up in
    // the count at the end.
    LogCapture capture;
    int checked = 0;
    for (const auto& [list, records] : resources.items()) {
        // Members that are not lists hold no sprite records and are passed over.
        if (!records.is_array()) continue;
        for (const auto& record : records) {
            auto atlas = files.LoadAtlas(record["AtlasName"].get<std::string>());
            // Fatal, because the next line goes through the pointer.
            ASSERT_NE(atlas, nullptr) << record["AtlasName"];
            EXPECT_NE(atlas->GetSprite(record["Path"].get<std::string>()), nullptr) << list << ": " << record["Path"];
            ++checked;
        }
    }
    // Guards against an empty pass: if the lists were renamed or empty, the loop would check
    // nothing and the test would still succeed.
    EXPECT_GT(checked, 100);
    EXPECT_EQ(capture.Count(Level::Error, ""), 0);
    // A coin is drawn as a yellow disc: its centre is opaque yellow, its corner clear.
    auto coin = files.LoadAtlas("UI")->GetSprite("UI_Coins");
    ASSERT_NE(coin, nullptr);
    // Half the width and height are added to the sprite's corner, because the sheet is shared and
    // the rectangle need not start at 0.
    const int cx = static_cast<int>(coin->rect.x + coin->rect.width / 2), cy = static_cast<int>(coin->rect.y + coin->rect.height / 2);
    const engine::Color32 centre = coin->texture->GetPixel(cx, cy);
    // Bounds instead of an exact colour, so a slightly different yellow does not break the test.
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 100);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(coin->texture->GetPixel(static_cast<int>(coin->rect.x), static_cast<int>(coin->rect.y)).a, 0);
}

// A good file must decode first, so the refusals that follow can be put down to the damage alone.
TEST(PngReaderTest, DamagedFilesAreRefused) {
    // Pixels are given row by row from the top: red and green above, blue and red below.
    auto png = graphicstest::EncodePng(2, 2, {kRed, kGreen, kBlue, kRed});
    auto good = Services::Graphics::DecodePng(png, "ok");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ((*good)->GetPixel(0, 1), kRed);  // the file's top row is the texture's upper row
    EXPECT_EQ((*good)->GetPixel(0, 0), kBlue);

    // A PNG ends with a 12-byte closing chunk, preceded by the 4-byte checksum of the image data.
    // Cutting 20 bytes therefore also takes the last 4 bytes of the data.
    std::vector<std::uint8_t> truncated(png.begin(), png.end() - 20);
    std::vector<std::uint8_t> flipped = png;
    flipped[flipped.size() - 20] ^= 0x5a;  // inside the image data: the checksum no longer matches
    std::vector<std::uint8_t> huge = png;
    // The width starts at byte 16, after the 8-byte signature and the header chunk's length and
    // type, highest byte first. A width of 2 becomes 0x7f000002, over two thousand million. It has
    // to be refused before memory is taken for such a picture.
    huge[16] = 0x7f;  // width far above the limit
    for (const auto* bytes : {&truncated, &flipped, &huge}) {
        EXPECT_FALSE(Services::Graphics::DecodePng(*bytes, "bad").has_value());
    }
}

// Without a back end's decoder only the header is read; the pixels come on first use. With one,
// the file is decoded by it at once and a refusal refuses the file.
TEST(PngReaderTest, HeadlessReadsTheSizeAndDecodesPixelsOnlyWhenAsked) {
    testsupport::TempDir temp;
    const auto png = graphicstest::EncodePng(2, 2, {kRed, kGreen, kBlue, kRed});
    const auto path = temp.Path() / "A.png";
    testsupport::WriteFile(path, std::string(png.begin(), png.end()));

    // No decoder is set at this point, so this takes the path that reads just the header.
    auto lazy = Services::Graphics::ReadPngFile(path);
    ASSERT_TRUE(lazy.has_value()) << lazy.error();
    EXPECT_EQ((*lazy)->Width(), 2);
    EXPECT_FALSE((*lazy)->PixelsInMemory());
    // The first call for a pixel is what loads them all; PixelsInMemory() turns true because of
    // it.
    EXPECT_EQ((*lazy)->GetPixel(0, 1), kRed);
    EXPECT_EQ((*lazy)->GetPixel(0, 0), kBlue);
    EXPECT_TRUE((*lazy)->PixelsInMemory());
    // The pixels are read from the file when first asked for: one rewritten meanwhile to another
    // size gives none of its pixels to a texture of the old size.
    auto stale = Services::Graphics::ReadPngFile(path);
    ASSERT_TRUE(stale.has_value());
    // 3x1 instead of 2x2, and all green, so any pixel taken over from the new file would be
    // noticed.
    const auto larger = graphicstest::EncodePng(3, 1, {kGreen, kGreen, kGreen});
    testsupport::WriteFile(path, std::string(larger.begin(), larger.end()));
    EXPECT_EQ((*stale)->Width(), 2);
    // The size stays the one read at first, and the new file's green must not appear in it.
    EXPECT_NE((*stale)->GetPixel(0, 0), kGreen);
    // Puts the first picture back, as the decoder part below expects a 2x2 file.
    testsupport::WriteFile(path, std::string(png.begin(), png.end()));

    int calls = 0;
    engine::SetPngDecoder([&](std::span<const std::uint8_t>, int width, int height, std::span<engine::Color32> pixels,
                              std::string& error) {
        ++calls;
        if (calls == 2) {
            error = "refused";
            return false;
        }
        // The caller provides the pixel buffer, already sized to width times height, and the
        // decoder fills it.
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
        // The first element is the lower left pixel, (0, 0). The file has blue there, so green
        // proves that the decoder's pixels are used.
        pixels[0] = kGreen;
        return true;
    });
    auto eager = Services::Graphics::ReadPngFile(path);
    ASSERT_TRUE(eager.has_value());
    // Decoded during ReadPngFile() itself, before any pixel was asked for.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ((*eager)->GetPixel(0, 0), kGreen);
    auto refused = Services::Graphics::ReadPngFile(path);
    // Removed before the next assertion can leave the test, since the decoder refers to the local
    // counter. It also puts the header checks below back on the path without a decoder.
    engine::SetPngDecoder(nullptr);
    ASSERT_FALSE(refused.has_value());
    // The decoder's own reason is passed on within the reader's message.
    EXPECT_NE(refused.error().find("refused"), std::string::npos);

    // A file that is no PNG, or whose header the reader cannot take, is refused at once.
    std::vector<std::uint8_t> interlaced = png;
    // Byte 28 is the last one of the header's data, the interlace method; 1 marks an interlaced
    // picture, which the reader does not take.
    interlaced[28] = 1;
    for (const auto& bytes : {std::vector<std::uint8_t>{'x', 'y'}, interlaced}) {
        testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
        // Refused from the header alone: no pixel has been asked for, so the caller learns of the
        // problem when reading the file and not at first use.
        EXPECT_FALSE(Services::Graphics::ReadPngFile(path).has_value());
    }
}

}  // namespace
