/*
 * Exercises the settings window with real presenters: toggles, tabs, social links, the user id,
 * and the ways to the about and language windows. The fixture sets known profile values, opens the
 * window, keeps its view and records music signals. Tests click the view's controls and read the
 * effect from the profile, the fake devices, the log or the window manager. Anything delayed, such
 * as a web link or a window change, needs simulated frames before it is checked.
 */
#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "ui/windows/about/AboutWindowPresenter.hpp"
#include "ui/windows/language/LanguageWindowPresenter.hpp"
#include "ui/windows/settings/SettingsWindowPresenter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using engine::log::Level;
using Torvane::Audio::ChannelType;
using UI::Windows::Settings::SettingsWindowPresenter;
using UI::Windows::Settings::SettingsWindowView;
using UI::Windows::Settings::SocialNetworks;

class SettingsWindowTest : public ::testing::Test {
protected:
    // Called at the start of each test. It resets the profile to sound on, music off and vibration
    // on before the window opens, so the toggles have mixed values and a swapped pair of audio
    // toggles would show.
    void OpenSettings() {
        scene.profile.audio.IsSoundActive = true;
        scene.profile.audio.IsMusicActive = false;
        scene.profile.vibration.IsVibrationActive = true;
        scene.Open<SettingsWindowPresenter>(std::make_shared<UI::Windows::Settings::SettingsWindowModel>());
        view = scene.ViewOf<SettingsWindowView>();
        ASSERT_NE(view, nullptr);
        music = scene.bus->Connect<Signals::Audio::MusicStateChangeSignal>(
            [this](const Signals::Audio::MusicStateChangeSignal& s) { musicSignals.push_back(s.State); });
    }

    // The social buttons and the user id stand on the second tab.
    void ShowCommunityTab() {
        // Tabs count from zero, so 1 is the second.
        view->Object().GetComponentInChildren<UI::Windows::Settings::TabsNavigation>(true)->SetActiveTab(1);
    }

    // Goes through the network's real button. It runs no frames, so a link opened at once can be
    // checked right away and the delay starts from this moment.
    void TapSocial(SocialNetworks network) {
        ShowCommunityTab();
        for (auto* social : view->socialButtons) {
            if (social->network == network) social->button->Click();
        }
    }

    SettingsScene scene;
    SettingsWindowView* view = nullptr;
    engine::ScopedConnection music;
    std::vector<bool> musicSignals;
};

TEST_F(SettingsWindowTest, ShowsTheModelsWithoutCountingAsASwitch) {
    OpenSettings();
    EXPECT_TRUE(view->soundToggle->IsOn());
    EXPECT_FALSE(view->musicToggle->IsOn());
    EXPECT_TRUE(view->hapticToggle->IsOn());
    EXPECT_EQ(view->currentLanguageText->GetText(), "English");
    EXPECT_EQ(view->userIdText->GetText(), "BACKEND42");
    EXPECT_EQ(view->notificationStateText->GetText(), "");
    // An empty record shows that setting the toggles to the stored values did not pass through the
    // audio manager as if the player had switched them.
    EXPECT_TRUE(scene.audio->enabled.empty());
    EXPECT_TRUE(musicSignals.empty());
}

TEST_F(SettingsWindowTest, SwitchesApplyToTheChannelsAndTheModels) {
    OpenSettings();
    view->musicToggle->Click();
    // at() throws for a channel that was never set, so this checks both that the switch reached
    // the manager and what value it brought.
    EXPECT_TRUE(scene.audio->enabled.at(ChannelType::Music));
    EXPECT_TRUE(scene.profile.audio.IsMusicActive);
    view->musicToggle->Click();
    EXPECT_FALSE(scene.audio->enabled.at(ChannelType::Music));
    EXPECT_FALSE(scene.profile.audio.IsMusicActive);
    EXPECT_EQ(musicSignals, (std::vector<bool>{true, false}));

    view->soundToggle->Click();
    EXPECT_FALSE(scene.audio->enabled.at(ChannelType::Sound));
    EXPECT_FALSE(scene.profile.audio.IsSoundActive);

    view->hapticToggle->Click();
    EXPECT_FALSE(scene.profile.vibration.IsVibrationActive);
    // Still the two signals from the music toggle: sound and vibration must not send any.
    EXPECT_EQ(musicSignals.size(), 2u);
}

