/*
 * Sends pointer and key events through an InputRouter and checks which object reacts. Scene stacks
 * a screen UI over a world map and counts clicks on the button, the house and the ground, so one
 * press shows both who received it and who was shielded. ListScene does the same for a scrolling
 * list, where a press may turn into a drag. Both scenes add their trees to the router once, and
 * tests change the objects afterwards, so the router has to judge the current state of the trees
 * with each event.
 */
#include "UiTestSupport.hpp"

#include "engine/input/HitArea.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ScrollView.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using engine::PointerEvent;
using engine::Vector2;
using engine::ViewObject;

// Counts clicks on a world object.
struct ClickCounter : engine::Component, engine::IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

// A map (world, behind) with a house on it, and a screen canvas with a button, an overlay panel
// and a second canvas; the camera maps screen to world one to one.
struct Scene {
    // The trees are declared before the router they are added to, so they are destroyed after it.
    engine::ViewTree map{"Map"};
    engine::ViewTree ui{"Ui"};
    engine::InputRouter router;
    ClickCounter* ground = nullptr;
    ClickCounter* house = nullptr;
    engine::ui::Button* button = nullptr;
    ViewObject* overlay = nullptr;
    ViewObject* popupCanvas = nullptr;
    int buttonClicks = 0;

    Scene() {
        ViewObject& groundObject = map.CreateRoot("ground");
        // Covers every world point used by the tests. The house is a child inside this area, so a
        // press on it hits both and has to be settled in favour of one.
        groundObject.AddComponent<engine::HitArea>().size = {2000, 2000};
        ground = &groundObject.AddComponent<ClickCounter>();
        ViewObject& houseObject = groundObject.CreateChild("house");
        houseObject.SetLocalPosition({600, 100, 0});
        auto& area = houseObject.AddComponent<engine::HitArea>();
        area.size = {50, 50};
        // Puts the house above the ground, which keeps the default order. The area reaches from
        // 575 to 625 in x and from 75 to 125 in y.
        area.sortingOrder = 1;
        house = &houseObject.AddComponent<ClickCounter>();

        // The popup canvas comes first in the tree but sorts above the HUD.
        popupCanvas = &uitest::MakeCanvas(ui, "popups", 5);
        // Off by default, because its blocker lies right over the middle of the button and would
        // swallow the clicks of the other cases.
        popupCanvas->SetActive(false);
        uitest::MakeImage(*popupCanvas, "blocker", {100, 100}, {40, 40});
        ViewObject& hud = uitest::MakeCanvas(ui, "hud", 0);
        // Centred on (100, 100), the button spans 60 to 140 in x and 80 to 120 in y.
        auto& image = uitest::MakeImage(hud, "button", {100, 100}, {80, 40});
        button = &image.Object().AddComponent<engine::ui::Button>();
        // The handler keeps a pointer to this Scene, so a Scene must stay where it was built and
        // not be copied or moved.
        button->onClick.Subscribe([this] { ++buttonClicks; });
        overlay = &uitest::MakeImage(hud, "overlay", {400, 300}, {100, 100}).Object();
        overlay->AddComponent<engine::ui::CanvasGroup>();

        router.AddTree(map);
        router.AddTree(ui);
    }

    // A click needs both halves on the same element. With different points neither element counts
    // one, as the "released elsewhere" and "pressed elsewhere" rows show.
    void Click(Vector2 press, Vector2 release) {
        router.Process(PointerEvent::MousePress(press));
        router.Process(PointerEvent::MouseRelease(release));
    }
};

