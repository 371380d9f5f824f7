// A window keeps its picture while the digest of the draw list stays the same: every visible
// change has to change it, and motion below a quarter pixel must not.

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using engine::DrawCommand;

std::vector<DrawCommand> Frame() {
    DrawCommand sprite;
    sprite.corners = {{{10, 10}, {10, 40}, {40, 40}, {40, 10}}};
    sprite.color = engine::Color::White();
    sprite.sprite = "Ground_Light";
    DrawCommand image = sprite;
    image.kind = engine::DrawKind::Image;
    image.layer = engine::DrawLayer::Ui;
    image.sprite = "Panel_Back";
    return {sprite, image};
}

TEST(DrawListFingerprintTest, VisibleChangesChangeItAndInvisibleOnesDoNot) {
    const float view[] = {450.0f, 800.0f};
    const auto base = engine::DrawListFingerprint(Frame(), view);
    EXPECT_EQ(engine::DrawListFingerprint(Frame(), view), base);

    struct Case {
        const char* what;
        std::function<void(std::vector<DrawCommand>&)> change;
        bool visible;
    };
    const Case cases[] = {
        {"a tenth of a pixel", [](auto& f) { for (auto& c : f[0].corners) c.x += 0.1f; }, false},
        {"half a pixel", [](auto& f) { for (auto& c : f[0].corners) c.x += 0.5f; }, true},
        {"alpha", [](auto& f) { f[1].color.a = 0.5f; }, true},
        {"sprite key", [](auto& f) { f[0].sprite = "Ground_Dark"; }, true},
        {"order", [](auto& f) { std::swap(f[0], f[1]); }, true},
        {"one fewer", [](auto& f) { f.pop_back(); }, true},
        {"grayscale", [](auto& f) { f[0].grayscale = engine::GrayscaleEffect{}; }, true},
        {"sorting order alone", [](auto& f) { f[0].sortingOrder = 7; }, false},
    };
    for (const Case& c : cases) {
        auto frame = Frame();
        c.change(frame);
        EXPECT_EQ(engine::DrawListFingerprint(frame, view) != base, c.visible) << c.what;
    }
    const float resized[] = {800.0f, 450.0f};
    EXPECT_NE(engine::DrawListFingerprint(Frame(), resized), base);
}

TEST(DrawListFingerprintTest, FollowsTextContentAndTexturePixels) {
    engine::ViewTree tree;
    auto& text = tree.CreateRoot("label").AddComponent<engine::ui::Text>();
    text.SetText("12:00");
    auto texture = std::make_shared<engine::Texture>(4, 4, "atlas");
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, 4, 4};

    std::vector<DrawCommand> frame(2);
    frame[0].kind = engine::DrawKind::Text;
    frame[0].text = &text;
    frame[1].spriteAsset = sprite.get();
    const auto before = engine::DrawListFingerprint(frame);
    text.SetText("11:59");
    const auto ticked = engine::DrawListFingerprint(frame);
    EXPECT_NE(ticked, before);
    texture->SetPixel(1, 1, engine::Color32{255, 0, 0, 255});
    texture->Apply();  // what a back end uploads again
    EXPECT_NE(engine::DrawListFingerprint(frame), ticked);
}

}  // namespace

