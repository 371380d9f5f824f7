/*
 * Checks the shared widgets one by one: toggles, the spinner button, the tap hint and localized
 * texts. The timed ones run in a WidgetScene, whose loop drives tweens, coroutines and the
 * flushing of destroyed views in steps of 0.05 s, so the expected moments are counted in frames.
 * Widgets take their parts through public fields and their services through setters. Those that
 * compute something on being enabled must have both before they are switched on, hence the off and
 * on again or the build scope.
 */
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "support/FakeLocalization.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/widgets/Toggles.hpp"

#include "support/SteppedFrames.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Core::UI::Control::ObjectToggle;
using Core::UI::Control::SwitchToggle;

// A frame loop with a scheduler and tweens over one view tree.
struct WidgetScene : testsupport::SteppedFrames {
    WidgetScene() {
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& t) { tweens->Update(t); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
    }
    std::shared_ptr<engine::TweenManager> tweens = std::make_shared<engine::TweenManager>();
    engine::ViewTree views{"Widgets"};
};

// Click inverts the value and shows one of the two children. An announcement is tied to setting
// the value and not to a change of it, so listeners must cope with repeated values.
TEST(UIToggleTest, ClickFlipsAndEverySetAnnounces) {
    WidgetScene scene;
    engine::ViewObject& root = scene.views.CreateRoot("Toggle");
    engine::ViewObject& on = root.CreateChild("On");
    engine::ViewObject& off = root.CreateChild("Off");
    auto& toggle = root.AddComponent<ObjectToggle>();
    // The toggle needs both children before the first click, since a click switches the two
    // together.
    toggle._active = &on;
    toggle._inactive = &off;
    std::vector<bool> changes;
    toggle.onValueChanged.Subscribe([&changes](bool v) { changes.push_back(v); });

    toggle.Click();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    toggle.Click();
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    toggle.SetIsOn(false);  // the same value again still announces
    EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));
}

TEST(SwitchToggleTest, NewStateStopsTheSlideWhereItIsAndBackgroundFollowsCompletedSlides) {
    WidgetScene scene;
    engine::ViewObject& root = scene.views.CreateRoot("Switch");
    root.EnsureRectTransform().sizeDelta = {120.0f, 50.0f};
    engine::ViewObject& knob = root.CreateChild("Knob");
    knob.EnsureRectTransform();
    auto& background = root.AddComponent<engine::ui::Image>();
    auto& toggle = root.AddComponent<SwitchToggle>();
    toggle.SetTweens(scene.tweens);
    toggle.checkMark = &knob;
    toggle.background = &background;
    toggle.enabledSprite = "on";
    toggle.disabledSprite = "off";
    // Enabling computes the two ends: (120 - 50) / 2.5 = 28.
    root.SetActive(false);
    // The ends are computed from the sizes and the knob at this moment, so the size, checkMark and
    // background are set before it.
    root.SetActive(true);
    EXPECT_FLOAT_EQ(toggle.EnabledPosition().x, 28.0f);
    EXPECT_FLOAT_EQ(toggle.DisabledPosition().x, -28.0f);

    toggle.SetIsOn(true);
    // Two frames are 0.1 s, less than a whole slide, so the next call interrupts it.
    scene.Frames(2);  // part of the way
    const float midway = knob.LocalPosition().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 28.0f);
    EXPECT_EQ(background.sprite, "");

    // Cuts the first slide short. As that slide never completes, its sprite is not applied, and
    // the new one starts from the knob's present place instead of jumping to an end.
    toggle.SetIsOn(false);
    scene.Frames(1);
    EXPECT_LT(knob.LocalPosition().x, midway + 0.01f);  // from where it stopped, towards the off end
    // Ten more frames (0.5 s) are enough to finish the slide, and only then does the background
    // take the off sprite.
    scene.Frames(10);
    EXPECT_FLOAT_EQ(knob.LocalPosition().x, -28.0f);
    EXPECT_EQ(background.sprite, "off");
}

// The two states swap which child is visible and also gate Click: a click during the wait is
// dropped rather than kept for later, so the count is 1 and not 2 at the end.
TEST(SpinnerButtonTest, WaitStateHidesTheContentAndRefusesClicks) {
    WidgetScene scene;
    engine::ViewObject& root = scene.views.CreateRoot("Spinner");
    engine::ViewObject& content = root.CreateChild("Content");
    engine::ViewObject& spinner = root.CreateChild("Spinner");
    auto& button = root.AddComponent<UI::SharedUI::SpinnerButton>();
    button._content = &content;
    button._spinner = &spinner;
    int clicks = 0;
    button.onClick.Subscribe([&clicks] { ++clicks; });

    button.EnableWaitState();
    button.Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(spinner.ActiveSelf());
    EXPECT_FALSE(content.ActiveSelf());
    button.EnableNormalState();
    button.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(spinner.ActiveSelf());
    EXPECT_TRUE(content.ActiveSelf());
}

