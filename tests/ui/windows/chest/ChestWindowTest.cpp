// The chest window in a small UI scene: what it lists follows the character line while it is
// open (a character unlocked, a step of the line), and stays once the chest is opened.

#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "app/signals/QuestSignals.hpp"
#include "engine/ui/Graphic.hpp"
#include "ui/windows/chest/ChestWindowPresenter.hpp"

#include <gtest/gtest.h>

namespace {

using UI::Windows::Chest::ChestWindowModel;
using UI::Windows::Chest::ChestWindowPresenter;
using UI::Windows::Chest::ChestWindowView;

// Names the entries by the sprite of their first image, in list order. The search includes
// inactive children, and an entry without an image gives "?", so it still counts in the
// comparison.
std::vector<std::string> Listed(const ChestWindowView& view) {
    std::vector<std::string> ids;
    for (const auto* entry : view.Entries) {
        const auto* image = entry->GetComponentInChildren<engine::ui::Image>(true);
        ids.push_back(image != nullptr ? image->sprite : "?");
    }
    return ids;
}

TEST(ChestWindowTest, TheListFollowsTheCharacterLineWhileTheWindowIsOpen) {
    // The chest window is not part of the settings scene, so its template and presenter are
    // registered through this setup function before Open asks for them.
    settingstest::SettingsScene scene(settingstest::SettingsScene::kLinks,
                                      [](engine::di::Container& container, engine::TemplateRegistry& templates) {
                                          UI::Windows::Chest::RegisterChestWindowTemplate(templates);
                                          UI::Windows::Chest::BindChestWindowPresenter(container);
                                      });
    std::vector<std::string> now = {"A1", "H1"};
    int opened = 0;
    auto model = std::make_shared<ChestWindowModel>();
    model->ItemGeneratorDesignId = "CH1";
    model->GeneratedIds = now;
    // Captures now by reference: the window asks again after a signal and gets whatever the test
    // has assigned by then. GeneratedIds above is a copy and serves only for the first list.
    model->CurrentContents = [&] { return now; };
    model->ChestOpenPressedCallback = [&] { ++opened; };
    scene.Open<ChestWindowPresenter>(model);
    ChestWindowView* view = scene.ViewOf<ChestWindowView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Listed(*view), (std::vector<std::string>{"Icon_A1", "Icon_H1"}));

    // The new contents must be in place before the signal is fired, because the signal carries no
    // ids itself.
    now = {"A1", "H2"};
    scene.bus->Fire(Signals::Quests::CharacterProgressUpdatedSignal{});
    scene.Frames(2);
    EXPECT_EQ(Listed(*view), (std::vector<std::string>{"Icon_A1", "Icon_H2"})) << "the next step's item";
    now = {"A1", "B1", "H3"};
    scene.bus->Fire(Signals::Quests::CharacterUnlockedSignal{});
    scene.Frames(2);
    EXPECT_EQ(Listed(*view), (std::vector<std::string>{"Icon_A1", "Icon_B1", "Icon_H3"})) << "the next character's";
    // An empty answer means unknown rather than an empty chest, so the three entries from the step
    // before must survive it.
    now = {};
    scene.bus->Fire(Signals::Quests::CharacterUnlockedSignal{});
    scene.Frames(2);
    EXPECT_EQ(Listed(*view).size(), 3u) << "nothing to say (the chest's view is gone): the list stays";

    // Opening calls the model's callback once and closes the window.
    view->OpenButton->Click();
    scene.Frames(2);
    EXPECT_EQ(opened, 1);
    now = {"A1"};
    scene.bus->Fire(Signals::Quests::CharacterProgressUpdatedSignal{});  // heard by nobody now
    scene.Frames(2);
    // Only the scene is asked from here on; the view pointer is not used again after the window
    // has closed.
    EXPECT_EQ(scene.Current(), typeid(void));
}

}  // namespace