TEST_F(SettingsWindowTest, ReopenedWindowShowsTheSwitchedValues) {
    OpenSettings();
    view->musicToggle->Click();
    view->closeButton->Click();
    scene.Frames(2);
    EXPECT_EQ(scene.ViewOf<SettingsWindowView>(), nullptr);
    // Opened directly and not through OpenSettings, which would reset music to off and hide the
    // result. No model is passed either, so the value has to come from the profile.
    scene.Open<SettingsWindowPresenter>();
    auto* reopened = scene.ViewOf<SettingsWindowView>();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->musicToggle->IsOn());
}

TEST_F(SettingsWindowTest, TappingTheUserIdCopiesItWithoutLoggingIt) {
    // The capture starts before the window opens, so a log line with the id written during opening
    // would count as well.
    engine::log::LogCapture capture;
    OpenSettings();
    ShowCommunityTab();
    view->userIdButton->Click();
    EXPECT_EQ(scene.clipboard->GetText(), "BACKEND42");
    EXPECT_TRUE(view->userIdCopiedNote->ActiveSelf());
    // The copied note takes the button's place.
    EXPECT_FALSE(view->userIdButton->Object().ActiveSelf());
    EXPECT_EQ(capture.Count("BACKEND42"), 0);
}

TEST_F(SettingsWindowTest, SocialPageOpensTheWebLinkWhenTheAppDidNotTakeOver) {
    OpenSettings();
    TapSocial(SocialNetworks::Facebook);
    EXPECT_EQ(scene.links_->Opened(), (std::vector<std::string>{"fb://page"}));
    // 61 frames, about 1.02 s: the web link must still be waiting.
    scene.Seconds(1.0);
    TapSocial(SocialNetworks::Facebook);  // ignored: a page is pending
    EXPECT_EQ(scene.links_->Opened().size(), 1u);
    // Another 73 frames bring the total to 134, about 2.23 s, by which time the web link must have
    // opened. The delay may therefore lie anywhere between these two times.
    scene.Seconds(1.2);
    EXPECT_EQ(scene.links_->Opened(), (std::vector<std::string>{"fb://page", "https://example.org/fb-web"}));
    // Done: a new tap starts again.
    TapSocial(SocialNetworks::Facebook);
    // The third entry shows that the pending state was cleared once the web link had opened.
    EXPECT_EQ(scene.links_->Opened().size(), 3u);
}

TEST_F(SettingsWindowTest, SocialAppTakingFocusCancelsTheWebLink) {
    OpenSettings();
    TapSocial(SocialNetworks::Facebook);
    scene.Frames(5);
    // Losing focus within the delay means that the app took over. The three seconds that follow
    // are longer than the delay, so a link not cancelled would show up.
    scene.monoEvents->focus.Raise(false);
    scene.Seconds(3.0);
    // Coming back must not revive the cancelled link.
    scene.monoEvents->focus.Raise(true);
    EXPECT_EQ(scene.links_->Opened(), (std::vector<std::string>{"fb://page"}));
}

TEST_F(SettingsWindowTest, ClosingTheWindowCancelsThePendingPage) {
    OpenSettings();
    TapSocial(SocialNetworks::Facebook);
    scene.Frames(5);
    view->backgroundCloseButton->Click();
    // Waits past the link's delay with the window gone; a task that outlived its window would open
    // the second link here.
    scene.Seconds(3.0);
    EXPECT_EQ(scene.links_->Opened(), (std::vector<std::string>{"fb://page"}));
    EXPECT_EQ(scene.Current(), typeid(void));
    // Focus events after the close reach nothing.
    scene.monoEvents->focus.Raise(false);
    // No handler is left on the event, so the closed window has dropped its subscription.
    EXPECT_TRUE(scene.monoEvents->focus.Empty());
}

TEST_F(SettingsWindowTest, SocialNetworkWithoutBothLinksOpensNothing) {
    engine::log::LogCapture capture;
    OpenSettings();
    // Instagram does have a web link, but one of the two is not enough: nothing opens and one
    // error names the network.
    TapSocial(SocialNetworks::Instagram);  // no app link
    TapSocial(SocialNetworks::Twitter);    // no links at all
    scene.Seconds(2.5);
    EXPECT_TRUE(scene.links_->Opened().empty());
    EXPECT_EQ(capture.Count(Level::Error, "Links not set for Instagram network"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "Links not set for Twitter network"), 1);
}

