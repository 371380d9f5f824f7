/*
 * Opens the about window in the settings scene and checks its version text, its links and its two
 * ways of closing. OpenAbout fills the model and returns the view, and the tests click the view's
 * buttons and look at what the scene recorded.
 */
#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "engine/core/Platform.hpp"
#include "ui/windows/about/AboutWindowPresenter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using UI::Windows::About::AboutWindowModel;
using UI::Windows::About::AboutWindowPresenter;
using UI::Windows::About::AboutWindowView;

// Returns null when the window did not open, so callers assert on the pointer before they use it.
AboutWindowView* OpenAbout(SettingsScene& scene, std::string privacy, std::string terms) {
    auto model = std::make_shared<AboutWindowModel>();
    model->PrivacyPolicyUrl = std::move(privacy);
    model->TermsOfUseUrl = std::move(terms);
    scene.Open<AboutWindowPresenter>(model);
    return scene.ViewOf<AboutWindowView>();
}

TEST(AboutWindowTest, ShowsTheVersionAndOpensTheSetLinksOnly) {
    SettingsScene scene;
    AboutWindowView* view = OpenAbout(scene, "https://example.org/privacy", "");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->VersionText->GetText(), "v" + engine::platform::ApplicationVersion());
    // Comes before the privacy click, while the list of opened links must still be empty; the
    // later check then expects exactly one link.
    view->TermsOfUseButton->Click();
    EXPECT_TRUE(scene.links_->Opened().empty());
    view->PrivacyPolicyButton->Click();
    EXPECT_EQ(scene.links_->Opened(), (std::vector<std::string>{"https://example.org/privacy"}));
}

TEST(AboutWindowTest, EitherCloseButtonClosesTheWindow) {
    for (bool background : {false, true}) {
        // A fresh scene for either button, because the first click closes the window for good.
        SettingsScene scene;
        AboutWindowView* view = OpenAbout(scene, "p", "t");
        ASSERT_NE(view, nullptr);
        (background ? view->CloseBackgroundButton : view->CloseButton)->Click();
        scene.Frames(2);
        // typeid(void) is what the scene reports when no window is open.
        EXPECT_EQ(scene.Current(), typeid(void)) << (background ? "background" : "close");
    }
}

}  // namespace