TEST(InputRouterTest, PressGoesToTheTopmostElementWithWorldBehindUi) {
    struct Case {
        const char* label;
        std::function<void(Scene&)> setup;
        Vector2 press;
        Vector2 release;
        // Expected clicks on each of the three. All zero means that something took the press
        // without acting on it.
        int button, house, ground;
    };
    const Vector2 onButton{100, 100}, onHouse{600, 100}, onGround{700, 500}, onOverlay{400, 300};
    // Two outcomes are easy to confuse. An element that is hidden, destroyed or no raycast target
    // lets the press through, and the ground gets the click. One that is merely not interactable,
    // or has no handler, still stops it, and nobody does. The destroyed button counts as gone
    // straight after Destroy(), with no flush of the tree.
    const Case cases[] = {
        {"button over the map", [](Scene&) {}, onButton, onButton, 1, 0, 0},
        {"house above the ground", [](Scene&) {}, onHouse, onHouse, 0, 1, 0},
        {"bare ground", [](Scene&) {}, onGround, onGround, 0, 0, 1},
        {"released elsewhere", [](Scene&) {}, onButton, onGround, 0, 0, 0},
        {"pressed elsewhere", [](Scene&) {}, onGround, onButton, 0, 0, 0},
        {"button hidden", [](Scene& s) { s.button->Object().SetActive(false); }, onButton, onButton, 0, 0, 1},
        {"button not interactable still hides the map",
         [](Scene& s) { s.button->interactable = false; }, onButton, onButton, 0, 0, 0},
        {"button graphic is no raycast target",
         [](Scene& s) { s.button->Object().GetComponent<engine::ui::Image>()->raycastTarget = false; }, onButton, onButton, 0, 0, 1},
        {"overlay without handler hides the map", [](Scene&) {}, onOverlay, onOverlay, 0, 0, 0},
        {"overlay lets input through",
         [](Scene& s) { s.overlay->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts = false; }, onOverlay, onOverlay, 0, 0, 1},
        {"higher canvas covers the button", [](Scene& s) { s.popupCanvas->SetActive(true); }, onButton, onButton, 0, 0, 0},
        {"later sibling covers the button",
         [](Scene& s) { uitest::MakeImage(*s.button->Object().Parent(), "cover", {100, 100}, {10, 10}); }, onButton, onButton, 0, 0, 0},
        {"group switches the button off",
         [](Scene& s) {
             // Set on the whole canvas, the group disables the button from above, yet it keeps
             // blocking the map. The overlay row clears blocksRaycasts instead, and there the
             // ground is clicked.
             s.button->Object().Parent()->AddComponent<engine::ui::CanvasGroup>().interactable = false;
         },
         onButton, onButton, 0, 0, 0},
        {"button destroyed", [](Scene& s) { s.button->Object().Destroy(); }, onButton, onButton, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Scene scene;
        c.setup(scene);
        scene.Click(c.press, c.release);
        EXPECT_EQ(scene.buttonClicks, c.button) << c.label;
        EXPECT_EQ(scene.house->clicks, c.house) << c.label;
        EXPECT_EQ(scene.ground->clicks, c.ground) << c.label;
    }
}

TEST(InputRouterTest, FingersAreFollowedSeparatelyAndWorldConversionApplies) {
    Scene scene;
    // The camera looks at the world shifted by (500, 0).
    scene.router.SetScreenToWorld([](Vector2 p) { return Vector2{p.x + 500, p.y}; });
    scene.router.Process(PointerEvent::TouchDown(0, {100, 100}));  // button (UI ignores the camera)
    // A second finger lands on the same button while the first is still down. Each finger keeps
    // its own press, so the two releases give two clicks.
    scene.router.Process(PointerEvent::TouchDown(1, {100, 100 + 0.5f}));
    EXPECT_TRUE(scene.router.IsPressOverUi(0));
    scene.router.Process(PointerEvent::TouchUp(1, {100, 100}));
    EXPECT_EQ(scene.buttonClicks, 1);
    scene.router.Process(PointerEvent::TouchUp(0, {100, 100}));
    EXPECT_EQ(scene.buttonClicks, 2);

    scene.router.Process(PointerEvent::TouchDown(3, {100, 90}));  // world (600, 90): the house
    scene.router.Process(PointerEvent::TouchCancel(3, {100, 90}));
    EXPECT_EQ(scene.house->clicks, 0);
    // The UI is tested with raw screen coordinates: y = 75 is under the button's lower edge at 80,
    // so the press falls through to the world. There 100 + 500 = 600 and y = 75, exactly on the
    // lower edge of the house area, which counts as inside.
    scene.Click({100, 75}, {100, 75});  // below the button: world (600, 75) is the house
    EXPECT_EQ(scene.house->clicks, 1);
    EXPECT_FALSE(scene.router.IsPointerOverUi({100, 75}));
    EXPECT_TRUE(scene.router.IsPointerOverUi({100, 100}));
}

TEST(InputRouterTest, KeysUpdateTheInputState) {
    engine::InputRouter router;
    engine::InputState state;
    engine::InputFrame frame;
    frame.keys.push_back({engine::KeyCode::Escape, true});
    router.ProcessFrame(frame, state);
    EXPECT_TRUE(state.IsKeyHeld(engine::KeyCode::Escape));
    // Replaces the list instead of adding to it, so the second frame carries only the release. The
    // key stays held in the state from one frame to the next until that release arrives.
    frame.keys = {{engine::KeyCode::Escape, false}};
    router.ProcessFrame(frame, state);
    EXPECT_FALSE(state.IsKeyHeld(engine::KeyCode::Escape));
}

// A vertical list: viewport 100 x 100 at (400, 300), content 100 x 300 hanging from its top, with
// a button on the first entry.
struct ListScene {
    engine::ViewTree ui{"Ui"};
    engine::InputRouter router;
    engine::ui::ScrollView* scroll = nullptr;
    ViewObject* content = nullptr;
    int clicks = 0;
    std::vector<Vector2> changes;

    // The viewport spans y from 250 to 350. The content is anchored and pivoted at its top centre,
    // so it starts at 350 and reaches down to 50; 300 - 100 = 200 units of it can be scrolled into
    // view.
    ListScene() {
        ViewObject& canvas = uitest::MakeCanvas(ui, "hud");
        auto& viewport = uitest::MakeImage(canvas, "list", {400, 300}, {100, 100});
        scroll = &viewport.Object().AddComponent<engine::ui::ScrollView>();
        scroll->horizontal = false;
        content = &viewport.Object().CreateChild("content");
        auto& rect = content->EnsureRectTransform();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1.0f};
        rect.sizeDelta = {100, 300};
        rect.anchoredPosition = {};
        scroll->SetContent(content);
        auto& entry = uitest::MakeImage(*content, "entry", {0, -25}, {100, 50});
        entry.Object().AddComponent<engine::ui::Button>().onClick.Subscribe([this] { ++clicks; });
        // Subscribed last, so the list holds changes made by a test and not any from building the
        // scene.
        scroll->onValueChanged.Subscribe([this](Vector2 v) { changes.push_back(v); });
        router.AddTree(ui);
    }
    // Corner 1 is the top left one. Y points up, so the value grows as the list is scrolled
    // towards its end.
    float ContentTop() const { return content->Rect()->GetWorldCorners()[1].y; }
};

