/*
 * Drives a button on a map object through the input router and checks its sprites and its two
 * events. A press inside the hit area swaps the normal sprite for the pressed one; the release
 * swaps them back and raises the events, even when the pointer has left the area. Both listeners
 * write to one journal string, so their order is checked along with their number.
 */
#include "ui/widgets/WorldButton.hpp"

#include "engine/input/HitArea.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A map object with a hit area and its two sprites, pressed and released through the input router
// (screen and world one to one).
TEST(ColliderButtonPresenterTest, PressShowsThePressedSpriteAndTheReleaseClicksWhereverItEnds) {
    engine::ViewTree map{"Map"};
    engine::ViewObject& root = map.CreateRoot("house");
    root.AddComponent<engine::HitArea>().size = {100, 100};
    auto& button = root.AddComponent<Helpers::ColliderButtonPresenter>();
    button.m_normalSprite = &root.CreateChild("normal").AddComponent<engine::SpriteRenderer>();
    button.m_pressedSprite = &root.CreateChild("pressed").AddComponent<engine::SpriteRenderer>();
    // The button is set up in its released state; the test reads both sprites after the press and
    // again after the release.
    button.m_pressedSprite->Object().SetActive(false);
    std::string journal;
    button.m_event.Subscribe([&] { journal += "event "; });
    // Records the x of the event data, which is 400 and not 10: the click carries the place of the
    // release.
    button.OnClick().Subscribe([&](const engine::PointerEventData& data) {
        journal += "click@" + std::to_string(static_cast<int>(data.position.x)) + " ";
    });
    engine::InputRouter router;
    router.AddTree(map);

    router.Process(engine::PointerEvent::MousePress({10, 10}));
    EXPECT_TRUE(button.m_pressedSprite->Object().ActiveSelf());
    EXPECT_FALSE(button.m_normalSprite->Object().ActiveSelf());
    router.Process(engine::PointerEvent::MouseRelease({400, 10}));  // released far off
    EXPECT_FALSE(button.m_pressedSprite->Object().ActiveSelf());
    EXPECT_TRUE(button.m_normalSprite->Object().ActiveSelf());
    EXPECT_EQ(journal, "event click@400 ");

    // The press decides who gets the release, so a release over the object at {0, 0} adds nothing
    // when the press was elsewhere.
    router.Process(engine::PointerEvent::MousePress({300, 300}));  // not on it
    router.Process(engine::PointerEvent::MouseRelease({0, 0}));
    EXPECT_EQ(journal, "event click@400 ");
}

}  // namespace