TEST(TapToContinueWidgetTest, AppearsAfterThreeSecondsPulsesLaterAndComesBackAfterATap) {
    WidgetScene scene;
    // Plain pointers, because the objects are made inside the build scope but used after it; the
    // view tree owns them and outlives the block.
    engine::ViewObject* hintObject = nullptr;
    UI::Widget::TapToContinueWidget* built = nullptr;
    {
        // As a template builds it: the hooks run once the parts are set.
        engine::ViewBuildScope build;
        engine::ViewObject& root = scene.views.CreateRoot("Hint");
        hintObject = &root.CreateChild("Container");
        built = &root.AddComponent<UI::Widget::TapToContinueWidget>();
        // The container and the tweens have to be set before the scope closes, since the widget's
        // hooks run then and already hide the container.
        built->_container = hintObject;
        built->SetTweens(scene.tweens);
    }
    engine::ViewObject& hint = *hintObject;
    auto& widget = *built;
    EXPECT_FALSE(hint.ActiveSelf());

    scene.Frames(58);  // 2.9 s
    EXPECT_FALSE(hint.ActiveSelf());
    scene.Frames(4);  // 3.1 s
    EXPECT_TRUE(hint.ActiveSelf());
    EXPECT_TRUE(widget.IsPulsing());
    // Frame 92 is 4.6 s, still before the pulse, which begins 2 s after the hint appears at about
    // 3 s.
    scene.Frames(30);  // 1.5 s: the pulse waits 2 s
    EXPECT_FLOAT_EQ(hint.LocalScale().x, 1.0f);
    // Frame 112 is 5.6 s, past the 5 s at which the pulse begins, so the scale has started to
    // grow.
    scene.Frames(20);
    EXPECT_GT(hint.LocalScale().x, 1.0f);

    // A tap hides the hint and starts the three-second wait anew. 1 + 55 frames are 2.8 s, still
    // hidden; 8 more make 3.2 s, and it is back.
    widget.PressPrimaryPointer();
    scene.Frames(1);
    EXPECT_FALSE(hint.ActiveSelf());
    scene.Frames(55);
    EXPECT_FALSE(hint.ActiveSelf());
    scene.Frames(8);
    EXPECT_TRUE(hint.ActiveSelf());
}

TEST(LocalizedTextTest, WritesTheTranslationAndFollowsReLocalization) {
    WidgetScene scene;
    auto localization = std::make_shared<test::FakeLocalization>();
    engine::ViewObject& root = scene.views.CreateRoot("Label");
    auto& text = root.AddComponent<engine::ui::Text>();
    auto& localized = root.AddComponent<UI::Widget::LocalizedText>();
    localized.SetLocalization(localization);
    // The fake has no texts here, so the key itself comes back as the translation.
    localized.SetKey("TXT_ON");
    EXPECT_EQ(text.GetText(), "TXT_ON");
    // Overwrites the label by hand, so the next check passes only if the signal makes the widget
    // write its text again.
    text.SetText("stale");
    localization->ChangeLocalize().Raise();
    EXPECT_EQ(text.GetText(), "TXT_ON");
    // The widget must unsubscribe when it is destroyed; a subscription left behind would call into
    // a dead object at the next language change.
    root.DestroyImmediate();
    EXPECT_TRUE(localization->ChangeLocalize().Empty());
}

// A view built before its scene's services (the tutorial's popups) shows its keys until it is
// given its translations; giving them writes the texts at once, inactive ones too.
TEST(LocalizedTextTest, ATextMadeBeforeItsServiceShowsTheTranslationOnceGivenIt) {
    WidgetScene scene;
    auto localization = std::make_shared<test::FakeLocalization>();
    localization->texts = {{"TXT_CONTINUE", "Continue"}, {"TXT_TITLE", "Title"}};
    engine::ViewObject& root = scene.views.CreateRoot("Popup");
    auto& button = UI::Widget::Build::Label(root, "Button", {}, {100.0f, 40.0f}, "TXT_CONTINUE");
    engine::ViewObject& hidden = root.CreateChild("Hidden");
    auto& title = UI::Widget::Build::Label(hidden, "Title", {}, {100.0f, 40.0f}, "TXT_TITLE");
    // An inactive parent tests that the walk over the tree does not skip hidden branches.
    hidden.SetActive(false);
    EXPECT_EQ(button.GetText(), "TXT_CONTINUE");
    UI::Widget::LocalizeTexts(root, localization);
    EXPECT_EQ(button.GetText(), "Continue");
    EXPECT_EQ(title.GetText(), "Title");
}

}  // namespace