TEST(InputRouterTest, DragOnAListScrollsItClampedAndCancelsTheClick) {
    ListScene s;
    EXPECT_FLOAT_EQ(s.ContentTop(), 350.0f);
    EXPECT_FLOAT_EQ(s.scroll->VerticalNormalizedPosition(), 1.0f);

    s.router.Process(PointerEvent::MousePress({400, 330}));  // on the entry's button
    s.router.Process(PointerEvent::MouseMove({400, 335}));   // below the threshold
    EXPECT_FLOAT_EQ(s.ContentTop(), 350.0f);
    // Once the threshold is passed, the drag counts from the press and not from where it was
    // recognised: 380 - 330 = 50 moves the top from 350 to 400.
    s.router.Process(PointerEvent::MouseMove({400, 380}));
    EXPECT_FLOAT_EQ(s.ContentTop(), 400.0f);
    EXPECT_TRUE(s.scroll->IsDragging());
    // The pointer asks for 570 units but only 200 are available, so the top stops at 350 + 200 =
    // 550. The normalized position runs from 1 at the top of the list to 0 at its end.
    s.router.Process(PointerEvent::MouseMove({400, 900}));  // clamped: the content's bottom meets the view's
    EXPECT_FLOAT_EQ(s.ContentTop(), 550.0f);
    EXPECT_FLOAT_EQ(s.scroll->VerticalNormalizedPosition(), 0.0f);
    s.router.Process(PointerEvent::MouseRelease({400, 900}));
    EXPECT_FALSE(s.scroll->IsDragging());
    // The press began on the entry's button, but turning into a drag took the click away from it.
    EXPECT_EQ(s.clicks, 0);
    ASSERT_FALSE(s.changes.empty());
    EXPECT_FLOAT_EQ(s.changes.back().y, 0.0f);

    // The wheel moves back up; a tap without moving clicks.
    s.router.Process(PointerEvent::Wheel({400, 300}, {0, 5}));
    // Five wheel units move the content by 100, that is 20 each, and a positive amount leads back
    // towards the top.
    EXPECT_FLOAT_EQ(s.ContentTop(), 450.0f);
    // Brings the entry back under (400, 330), where the tap below expects it.
    s.scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(s.ContentTop(), 350.0f);
    s.router.Process(PointerEvent::MousePress({400, 330}));
    s.router.Process(PointerEvent::MouseRelease({400, 330}));
    EXPECT_EQ(s.clicks, 1);
}

TEST(InputRouterTest, ContentSmallerThanTheViewDoesNotMove) {
    ListScene s;
    // 80 units of content in a view of 100 leave no scroll range. Neither setting the position nor
    // a drag of 70 may move the content or report a change, and the top pivot keeps its upper edge
    // at 350.
    s.content->Rect()->sizeDelta = {100, 80};
    s.scroll->SetVerticalNormalizedPosition(0.0f);
    s.router.Process(PointerEvent::MousePress({400, 330}));
    s.router.Process(PointerEvent::MouseMove({400, 400}));
    s.router.Process(PointerEvent::MouseRelease({400, 400}));
    EXPECT_FLOAT_EQ(s.ContentTop(), 350.0f);
    EXPECT_TRUE(s.changes.empty());
}

}  // namespace
