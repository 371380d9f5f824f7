/*
 * Tests the language window inside the shared settings scene, with two languages on offer. Each
 * test opens the window, taps a button and then compares the marks on the buttons with the
 * profile, the translated texts and the stored preference, which need not all change together.
 */
#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "ui/windows/language/LanguageWindowPresenter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using UI::Windows::Language::LanguageWindowPresenter;
using UI::Windows::Language::LanguageWindowView;

class LanguageWindowTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_* returns from the function it stands in.
    void OpenLanguages() {
        scene.Open<LanguageWindowPresenter>(std::make_shared<UI::Windows::Language::LanguageWindowModel>());
        view = scene.ViewOf<LanguageWindowView>();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->Buttons().size(), 2u);
    }
    // One flag per button in the order shown, so a single comparison proves both which language is
    // marked and that no other is.
    std::vector<bool> Marks() const {
        std::vector<bool> marks;
        for (auto* button : view->Buttons()) marks.push_back(button->IsActive());
        return marks;
    }
    void Tap(std::size_t index) { view->Buttons().at(index)->button->Click(); }

    SettingsScene scene;
    LanguageWindowView* view = nullptr;
};

TEST_F(LanguageWindowTest, ListsTheLanguagesInOrderWithTheCurrentOneMarked) {
    OpenLanguages();
    EXPECT_EQ(view->Buttons()[0]->LanguageCode, "en");
    EXPECT_EQ(view->Buttons()[1]->LanguageCode, "de");
    EXPECT_EQ(view->Buttons()[0]->titles.at(0)->GetText(), "English");
    EXPECT_EQ(view->Buttons()[1]->titles.at(0)->GetText(), "Deutsch");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
    // The template button is hidden and is not among the two counted on opening.
    EXPECT_FALSE(view->templateButton->Object().ActiveSelf());
}

TEST_F(LanguageWindowTest, ChoosingALanguageSwitchesTheTextsAndRemembersIt) {
    OpenLanguages();
    Tap(1);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true}));
    EXPECT_EQ(scene.profile.language.CurrentLanguage, "de");
    EXPECT_EQ(scene.localization->GetTranslation("TXT_SETTINGS_TITLE"), "Einstellungen");
    EXPECT_EQ(scene.preferences.GetString(Services::Localization::LocalizationPackage::RememberedLanguageKey), "de");
    // The window stays open after a choice.
    EXPECT_EQ(scene.Current(), typeid(LanguageWindowPresenter));
}

TEST_F(LanguageWindowTest, TappingTheCurrentLanguageChangesNothing) {
    OpenLanguages();
    int relocalized = 0;
    // Subscribed after the window is open, so anything sent during opening is not counted.
    scene.localization->ChangeLocalize().Subscribe([&relocalized] { ++relocalized; });
    Tap(0);
    EXPECT_EQ(relocalized, 0);
    EXPECT_EQ(scene.profile.language.CurrentLanguage, "en");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
}

TEST_F(LanguageWindowTest, LanguageThePlayerCannotChooseOnlyMovesTheMark) {
    // Replaced before opening, with "en" as the only language the player may choose; the window
    // lists both all the same.
    scene.profile.language = Models::LanguageDataModel("en", {"en"});
    OpenLanguages();
    Tap(1);
    // The mark follows the tap, while the profile and the texts stay in English.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true}));
    EXPECT_EQ(scene.profile.language.CurrentLanguage, "en");
    EXPECT_EQ(scene.localization->GetTranslation("TXT_SETTINGS_TITLE"), "Settings");
}

TEST_F(LanguageWindowTest, ExitClosesTheWindow) {
    OpenLanguages();
    view->exitButton->Click();
    scene.Frames(2);
    EXPECT_EQ(scene.Current(), typeid(void));
    // Asks the scene again and leaves the view member alone, as that still holds the address of
    // the closed window's view.
    EXPECT_EQ(scene.ViewOf<LanguageWindowView>(), nullptr);
}

}  // namespace
