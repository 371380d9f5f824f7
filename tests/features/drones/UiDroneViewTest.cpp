// The interface drone in a window's anchor: what it shows of the drone's load, how it grows in,
// and how it leaves when the window closes.

#include "data/profile/DronesDataModel.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/drones/DroneService.hpp"
#include "features/drones/UiDroneView.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Game::Drones::UiDroneView;

// Does just what the view depends on: it collects a load for the interface drone and moves that
// drone to the field list on a switch. It sends no signals, so a test that changes the load calls
// Refresh itself.
class FakeDrones final : public Game::Drones::IDroneService {
public:
    const std::vector<Game::Drones::DronePtr>& FieldDrones() const override { return field; }
    void SetItemsToUiDrone(const std::vector<Models::DroneRewardItem>& items) override {
        // Items are added to an existing load and do not replace it, which is how 2 entries and
        // then 5 become 7 in the layout test.
        if (!ui) ui = std::make_shared<Models::DroneModel>();
        for (const auto& item : items) ui->RewardList.push_back(item);
    }
    void CreateFieldDroneWithItem(Models::DroneRewardItem, Game::Map::SpawnItemPlacement) override {}
    void SwitchToFieldDrone() override {
        // Counted even when there is no interface drone, so a needless switch would show.
        ++switches;
        if (ui) field.push_back(std::move(ui));
        ui.reset();
    }
    Game::Drones::DronePtr UiDrone() const override { return ui; }

    std::vector<Game::Drones::DronePtr> field;
    Game::Drones::DronePtr ui;
    int switches = 0;
};

// The anchor is offset by (100, 250) from the canvas at (225, 400), so a drone that flies to the
// middle of the screen has a clear distance to cover.
struct Window {
    Window() {
        auto& canvas = tree.CreateRoot("Window");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas.SetLocalPosition({225.0f, 400.0f, 0.0f});
        anchor = &canvas.CreateChild("DroneAnchor");
        anchor->EnsureRectTransform();
        anchor->SetLocalPosition({100.0f, 250.0f, 0.0f});
    }
    // Advances the tweens alone, in whole frames of 1/60 second, so a run covers at least the time
    // asked for.
    void Run(float seconds) {
        engine::FrameTime frame;
        // Both deltas are set, so a tween moves on whether it follows scaled or unscaled time.
        frame.deltaTime = frame.unscaledDeltaTime = 1.0f / 60.0f;
        for (float t = 0.0f; t < seconds; t += frame.deltaTime) tweens.Update(frame);
    }
    std::shared_ptr<const engine::Sprite> SpriteOf(const std::string& name) {
        // One sprite for each name, made on first use and shared afterwards.
        auto& sprite = sprites[name];
        if (!sprite) {
            auto made = std::make_shared<engine::Sprite>();
            made->texture = std::make_shared<engine::Texture>(240, 100, "atlas");
            made->rect = name == "Icon_WIDE" ? engine::Rect{0, 0, 240, 100} : engine::Rect{0, 0, 90, 90};
            sprite = made;
        }
        return sprite;
    }

    engine::ViewTree tree;
    engine::TweenManager tweens;
    engine::ViewObject* anchor = nullptr;
    std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites;
};

TEST(UiDroneViewTest, PicturesAreFittedInto120By100) {
    struct Case {
        engine::Vector2 native, fitted;
    };
    // Both sides shrink by one factor, so 240 x 100 becomes about 117 x 48.8 and keeps its shape.
    // A picture that fits is not enlarged, and one without width gets no size at all.
    const Case cases[] = {{{90, 90}, {90, 90}}, {{120, 100}, {120, 100}}, {{240, 100}, {240 * 0.48767f, 100 * 0.48767f}},
                          {{0, 50}, {0, 0}}};
    for (const Case& c : cases) {
        const auto size = UiDroneView::FittedSize(c.native);
        EXPECT_NEAR(size.x, c.fitted.x, 0.05f) << c.native.x << "x" << c.native.y;
        EXPECT_NEAR(size.y, c.fitted.y, 0.05f) << c.native.x << "x" << c.native.y;
    }
}

TEST(UiDroneViewTest, ShowsAtMostFiveItemsLaidOutForTheirNumber) {
    Window window;
    FakeDrones drones;
    drones.SetItemsToUiDrone({{"WIDE", 3}, {"A1", 1}});
    UiDroneView view(*window.anchor, window.tweens, drones, [&](const std::string& n) { return window.SpriteOf(n); });
    // Entries are counted, not amounts: "WIDE" with 3 and "A1" with 1 make two pictures.
    EXPECT_EQ(view.ShownItems(), 2);
    drones.SetItemsToUiDrone({{"A1", 1}, {"A1", 1}, {"A1", 1}, {"A1", 1}, {"A1", 1}});
    view.Refresh();
    EXPECT_EQ(view.ShownItems(), 5);  // seven entries carried, five shown
    // The first picture sits where the five-item layout puts it, scaled for five.
    const auto* five = Game::Drones::DroneSettings::GetProperties(5);
    engine::ViewObject* first = nullptr;
    // The root may hold other children, so the pictures are found by name; the first match belongs
    // to the first entry, "WIDE".
    for (std::size_t i = 0; i < view.Root()->ChildCount(); ++i)
        if (view.Root()->GetChild(i).Name() == "Item") {
            first = &view.Root()->GetChild(i);
            break;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->Rect()->anchoredPosition.x, five->Positions[0].x);
    EXPECT_FLOAT_EQ(first->Rect()->anchoredPosition.y, five->Positions[0].y);
    EXPECT_FLOAT_EQ(first->LocalScale().x, five->ScaleMultiplayer);
    EXPECT_LE(first->Rect()->sizeDelta.x, 120.0f);
}

TEST(UiDroneViewTest, GrowsInSwingsAndOnReleaseLeavesTheAnchorAndHandsItsLoadToTheField) {
    Window window;
    FakeDrones drones;
    drones.SetItemsToUiDrone({{"A1", 2}});
    // No sprite source is given, so growing, swinging and leaving must work without pictures.
    UiDroneView view(*window.anchor, window.tweens, drones, {});
    EXPECT_FLOAT_EQ(view.Root()->LocalScale().x, 0.0f);
    view.Show();
    window.Run(0.25f);
    EXPECT_FLOAT_EQ(view.Root()->LocalScale().x, 1.0f);
    // Taken once the growth is over, as the height from which the swing is measured.
    const float rest = view.Root()->LocalPosition().y;
    window.Run(1.0f);
    EXPECT_LT(view.Root()->LocalPosition().y, rest - 1.0f);  // swinging down

    bool gone = false;
    // The load changes hands inside this call, before another tween step runs; the callback is
    // looked for only after the drone has had time to shrink.
    view.Release([&gone] { gone = true; });
    EXPECT_EQ(drones.switches, 1);
    ASSERT_EQ(drones.field.size(), 1u);
    EXPECT_EQ(drones.field[0]->RewardList.size(), 1u);
    // A drone still under the anchor would go away together with the window.
    EXPECT_NE(view.Root()->Parent(), window.anchor);
    window.Run(0.5f);
    EXPECT_TRUE(gone);
    EXPECT_FLOAT_EQ(view.Root()->LocalScale().x, 0.0f);
    // 225 is the canvas's own x, so the anchor's offset of 100 has been left behind.
    EXPECT_NEAR(view.Root()->Position().x, 225.0f, 0.5f);  // at the middle of the screen
}

}  // namespace
