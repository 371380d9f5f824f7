// The pointer arrow on its own: where it stands and how it is turned, its bobs and its fade,
// refusals, saved arrows, the Midas Touch mode, targets that go away, and the highlight signals.

#include "guidance/arrow/PointerArrowController.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace Guidance::PointerArrow;

// An item view as the map's collection hands it out.
class FakeItemPresenter final : public Game::Map::MapItems::BaseMapItemPresenter {
public:
    // One id serves as both design and runtime id. The other overrides do nothing or answer null,
    // as the arrow tests need only a component that stands on a view.
    explicit FakeItemPresenter(std::string id) : id_(std::move(id)) {}
    void Reset() override {}
    const std::string& DesignModelId() const override { return id_; }
    const std::string& RuntimeId() const override { return id_; }
    void Initialize(std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>) override {}
    void SetInteractable(bool) override {}
    void SetTargetPosition(const Game::Map::CellCoordinates&) override {}
    void TouchMapItem() override {}
    void PlayCreateAnimation() override {}
    Game::Map::View::ItemMovementComponent* Movement() const override { return nullptr; }
    const std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>& Model() const override { return model_; }

private:
    std::string id_;
    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> model_;
};

// The map does not own the presenters; they belong to the views they were added to. An unknown id
// gives null, which is the case of a map item that is not on the field.
struct FakeItems final : Game::Map::View::IMapItemsCollectionService {
    Game::Map::MapItems::BaseMapItemPresenter* GetMapItem(const std::string& id) const override {
        const auto it = items.find(id);
        return it == items.end() ? nullptr : it->second;
    }
    std::map<std::string, Game::Map::MapItems::BaseMapItemPresenter*> items;
};

// Puts together the controller with a real bus, tween manager and view tree, and a clock that the
// tests move by hand with Run.
struct ArrowScene {
    ArrowScene() {
        Installers::DeclareSignals(bus);
        arrowsRoot = &views.CreateRoot("PointerArrows");
        // The root is inactive, so an arrow kept below it does not show. It becomes visible by
        // being put under its target, which is active.
        arrowsRoot->SetActive(false);
        PointerArrowController::Services services;
        services.SignalBus = &bus;
        services.Tweens = &tweens;
        // Read through a callback, so a test can set delay after the controller has been built.
        services.StartDelay = [this] { return delay; };
        services.MapItems = &items;
        controller = std::make_unique<PointerArrowController>(*arrowsRoot, services);
    }
    // A map object: a 2 x 1 sprite centred on (3, 4).
    engine::ViewObject& SceneTarget(const char* name = "Target") {
        engine::ViewObject& target = views.CreateRoot(name);
        target.SetPosition({3.0f, 4.0f, 0.0f});
        target.AddComponent<engine::SpriteRenderer>().size = {2.0f, 1.0f};
        return target;
    }
    // Steps the clock by 0.05 s at a time, so Run(0.1f) makes two frames. Nothing in the scene
    // moves or goes away without it.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            frame.deltaTime = frame.unscaledDeltaTime = 0.05f;
            frame.time += 0.05;
            frame.unscaledTime += 0.05;
            ++frame.frameCount;
            // Tweens run before the flush, so an arrow destroyed when its fade ends is gone within
            // the same frame.
            tweens.Update(frame);
            views.FlushDestroyed();
        }
    }
    std::size_t Live() const { return controller->LiveArrows().size(); }

    engine::SignalBus bus;
    engine::TweenManager tweens;
    engine::ViewTree views{"Map"};
    engine::ViewObject* arrowsRoot = nullptr;
    engine::FrameTime frame;
    float delay = 0.0f;
    FakeItems items;
    // Declared last and therefore destroyed first, while the bus, the tweens and the views it
    // works with still exist.
    std::unique_ptr<PointerArrowController> controller;
};

