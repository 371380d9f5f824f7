// The driver's `tap-ui`: the point a finger touches is one the input's hit test gives to the
// element named, so a shadow or panel drawn over it makes the command fail, naming what covers it.

#include "app/headless/UiTap.hpp"
#include "engine/ui/UiTestSupport.hpp"

#include "engine/input/HitArea.hpp"
#include "engine/input/InputRouter.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace {

using engine::Vector2;

struct Screen {
    engine::ViewTree map{"Map"};
    engine::ViewTree ui{"Ui"};
    engine::InputRouter router;
    engine::ViewObject* shop = nullptr;
    engine::ViewObject* shadow = nullptr;
    engine::ViewObject* half = nullptr;

    Screen() {
        engine::ViewObject& hud = uitest::MakeCanvas(ui, "Hud", 0);
        shop = &uitest::MakeImage(hud, "ShopButton", {100, 100}, {80, 40}).Object();
        uitest::MakeImage(*shop, "Icon", {0, 0}, {20, 20});
        // Two buttons of one name in different windows, and one half hidden by a panel.
        uitest::MakeImage(uitest::MakeRect(hud, "Daily", {300, 500}, {100, 100}), "Close", {0, 0}, {30, 30});
        uitest::MakeImage(uitest::MakeRect(hud, "Shop", {300, 620}, {100, 100}), "Close", {0, 0}, {30, 30});
        half = &uitest::MakeImage(hud, "Half", {200, 300}, {100, 40}).Object();
        uitest::MakeImage(hud, "Panel", {180, 300}, {70, 60});
        engine::ViewObject& top = uitest::MakeCanvas(ui, "Tutorial", 10);
        shadow = &uitest::MakeImage(top, "Shadow", {225, 400}, {450, 800}).Object();
        shadow->SetActive(false);
        engine::ViewObject& house = map.CreateRoot("House");
        house.SetLocalPosition({400, 700, 0});
        house.AddComponent<engine::HitArea>().size = {40, 40};
        router.AddTree(map);
        router.AddTree(ui);
    }

    App::Headless::TapScene Scene() {
        App::Headless::TapScene scene;
        scene.router = &router;
        scene.trees = trees;
        scene.worldToScreen = [](Vector2 w) { return w; };
        scene.screenSize = {450, 800};
        return scene;
    }
    engine::ViewTree* trees[2] = {&map, &ui};
};

TEST(HeadlessUiTap, TouchesTheNamedElementWhereTheHitTestGivesItTheTouch) {
    Screen screen;
    const auto scene = screen.Scene();
    struct Case {
        const char* name;
        std::optional<Vector2> point;  // none: the command fails
        const char* why;
    };
    const Case cases[] = {
        {"ShopButton", Vector2{100, 100}, ""},   // its centre (the icon on it is part of it)
        {"Icon", Vector2{100, 100}, ""},
        {"Shop/Close", Vector2{300, 620}, ""},  // a path picks one of two of a name
        {"Close", std::nullopt, "names several elements"},
        {"Nothing", std::nullopt, "no active element named 'Nothing'"},
        {"House", Vector2{400, 700}, ""},        // a map object through the camera
    };
    for (const Case& c : cases) {
        const auto got = App::Headless::FindUiTapPoint(scene, c.name);
        if (c.point) {
            ASSERT_TRUE(std::holds_alternative<Vector2>(got)) << c.name << ": " << std::get<std::string>(got);
            EXPECT_FLOAT_EQ(std::get<Vector2>(got).x, c.point->x) << c.name;
            EXPECT_FLOAT_EQ(std::get<Vector2>(got).y, c.point->y) << c.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(got)) << c.name;
            EXPECT_NE(std::get<std::string>(got).find(c.why), std::string::npos) << std::get<std::string>(got);
        }
    }
    // Half covered: a point of it that the panel leaves free.
    const auto half = App::Headless::FindUiTapPoint(scene, "Half");
    ASSERT_TRUE(std::holds_alternative<Vector2>(half)) << std::get<std::string>(half);
    EXPECT_GT(std::get<Vector2>(half).x, 215.0f);
}

TEST(HeadlessUiTap, AShadowOverTheScreenTakesTheTouchAndIsNamed) {
    Screen screen;
    screen.shadow->SetActive(true);
    const auto got = App::Headless::FindUiTapPoint(screen.Scene(), "ShopButton");
    ASSERT_TRUE(std::holds_alternative<std::string>(got));
    EXPECT_NE(std::get<std::string>(got).find("lands on 'Tutorial/Shadow'"), std::string::npos) << std::get<std::string>(got);
    // Off screen.
    screen.shadow->SetActive(false);
    screen.shop->SetLocalPosition({-500, 100, 0});
    const auto off = App::Headless::FindUiTapPoint(screen.Scene(), "ShopButton");
    ASSERT_TRUE(std::holds_alternative<std::string>(off));
    EXPECT_NE(std::get<std::string>(off).find("not on the screen"), std::string::npos) << std::get<std::string>(off);
}

}  // namespace