TEST_F(SettingsWindowTest, NotificationsButtonOpensTheSettingsPageOrLogsWhy) {
    engine::log::LogCapture capture;
    OpenSettings();
    view->notificationsButton->Click();
    EXPECT_EQ(scene.settingsPage->OpenCount(), 1u);
    EXPECT_EQ(capture.Count(Level::Error), 0);
    scene.settingsPage->failure = "no activity";
    view->notificationsButton->Click();
    EXPECT_EQ(capture.Count(Level::Error, "Can't open Android system settings: no activity"), 1);
}

TEST_F(SettingsWindowTest, TabsShowOneContentAtATime) {
    OpenSettings();
    auto* tabs = view->Object().GetComponentInChildren<UI::Windows::Settings::TabsNavigation>(true);
    ASSERT_NE(tabs, nullptr);
    // Checked with ASSERT because the lines below index both tabs.
    ASSERT_EQ(tabs->tabs.size(), 2u);
    EXPECT_EQ(tabs->ActiveTab(), 0);
    EXPECT_TRUE(tabs->tabs[0]->content->ActiveSelf());
    EXPECT_FALSE(tabs->tabs[1]->content->ActiveSelf());
    tabs->tabs[1]->button->Click();
    EXPECT_EQ(tabs->ActiveTab(), 1);
    EXPECT_FALSE(tabs->tabs[0]->content->ActiveSelf());
    EXPECT_TRUE(tabs->tabs[1]->content->ActiveSelf());
    // The button's look has to change together with the content, not just the content.
    EXPECT_TRUE(tabs->tabs[1]->activeLook->ActiveSelf());
    EXPECT_FALSE(tabs->tabs[1]->inactiveLook->ActiveSelf());
}

TEST_F(SettingsWindowTest, AboutButtonOpensTheAboutWindowWithTheConfiguredLinks) {
    OpenSettings();
    view->aboutButton->Click();
    // The about window is opened by a task, so frames are needed before it becomes the current
    // one.
    scene.Frames(2);
    EXPECT_EQ(scene.Current(), typeid(UI::Windows::About::AboutWindowPresenter));
    const auto* info = scene.ui->CurrentInfo(LayerType::Window);
    // The links travel in the window's model, so this checks that they were read from the
    // configuration and handed over on opening.
    auto model = std::dynamic_pointer_cast<UI::Windows::About::AboutWindowModel>(info->Model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->PrivacyPolicyUrl, "https://example.org/privacy");
    EXPECT_EQ(model->TermsOfUseUrl, "https://example.org/terms");
}

TEST_F(SettingsWindowTest, LanguageWindowComesBackToSettingsWithTheNewLanguage) {
    OpenSettings();
    view->languageButton->Click();
    scene.Frames(2);
    ASSERT_EQ(scene.Current(), typeid(UI::Windows::Language::LanguageWindowPresenter));
    auto* language = scene.ViewOf<UI::Windows::Language::LanguageWindowView>();
    ASSERT_NE(language, nullptr);
    // Index 1 is German, the second configured language.
    language->Buttons().at(1)->button->Click();
    language->exitButton->Click();
    scene.Frames(3);
    ASSERT_EQ(scene.Current(), typeid(SettingsWindowPresenter));
    // The window was opened anew, so its view is looked up again; the one kept by the fixture
    // belongs to the closed window.
    auto* back = scene.ViewOf<SettingsWindowView>();
    ASSERT_NE(back, nullptr);
    // The language row shows the language's own name, while the title below comes from the German
    // text table. Together they show that both the choice and the translated texts were refreshed.
    EXPECT_EQ(back->currentLanguageText->GetText(), "Deutsch");
    auto* title = back->Object().Find("Panel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::ui::Text>()->GetText(), "Einstellungen");
}

}  // namespace

namespace {

// Every button of the window announces its click (the click sound listens to it).
TEST_F(SettingsWindowTest, EveryButtonOfTheWindowSoundsItsClick) {
    OpenSettings();
    int clicks = 0;
    // Connected after the window is open, so opening cannot add to the count. Two clicks must give
    // exactly two signals; a button wired twice would give more.
    auto connection = scene.bus->Connect<Signals::UI::ButtonClickSignal>([&](const Signals::UI::ButtonClickSignal&) { ++clicks; });
    // The notifications row opens no window over this one; the about row does (and ends the list).
    view->notificationsButton->Click();
    view->aboutButton->Click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