TEST(PointerArrowTest, StandsAtTheSidesEdgeTurnedTowardsTheTarget) {
    struct Case {
        PointerArrowPosition side;
        // The middle of the chosen side: for Top that is the centre x of 3 and half the height of
        // 1 above y 4, so 4.5.
        engine::Vector3 tip;
        float turn;
    };
    // The target's bounds: x 2..4, y 3.5..4.5.
    for (const Case& c : {Case{PointerArrowPosition::Top, {3.0f, 4.5f, 0.0f}, 90.0f},
                          Case{PointerArrowPosition::Bottom, {3.0f, 3.5f, 0.0f}, -90.0f},
                          Case{PointerArrowPosition::Left, {2.0f, 4.0f, 0.0f}, 180.0f},
                          Case{PointerArrowPosition::Right, {4.0f, 4.0f, 0.0f}, 0.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.side));
        ArrowScene scene;
        engine::ViewObject& target = scene.SceneTarget();
        // A negative duration makes the arrow endless, so no fade can disturb the measurements.
        PointerArrowHandle arrow = scene.controller->ShowOnSceneObject(&target, c.side, -1.0f, false);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->TargetObject(), &target);
        PointerArrow* shown = scene.controller->LiveArrows().at(0);
        engine::ViewObject* graphic = shown->ActiveArrow();
        ASSERT_NE(graphic, nullptr);
        // The graphic and the arrow's own object both hang below the target. This is why the arrow
        // follows it without being updated each frame.
        EXPECT_TRUE(graphic->IsChildOf(target));
        EXPECT_TRUE(shown->Object().IsChildOf(target));
        EXPECT_NEAR(graphic->Position().x, c.tip.x, 1e-4f);
        EXPECT_NEAR(graphic->Position().y, c.tip.y, 1e-4f);
        // The turn is in degrees with Right as the unturned graphic; Top is a quarter turn from it
        // and Left a half turn.
        EXPECT_NEAR(graphic->LocalRotation(), c.turn, 1e-4f);
        EXPECT_TRUE(graphic->ActiveInHierarchy());
        // It moves with its target.
        target.SetPosition({5.0f, 4.0f, 0.0f});
        // The target went from x 3 to x 5, so the tip must have moved by the same 2, with no frame
        // run in between.
        EXPECT_NEAR(graphic->Position().x, c.tip.x + 2.0f, 1e-4f);
    }
    // Starts at 1 so that the 0 checked below proves the function wrote to it.
    float turn = 1.0f;
    // 7 is none of the four sides used above; such a value gives the origin and no turn instead of
    // a point on the bounds.
    EXPECT_EQ(PointerArrow::EdgePoint({{3, 4, 0}, {2, 1, 0}}, static_cast<PointerArrowPosition>(7), turn),
              (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(turn, 0.0f);
}

// 2.4 s are three bobs after the start delay, then half a second of fading, then the arrow is
// gone; a negative duration keeps bobbing.
TEST(PointerArrowTest, ATimedArrowBobsFadesAndGoesAnEndlessOneStays) {
    // Three bobs in 2.4 s make 0.8 s for each. The -1 for a negative duration is the loop count
    // that keeps the tween running.
    EXPECT_EQ(PointerArrow::LoopsFor(2.4f), 3);
    EXPECT_EQ(PointerArrow::LoopsFor(-1.0f), -1);
    ArrowScene scene;
    scene.delay = 0.4f;
    engine::ViewObject& timedTarget = scene.SceneTarget("Timed");
    engine::ViewObject& endlessTarget = scene.SceneTarget("Endless");
    PointerArrowHandle timed = scene.controller->ShowOnSceneObject(&timedTarget, PointerArrowPosition::Right, 2.4f, false);
    PointerArrowHandle endless = scene.controller->ShowOnSceneObject(&endlessTarget, PointerArrowPosition::Right, -1.0f, false);
    ASSERT_TRUE(timed && endless);
    // The child of the graphic is what bobs, while the graphic itself stays at the target's edge.
    // Its local position is thus the bob alone, and 0 means at rest.
    engine::ViewObject& moving = scene.controller->LiveArrows().at(0)->ActiveArrow()->GetChild(0);
    // About 0.35 s on the clock, still short of the 0.4 s delay.
    scene.Run(0.35f);
    EXPECT_NEAR(moving.LocalPosition().x, 0.0f, 1e-4f) << "still waiting out its delay";
    // About 1.15 s on the clock, which is 0.75 s past the delay and within the first bob of 0.8 s.
    scene.Run(0.8f);
    EXPECT_GT(moving.LocalPosition().x, 0.1f) << "bobbing out";
    scene.Run(2.0f);  // 3.15 s: the bobs are over, the fade runs
    // The bobs end at 0.4 + 2.4 = 2.8 s and the fade takes until 3.3 s, so at about 3.15 s the
    // arrow is paler but still counted as live.
    EXPECT_EQ(scene.Live(), 2u);
    auto* sprite = moving.GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_LT(sprite->color.a, 1.0f);
    // Brings the clock to about 3.55 s, past the end of the fade at 3.3 s, so just the endless
    // arrow is left.
    scene.Run(0.4f);
    EXPECT_EQ(scene.Live(), 1u);
    // A handle may be kept longer than its arrow. It then answers null for the target and takes
    // further calls without effect.
    EXPECT_EQ(timed->TargetObject(), nullptr);
    timed->Hide();  // gone already: nothing happens
    scene.Run(5.0f);
    EXPECT_EQ(scene.Live(), 1u);
    EXPECT_EQ(endless->TargetObject(), &endlessTarget);
}

TEST(PointerArrowTest, ASecondArrowOnTheSameObjectOrBelowItIsRefused) {
    ArrowScene scene;
    engine::ViewObject& target = scene.SceneTarget();
    engine::ViewObject& child = target.CreateChild("Child");
    ASSERT_TRUE(scene.controller->ShowOnSceneObject(&target, PointerArrowPosition::Top, -1.0f, false));
    engine::log::LogCapture capture;
    // The object decides, not the side or the kind of arrow: another side is refused, and so is a
    // UI arrow. Each refusal returns an empty handle and logs one message, which makes the count
    // 2.
    EXPECT_FALSE(scene.controller->ShowOnSceneObject(&target, PointerArrowPosition::Left, -1.0f, false));
    EXPECT_FALSE(scene.controller->ShowOnUIObject(&target, PointerArrowPosition::Left, 3.0f));
    EXPECT_EQ(capture.Count("arrow already on the object, skipping"), 2);
    // Its child carries none: an arrow there is fine.
    EXPECT_TRUE(scene.controller->ShowOnSceneObject(&child, PointerArrowPosition::Top, -1.0f, false));
    EXPECT_EQ(scene.Live(), 2u);
    // No such map item: an error and nothing.
    EXPECT_FALSE(scene.controller->ShowOnMapItem("nope", PointerArrowPosition::Top, false, -1.0f));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Can't show arrow, object with id nope was not found"), 1);
}

TEST(PointerArrowTest, SavedArrowsAreReplacedAndHiddenById) {
    ArrowScene scene;
    engine::ViewObject& a = scene.SceneTarget("A");
    engine::ViewObject& b = scene.SceneTarget("B");
    PointerArrowHandle first = scene.controller->ShowOnSceneObject(&a, PointerArrowPosition::Top, -1.0f, false);
    PointerArrowHandle second = scene.controller->ShowOnSceneObject(&b, PointerArrowPosition::Top, -1.0f, false);
    // Saving ties an arrow to an id, so that code without the handle can take it down later. An id
    // stands for one arrow at a time.
    scene.controller->SaveArrow(first, "hard_shop");
    scene.controller->SaveArrow(second, "hard_shop");  // the first is hidden
    // A hidden arrow leaves over the next frames, so the scene has to run before its handle and
    // the live list are checked.
    scene.Run(0.1f);
    EXPECT_EQ(first->TargetObject(), nullptr);
    // The first arrow has left the list, so index 0 is now the second one, and the id must belong
    // to it.
    EXPECT_EQ(scene.controller->SavedIdOf(*scene.controller->LiveArrows().at(0)), "hard_shop");
    scene.controller->HideSavedArrow("unknown");  // ignored
    EXPECT_EQ(scene.Live(), 1u);
    scene.controller->HideSavedArrow("hard_shop");
    scene.Run(0.1f);
    EXPECT_EQ(scene.Live(), 0u);
    // Arrows live below their targets, so hiding must remove those children too and not only the
    // entry in the live list.
    EXPECT_EQ(a.ChildCount() + b.ChildCount(), 0u) << "nothing of the arrows is left on the targets";
    // Once hidden, an id is forgotten: hiding it again does nothing.
    scene.controller->HideSavedArrow("hard_shop");
}

TEST(PointerArrowTest, TheMidasModeHidesArrowsNotMarkedForIt) {
    ArrowScene scene;
    engine::ViewObject& a = scene.SceneTarget("A");
    engine::ViewObject& b = scene.SceneTarget("B");
    PointerArrowHandle plain = scene.controller->ShowOnSceneObject(&a, PointerArrowPosition::Top, -1.0f, false);
    PointerArrowHandle marked = scene.controller->ShowOnSceneObject(&b, PointerArrowPosition::Top, -1.0f, false);
    // The mark is set through the handle after the arrow is up and before the mode starts; arrows
    // are unmarked unless someone does this.
    marked->ShowInMidasMode(true);
    // Asks for both the arrow's own flag and the bobbing child being active in the tree, so
    // neither can be right alone. A target without an arrow counts as not shown.
    auto shown = [&](const engine::ViewObject& target) {
        for (PointerArrow* arrow : scene.controller->LiveArrows())
            if (arrow->TargetObject() == &target) return arrow->PartsShown() && arrow->ActiveArrow()->GetChild(0).ActiveInHierarchy();
        return false;
    };
    // Hiding for the mode is not removing: the plain arrow stays live with its target, which is
    // how it can come back when the mode ends.
    scene.controller->OnMidasModeChanged(true);
    EXPECT_FALSE(shown(a));
    EXPECT_TRUE(shown(b));
    // An arrow made during the mode starts hidden.
    engine::ViewObject& c = scene.SceneTarget("C");
    // The controller has to remember that the mode is on, since this arrow was not there when the
    // change was announced.
    scene.controller->ShowOnSceneObject(&c, PointerArrowPosition::Top, -1.0f, false);
    EXPECT_FALSE(shown(c));
    // The arrow on C was hidden from its start, so it appears here for the first time.
    scene.controller->OnMidasModeChanged(false);
    EXPECT_TRUE(shown(a));
    EXPECT_TRUE(shown(b));
    EXPECT_TRUE(shown(c));
}

TEST(PointerArrowTest, AnArrowGoesWithItsTargetOrItsMapItem) {
    ArrowScene scene;
    engine::ViewObject& target = scene.SceneTarget();
    PointerArrowHandle arrow = scene.controller->ShowOnSceneObject(&target, PointerArrowPosition::Top, -1.0f, false);
    // Destruction takes effect at the flush in Run. The arrow goes as a child of the target, and
    // the controller must drop it from its live list as well.
    target.Destroy();
    scene.Run(0.1f);
    EXPECT_EQ(scene.Live(), 0u);
    EXPECT_EQ(arrow->TargetObject(), nullptr);
    // The handle now refers to no arrow, and each of its calls has to put up with that.
    arrow->Hide();  // does nothing
    arrow->ShowInMidasMode(true);
    arrow->SetUIMaskable(false);
}

// Item views are pooled, not destroyed: an arrow on one leaves when its item leaves the field,
// and so does not come back on whatever item the view shows next.
TEST(PointerArrowTest, AnArrowOnAMapItemLeavesWithTheItem) {
    ArrowScene scene;
    engine::ViewObject& view = scene.SceneTarget("Item");
    // The presenter sits on the view itself, so the controller gets from the id to the presenter
    // and from there to the object to point at.
    view.AddComponent<FakeItemPresenter>("item-1");
    scene.items.items["item-1"] = view.GetComponent<FakeItemPresenter>();
    scene.bus.Fire(Signals::Quests::HighlightMapItemSignal{"item-1", PointerArrowPosition::Top, false, -1.0f});
    ASSERT_EQ(scene.Live(), 1u);
    // The controller keeps the item's id with the arrow. The removal signal names only an id, so
    // without this it could not tell which arrow has to go.
    EXPECT_EQ(scene.controller->ItemOf(*scene.controller->LiveArrows().at(0)), "item-1");
    // Items leave the field all the time; the removal of another one must not touch this arrow.
    scene.bus.Fire(Signals::Map::RemoveMapItemFromCollectionSignal{"other", "X"});
    EXPECT_EQ(scene.Live(), 1u);
    scene.bus.Fire(Signals::Map::RemoveMapItemFromCollectionSignal{"item-1", "X"});
    scene.Run(0.1f);
    EXPECT_EQ(scene.Live(), 0u);
    // The view outlives its item, so the arrow cannot rely on its target being destroyed and has
    // to be taken off by the controller.
    EXPECT_TRUE(engine::ViewObject::IsAlive(&view));
    EXPECT_EQ(view.GetComponentInChildren<PointerArrow>(true), nullptr);
}

// The three highlight signals put up arrows nobody holds: on screen UI by its images, on UI of
// the map by its sprites when it has no images.
TEST(PointerArrowTest, HighlightSignalsPutUpArrows) {
    ArrowScene scene;
    engine::ViewObject& canvas = scene.views.CreateRoot("Hud");
    // The canvas above the button is what makes it screen UI, and the arrow then uses the Ui
    // graphic.
    canvas.AddComponent<engine::ui::Canvas>();
    engine::ViewObject& button = canvas.CreateChild("ShopButton");
    button.EnsureRectTransform().sizeDelta = {100.0f, 60.0f};
    button.AddComponent<engine::ui::Image>();
    button.SetPosition({300.0f, 200.0f, 0.0f});
    scene.bus.Fire(Signals::Quests::HighlightUIItemSignal{&button, PointerArrowPosition::Left, 3.0f});
    ASSERT_EQ(scene.Live(), 1u);
    PointerArrow* ui = scene.controller->LiveArrows().at(0);
    EXPECT_EQ(ui->Graphic(), ArrowGraphic::Ui);
    // The button is 100 wide and centred on x 300, so its left side lies at 300 - 50 = 250, at the
    // centre's height of 200.
    EXPECT_NEAR(ui->ActiveArrow()->Position().x, 250.0f, 1e-3f);
    EXPECT_NEAR(ui->ActiveArrow()->Position().y, 200.0f, 1e-3f);

    // This target has a sprite and no image or canvas, so its bounds come from the sprite: the
    // bottom side is at 4 - 0.5 = 3.5.
    engine::ViewObject& panel = scene.SceneTarget("BuyButton");
    bool arrived = false;
    Signals::Quests::HighlightMapUISignal onMap;
    onMap.TargetUI = &panel;
    onMap.WhereToShow = PointerArrowPosition::Bottom;
    // The callback belongs to a camera move. The signal leaves that request at its default, so
    // showing the arrow alone must not call it.
    onMap.CameraMoveFinishCallback = [&arrived] { arrived = true; };
    scene.bus.Fire(onMap);
    ASSERT_EQ(scene.Live(), 2u);
    PointerArrow* mapUi = scene.controller->LiveArrows().at(1);
    EXPECT_EQ(mapUi->Graphic(), ArrowGraphic::SceneUi);
    EXPECT_NEAR(mapUi->ActiveArrow()->Position().y, 3.5f, 1e-4f);
    EXPECT_FALSE(arrived) << "no camera move was asked for";

    scene.bus.Fire(Signals::Quests::HighlightUIItemSignal{nullptr, PointerArrowPosition::Left, 3.0f});
    EXPECT_EQ(scene.Live(), 2u) << "no target, no arrow";
    // A window's tutorial arrow is saved under its id, for the tutorial's step to take down; a
    // second ask for the same target changes nothing, the saved arrow included.
    engine::ViewObject& start = canvas.CreateChild("StartButton");
    start.EnsureRectTransform().sizeDelta = {100.0f, 60.0f};
    start.AddComponent<engine::ui::Image>();
    // The fourth value is the id under which the arrow is saved. The sender of a signal gets no
    // handle back, so the id is the only way to take down this endless arrow.
    Signals::Quests::HighlightUIItemSignal saved{&start, PointerArrowPosition::Top, -1.0f, "hard_use_midas"};
    scene.bus.Fire(saved);
    // The repeat is refused because the button already carries an arrow. That refusal must not be
    // saved under the id, or the good arrow would be replaced by nothing.
    scene.bus.Fire(saved);
    // The three are the shop button's, the map panel's and this one; index 2 below is the newest.
    ASSERT_EQ(scene.Live(), 3u);
    EXPECT_EQ(scene.controller->SavedIdOf(*scene.controller->LiveArrows().at(2)), "hard_use_midas");
    scene.controller->HideSavedArrow("hard_use_midas");
    scene.Run(0.1f);
    EXPECT_EQ(scene.Live(), 2u);
    // Disposed with its scene, the controller takes down its arrows, also those on the screen UI
    // that outlives the scene, and answers no more signals.
    scene.controller->Dispose();
    scene.Run(0.1f);
    // The button's canvas was not destroyed, so its arrow can only have gone through Dispose
    // itself.
    EXPECT_EQ(button.GetComponentInChildren<PointerArrow>(true), nullptr);
    engine::ViewObject& other = scene.SceneTarget("Other");
    // The bus is still alive and still carries the signal, so the absence of an arrow shows that
    // the controller no longer listens.
    scene.bus.Fire(Signals::Quests::HighlightMapUISignal{&other});
    EXPECT_EQ(other.GetComponentInChildren<PointerArrow>(true), nullptr);
}

}  // namespace