namespace {

// A back end builds each frame's list into the storage of the last one and leaves out the world
// sprites outside the area it shows: the list is the fresh one minus those, in the same order, and
// a reused slot keeps nothing of the command it held before.
TEST(DrawListReuseTest, AListBuiltIntoLastFramesStorageIsTheFreshOneLessWhatLiesOutside) {
    engine::ViewTree tree;
    engine::ViewObject& world = tree.CreateRoot("world");
    const auto addSprite = [&world](const char* name, float x, int order, const char* key) -> engine::SpriteRenderer& {
        engine::ViewObject& object = world.CreateChild(name);
        object.SetLocalPosition({x, 0, 0});
        auto& sprite = object.AddComponent<engine::SpriteRenderer>();
        sprite.size = {1, 1};
        sprite.sortingOrder = order;
        sprite.sprite = key;
        return sprite;
    };
    addSprite("far", 50, 0, "A_Sprite_Key_Longer_Than_Sixteen");
    auto& near = addSprite("near", 0, 2, "B");
    addSprite("behind", 1, 1, "C_Also_A_Rather_Long_Sprite_Key");
    engine::ViewTree* trees[] = {&tree};

    const auto keys = [](const std::vector<DrawCommand>& list) {
        std::vector<std::string> out;
        for (const DrawCommand& command : list) out.push_back(command.sprite);
        return out;
    };
    std::vector<DrawCommand> reused;
    engine::BuildDrawList(trees, reused);
    EXPECT_EQ(keys(reused), keys(engine::BuildDrawList(trees)));
    EXPECT_EQ(keys(reused), (std::vector<std::string>{"A_Sprite_Key_Longer_Than_Sixteen", "C_Also_A_Rather_Long_Sprite_Key", "B"}));

    const engine::WorldView view{-5, -5, 5, 5};
    near.sprite.clear();  // a plain quad now, in the slot that held a key
    engine::BuildDrawList(trees, reused, &view);
    ASSERT_EQ(reused.size(), 2u);
    EXPECT_EQ(reused[0].sprite, "C_Also_A_Rather_Long_Sprite_Key");
    EXPECT_EQ(reused[1].sprite, "");
    EXPECT_EQ(reused[1].sortingOrder, 2);
    const std::vector<DrawCommand> fresh = engine::BuildDrawList(trees);
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(engine::DrawListFingerprint(reused), engine::DrawListFingerprint(std::span<const DrawCommand>(fresh).subspan(1)));
}

// The list's corners are those the objects give themselves, bit for bit, frame after frame of one
// reused list, whatever moved in between: a parent, a turned or scaled ancestor, a stretched
// rectangle's parent, a new parent, a sprite's size, a change of sorting order.
TEST(DrawListReuseTest, CornersAreTheObjectsOwnAfterEveryChangeBetweenFrames) {
    engine::ViewTree tree;
    engine::ViewObject& world = tree.CreateRoot("world");
    engine::ViewObject& arm = world.CreateChild("arm");
    engine::ViewObject& hand = arm.CreateChild("hand");
    auto& back = hand.CreateChild("back").AddComponent<engine::SpriteRenderer>();
    back.sortingOrder = 3;
    auto& front = hand.CreateChild("front").AddComponent<engine::SpriteRenderer>();
    front.sortingOrder = 1;  // drawn first: the world part is sorted
    engine::ViewObject& canvas = tree.CreateRoot("canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.Rect()->sizeDelta = {450, 800};
    engine::ViewObject& panel = canvas.CreateChild("panel");
    panel.EnsureRectTransform();
    engine::ViewObject& fill = panel.CreateChild("fill");
    auto& image = fill.AddComponent<engine::ui::Image>();
    fill.Rect()->anchorMin = {0.1f, 0.2f};
    fill.Rect()->anchorMax = {0.9f, 0.7f};
    fill.Rect()->sizeDelta = {-3, -5};
    engine::ViewTree* trees[] = {&tree};

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"the root moves", [&] { world.SetLocalPosition({0.37f, -1.3f, 0}); }},
        {"an ancestor turns", [&] { arm.SetLocalRotation(33.3f); }},
        {"an ancestor scales", [&] { hand.SetLocalScale({1.7f, 0.3f, 1}); }},
        {"a sprite moves and grows", [&] { front.Object().SetLocalPosition({0.1f, 0.2f, 0}); front.size = {2.5f, 0.7f}; }},
        {"the orders swap", [&] { front.sortingOrder = 5; }},
        {"a sprite gets another parent", [&] { back.Object().SetParent(&arm, false); }},
        {"the stretched one's parent resizes", [&] { panel.Rect()->sizeDelta = {301, 97}; }},
        {"the canvas turns", [&] { canvas.SetLocalRotation(-12.5f); canvas.SetLocalPosition({225, 400, 0}); }},
        {"the panel scales and moves", [&] { panel.SetLocalScale({0.8f, 1.25f, 1}); panel.Rect()->anchoredPosition = {7.3f, -2.1f}; }},
    };
    std::vector<DrawCommand> reused;
    for (const Case& c : cases) {
        c.change();
        engine::BuildDrawList(trees, reused);
        ASSERT_EQ(reused.size(), 3u) << c.what;
        const auto& first = front.sortingOrder < back.sortingOrder ? front : back;
        const auto& second = &first == &front ? back : front;
        EXPECT_EQ(reused[0].corners, first.GetWorldCorners()) << c.what;
        EXPECT_EQ(reused[1].corners, second.GetWorldCorners()) << c.what;
        EXPECT_EQ(reused[2].corners, fill.Rect()->GetWorldCorners()) << c.what;
        EXPECT_EQ(reused[2].kind, engine::DrawKind::Image) << c.what;
    }
    (void)image;
}

}  // namespace
