// Engine scenarios that must behave the same on every back end: scenes loading and unloading in
// order, templates, tweens against frame time, and input routed to the topmost element with the
// events fed through the back end's own input path (raw window events, mapped to screen space).

#include "ScenarioBackends.hpp"

#include "engine/backend/Camera2D.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/input/HitArea.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::BackendKind;
using engine::RawEvent;
using engine::Vector2;
using engine::ViewObject;

// Sixty steps make one second, so the tests can turn frame counts into time: 30 frames are 0.5 s.
constexpr double kFrame = 1.0 / 60.0;

// One ordered list shared by the services of a harness's scenes, so it shows how the life of one
// scene interleaves with another's.
struct Journal {
    std::vector<std::string> lines;
};

// Lives in a scene's container and writes a line when the scene starts it and when the scene's
// unloading disposes of it.
class SceneService : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    SceneService(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void Initialize() override { journal_.lines.push_back(name_ + ".init"); }
    void Dispose() override { journal_.lines.push_back(name_ + ".dispose"); }

private:
    // Not owned: the journal must outlive the service, since Dispose still writes to it.
    Journal& journal_;
    std::string name_;
};

// Counts what reaches an object.
struct Recorder : engine::Component, engine::IPointerClickHandler, engine::IBeginDragHandler, engine::IDragHandler,
                  engine::IEndDragHandler {
    // Optional and not owned. While it is null, clicks and drags are still counted but nothing is
    // written.
    std::vector<std::string>* log = nullptr;
    int clicks = 0;
    int drags = 0;
    void OnPointerClick(engine::PointerEventData&) override {
        ++clicks;
        if (log) log->push_back(Object().Name() + ".click");
    }
    void OnBeginDrag(engine::PointerEventData&) override {
        if (log) log->push_back(Object().Name() + ".begin");
    }
    // Moves are counted but not logged, so a logged drag reads as begin and end however many moves
    // it had.
    void OnDrag(engine::PointerEventData&) override { ++drags; }
    void OnEndDrag(engine::PointerEventData&) override {
        if (log) log->push_back(Object().Name() + ".end");
    }
};

// The application's frame wiring in small: the back end's input at the start of the frame, the
// scenes, the tweens, and the loaded scenes' trees drawn at the end.
class Harness {
public:
    // The loop keeps working with the clock and the scene manager with the project container, so
    // both of those are declared ahead of their users. The phases added below capture this, so a
    // harness must stay where it was built.
    explicit Harness(BackendKind kind) : loop(clock), scenes(project) {
        engine::BackendOptions options;
        options.width = 360;
        options.height = 640;
        backend = backendtest::MakeScenarioBackend(kind, options);
        // The mapping needs the back end, so it can be set only once the back end has been made.
        router.SetScreenToWorld(camera.ScreenToWorldFunction(*backend));
        backend->SetCamera(&camera);
        // Polled events collect in pending, while focus changes and quit requests go to the loop.
        // The trees are synced before routing so that scenes loaded in the last frame can be hit.
        loop.Add(engine::FramePhase::Input, [this](const engine::FrameTime&) {
            engine::ApplyPoll(backend->PollInput(pending), loop);
            SyncTrees();
            router.ProcessFrame(pending, input);
            // Without this the same events would be routed again in the next frame.
            pending.Clear();
        });
        // Loads and unloads move forward first, so the tick that follows runs on the scenes as
        // they now stand.
        loop.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
            scenes.Update();
            scenes.TickScenes();
        });
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& frame) { tweens.Update(frame); });
        loop.Add(engine::FramePhase::LateUpdate, [this](const engine::FrameTime&) { scenes.LateTickScenes(); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) {
            // The update phase may have loaded or unloaded scenes since the input phase, so the
            // list is built again before drawing.
            SyncTrees();
            backend->Render(trees);
            // Destroyed objects are flushed after drawing, at the end of the frame.
            scenes.FlushDestroyed();
        });
    }

    // Unloads while the members are still alive. Left to their destructors, the router, tweens and
    // back end would be gone before the scenes, since they are declared later.
    ~Harness() { scenes.UnloadAll(); }

    // Rebuilds the list in load order and hands the router the same order that is drawn. A later
    // tree lies on top, so drawing and hit testing agree on which one takes a click. The extra
    // trees come last.
    void SyncTrees() {
        for (auto* tree : trees) router.RemoveTree(*tree);
        trees.clear();
        for (auto* scene : scenes.LoadedScenes()) trees.push_back(&scene->Views());
        trees.insert(trees.end(), extraTrees.begin(), extraTrees.end());
        for (auto* tree : trees) router.AddTree(*tree);
    }

    // The clock moves before the step. The very first step has no elapsed time, so after it n
    // frames add n / 60 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(kFrame);
            loop.Step();
        }
    }

    // A scene whose builder makes a full-screen canvas with one image at `center` (reference
    // units from the canvas centre) carrying a recorder, and a service that journals its life.
    void RegisterScene(const std::string& name, Vector2 center, Vector2 size) {
        // The builder runs when the scene is loaded, long after this call returns, so it copies
        // the name, centre and size. For "Menu" the panel is found at "MenuCanvas/MenuPanel" and
        // its clicks are logged as "MenuPanel.click".
        scenes.Register(name, [this, name, center, size](engine::SceneBuildContext& context) {
            ViewObject& canvas = context.views.CreateRoot(name + "Canvas");
            canvas.AddComponent<engine::ui::Canvas>();
            ViewObject& panel = canvas.CreateChild(name + "Panel");
            panel.AddComponent<engine::ui::Image>().color = {0.2f, 0.6f, 0.9f, 1.0f};
            panel.Rect()->sizeDelta = size;
            panel.SetLocalPosition({center.x, center.y, 0});
            // Panels of different scenes write to the same list, so a test sees which of them took
            // a click.
            panel.AddComponent<Recorder>().log = &events;
            // Bound in the scene's own container, so loading the scene creates the service and
            // unloading it disposes of it.
            context.container.BindInterfacesTo<SceneService>().FromFactory(
                [this, name](engine::di::Container&) { return std::make_shared<SceneService>(journal, name); });
        });
    }

    // Where the centre of an object's rectangle lies in window units (y down), as drawn.
    Vector2 WindowPointOf(const ViewObject& object) const {
        // Corners 0 and 2 are opposite each other, so their mean is the centre.
        const auto corners = object.Rect()->GetWorldCorners();
        const Vector2 screen{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        return ScreenToWindow(screen);
    }
    Vector2 ScreenToWindow(Vector2 screen) const {
        // Flips y between pixel rows: on a screen 640 high, y 0 becomes 639 and y 320 becomes 319.
        return {screen.x, backend->ScreenSize().y - 1.0f - screen.y};
    }

    // Press and release arrive in the same frame, and that one frame is enough for the click to be
    // delivered.
    void Click(Vector2 window) {
        backend->InjectEvent(RawEvent::MouseDown(window));
        backend->InjectEvent(RawEvent::MouseUp(window));
        Frames(1);
    }

    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (auto* scene : scenes.LoadedScenes()) names.push_back(scene->Name());
        return names;
    }

    // Declared first and so destroyed last, after whatever may still write to it.
    Journal journal;
    std::vector<std::string> events;
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::di::Container project;
    engine::SceneManager scenes;
    engine::TweenManager tweens;
    engine::InputRouter router;
    engine::InputState input;
    engine::InputFrame pending;
    engine::Camera2D camera;
    std::unique_ptr<engine::IBackend> backend;
    std::vector<engine::ViewTree*> trees;
    // Not owned. A test that adds a tree must take it out before the tree is destroyed.
    std::vector<engine::ViewTree*> extraTrees;  // drawn after the scenes' trees
};

// Each test gets a new harness for the back end under test. A failed assertion in SetUp keeps the
// test body from running.
class BackendScenarioTest : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        harness = std::make_unique<Harness>(GetParam());
        ASSERT_NE(harness->backend, nullptr);
    }
    std::unique_ptr<Harness> harness;
};

TEST_P(BackendScenarioTest, ScenesLoadInOrderWaitForActivationAndUnload) {
    Harness& h = *harness;
    h.RegisterScene("Boot", {0, 0}, {600, 600});
    h.RegisterScene("Menu", {0, 0}, {300, 300});
    h.RegisterScene("Map", {0, 0}, {100, 100});
    h.project.Build();

    ASSERT_TRUE(h.scenes.LoadScene("Boot"));
    h.Frames(1);
    EXPECT_EQ(h.Loaded(), (std::vector<std::string>{"Boot"}));

    // The last argument holds back activation: the load waits at 0.9 however many frames pass, and
    // the scene is not listed as loaded.
    auto menu = h.scenes.LoadSceneAsync("Menu", engine::LoadSceneMode::Additive, false);
    h.Frames(10);
    EXPECT_FLOAT_EQ(menu->Progress(), 0.9f);
    EXPECT_FALSE(menu->IsDone());
    EXPECT_EQ(h.Loaded(), (std::vector<std::string>{"Boot"}));
    menu->SetAllowSceneActivation(true);
    // Once allowed, the load finishes within two frames, and the new scene is listed after the one
    // it was added to.
    h.Frames(2);
    EXPECT_TRUE(menu->IsDone());
    EXPECT_EQ(h.Loaded(), (std::vector<std::string>{"Boot", "Menu"}));

    // The later scene draws on top, so it takes the click where both have an image.
    ViewObject* menuPanel = h.scenes.GetScene("Menu")->Views().Find("MenuCanvas/MenuPanel");
    ASSERT_NE(menuPanel, nullptr);
    // Both panels are centred, and Boot's 600 x 600 also covers this point, so only the scene
    // order decides who gets the click.
    h.Click(h.WindowPointOf(*menuPanel));
    EXPECT_EQ(h.events, (std::vector<std::string>{"MenuPanel.click"}));

    auto unload = h.scenes.UnloadSceneAsync("Menu");
    h.Frames(2);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(h.Loaded(), (std::vector<std::string>{"Boot"}));
    // The list still holds Menu's click, which would spoil the next comparison.
    h.events.clear();
    h.Click({180, 320});  // the middle of the screen: Boot's panel now
    EXPECT_EQ(h.events, (std::vector<std::string>{"BootPanel.click"}));

    // A single load replaces everything loaded.
    ASSERT_TRUE(h.scenes.LoadScene("Map"));
    h.Frames(2);
    EXPECT_EQ(h.Loaded(), (std::vector<std::string>{"Map"}));
    // Boot goes before Map starts, so the two never overlap. Menu was already disposed of by its
    // own unload and does not appear a second time.
    EXPECT_EQ(h.journal.lines,
              (std::vector<std::string>{"Boot.init", "Menu.init", "Menu.dispose", "Boot.dispose", "Map.init"}));
}

TEST_P(BackendScenarioTest, TemplatesInstantiateIntoADrawnSceneAndRefuseBadRequests) {
    Harness& h = *harness;
    engine::TemplateRegistry templates;
    // The builder is run for each instance, so the two cards made below have their own image and
    // recorder.
    ASSERT_TRUE(templates.Register("UI/Popups/Card", [](ViewObject& root) {
        root.AddComponent<engine::ui::Image>().color = {0.9f, 0.3f, 0.2f, 1.0f};
        root.Rect()->sizeDelta = {200, 200};
        root.AddComponent<Recorder>();
    }));
    // Adds a child before it throws, so there is something to clean up when the build fails.
    ASSERT_TRUE(templates.Register("UI/Popups/Broken", [](ViewObject& root) {
        root.CreateChild("half built");
        throw std::runtime_error("missing sprite");
    }));
    h.scenes.Register("Cards", [](engine::SceneBuildContext& context) {
        context.views.CreateRoot("Canvas").AddComponent<engine::ui::Canvas>();
    });
    h.project.Build();
    h.scenes.LoadScene("Cards");
    h.Frames(1);
    ViewObject* canvas = h.scenes.GetScene("Cards")->Views().Find("Canvas");
    ASSERT_NE(canvas, nullptr);

    {
        engine::log::LogCapture capture;
        // The path is taken, so the new builder is refused and the first one stays. The recorder
        // on the cards made later shows this, since the empty builder would not add it.
        EXPECT_FALSE(templates.Register("UI/Popups/Card", [](ViewObject&) {}));
        EXPECT_EQ(templates.Instantiate("UI/Popups/Missing", *canvas), nullptr);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "TemplateRegistry: no template at 'UI/Popups/Missing'"), 1);
        // The exception does not get out of Instantiate. The caller gets null, and the half-built
        // object is gone from the canvas.
        EXPECT_EQ(templates.Instantiate("UI/Popups/Broken", *canvas), nullptr);
        EXPECT_EQ(canvas->ChildCount(), 0u);
    }

    // The path with ".prefab" at its end finds the same template as the path without it.
    ViewObject* lower = templates.Instantiate("UI/Popups/Card.prefab", *canvas);
    // Same size and place as the first card, so it covers it completely and only the order of the
    // children decides which is hit.
    ViewObject* upper = templates.Instantiate("UI/Popups/Card", *canvas);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // An instance is named after the last part of its path.
    EXPECT_EQ(upper->Name(), "Card");
    h.Frames(1);

    // Taken now because the object can no longer be asked once it is destroyed. The same point
    // serves for both clicks.
    const Vector2 point = h.WindowPointOf(*upper);
    h.Click(point);
    EXPECT_EQ(upper->GetComponent<Recorder>()->clicks, 1);
    EXPECT_EQ(lower->GetComponent<Recorder>()->clicks, 0);

    // Once the top one is destroyed the click reaches the one below, and drawing goes on.
    upper->Destroy();
    h.Click(point);
    EXPECT_EQ(lower->GetComponent<Recorder>()->clicks, 1);
    EXPECT_EQ(canvas->ChildCount(), 1u);
}

TEST_P(BackendScenarioTest, TweensFollowFrameTimeAndDieWithTheirTarget) {
    Harness& h = *harness;
    engine::ViewTree tree("Tweens");
    ViewObject& mover = tree.CreateRoot("mover");
    ViewObject& doomed = tree.CreateRoot("doomed");
    // The harness now points at a local tree that is destroyed before the harness is, which is why
    // the test ends by removing it.
    h.extraTrees.push_back(&tree);

    int completed = 0, killed = 0, doomedCompleted = 0, doomedKilled = 0;
    auto move = h.tweens.To(0.0f, 100.0f, 1.0f, [&](float x) { mover.SetLocalPosition({x, 0, 0}); },
                            engine::Ease::Linear);
    // The target ties the tween to the object's life. Kill is also reported after a normal
    // completion, so this tween ends with one of each.
    move.Get()->SetTarget(mover.Handle()).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    auto fade = h.tweens.To(0.0f, 1.0f, 1.0f, [&](float x) { doomed.SetLocalPosition({x, 0, 0}); },
                            engine::Ease::Linear);
    fade.Get()->SetTarget(doomed.Handle()).OnComplete([&] { ++doomedCompleted; }).OnKill([&] { ++doomedKilled; });

    h.Frames(1);  // the first frame has no elapsed time yet
    h.Frames(30);
    // 30 of 60 frames along a linear path from 0 to 100.
    EXPECT_NEAR(mover.LocalPosition().x, 50.0f, 0.01f);
    EXPECT_EQ(completed, 0);

    // The next frame finds the target gone and kills the tween without completing it, and the
    // handle stops being valid. The same frame brings the other tween to 31 frames.
    doomed.Destroy();
    h.Frames(1);
    EXPECT_EQ(doomedKilled, 1);
    EXPECT_EQ(doomedCompleted, 0);
    EXPECT_FALSE(fade.IsValid());

    // Paused game time stops game-time tweens.
    h.loop.SetTimeScale(0.0f);
    h.Frames(10);
    // Still at 31 frames, about 51.67: the ten frames at time scale zero add nothing.
    EXPECT_NEAR(mover.LocalPosition().x, 100.0f * 31.0f / 60.0f, 0.01f);
    h.loop.SetTimeScale(1.0f);

    // 31 + 28 is 59 frames, one short of the full second, so the next frame is the one that
    // completes the tween.
    h.Frames(28);
    EXPECT_EQ(completed, 0);
    h.Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FLOAT_EQ(mover.LocalPosition().x, 100.0f);
    // Further frames must not run the callbacks a second time.
    h.Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(doomedKilled, 1);
    // The frame after this takes the tree out of the router and the draw list while it still
    // exists.
    h.extraTrees.clear();
    h.Frames(1);
}

TEST_P(BackendScenarioTest, InputThroughTheBackEndReachesTheTopmostElement) {
    Harness& h = *harness;
    h.scenes.Register("Play", [](engine::SceneBuildContext& context) {
        // World: the ground and a house on it, under the camera.
        ViewObject& ground = context.views.CreateRoot("ground");
        ground.AddComponent<engine::HitArea>().size = {100, 100};
        ground.AddComponent<Recorder>();
        ViewObject& house = ground.CreateChild("house");
        // The ground is at the origin, so this is also the house's world position, the point
        // clicked below.
        house.SetLocalPosition({2, 3, 0});
        auto& area = house.AddComponent<engine::HitArea>();
        // House and ground overlap here, and the higher order puts the house on top.
        area.sortingOrder = 1;
        house.AddComponent<Recorder>();
        // UI: a back panel, a button over part of it, and a label that takes no input.
        ViewObject& canvas = context.views.CreateRoot("hud");
        canvas.AddComponent<engine::ui::Canvas>();
        ViewObject& back = canvas.CreateChild("back");
        back.AddComponent<engine::ui::Image>();
        back.Rect()->sizeDelta = {400, 400};
        back.SetLocalPosition({0, -300, 0});
        back.AddComponent<Recorder>();
        ViewObject& front = back.CreateChild("front");
        front.AddComponent<engine::ui::Image>();
        front.Rect()->sizeDelta = {200, 200};
        // Measured from the parent's centre. The button spans 0 to 200 on both axes, the upper
        // right quarter of a panel that spans -200 to 200.
        front.SetLocalPosition({100, 100, 0});
        front.AddComponent<engine::ui::Button>();
        ViewObject& label = front.CreateChild("label");
        label.AddComponent<engine::ui::Text>().SetText("Play");
    });
    h.project.Build();
    h.scenes.LoadScene("Play");
    h.Frames(2);
    engine::ViewTree& views = h.scenes.GetScene("Play")->Views();
    ViewObject* back = views.Find("hud/back");
    ViewObject* front = views.Find("hud/back/front");
    ViewObject* house = views.Find("ground/house");
    ViewObject* ground = views.Find("ground");
    ASSERT_TRUE(back && front && house && ground);
    int buttonClicks = 0;
    front->GetComponent<engine::ui::Button>()->onClick.Subscribe([&] { ++buttonClicks; });

    // The root canvas covers the screen: 360 x 640 pixels from 720 x 1280 reference units.
    const auto corners = views.Find("hud")->Rect()->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 0.0f);
    EXPECT_FLOAT_EQ(corners[2].x, 360.0f);
    EXPECT_FLOAT_EQ(corners[2].y, 640.0f);

    // The button's centre is at (100, -200) from the canvas centre. At half a pixel per unit that
    // is (230, 220) on the screen and (230, 419) in the window.
    h.Click(h.WindowPointOf(*front));  // the button, over the panel and the map
    EXPECT_EQ(buttonClicks, 1);
    // The click stops at the button and is not passed on to the panel that contains it.
    EXPECT_EQ(back->GetComponent<Recorder>()->clicks, 0);
    // The panel where the button is not: (−150, −150) from the panel's centre.
    h.Click(h.ScreenToWindow({180.0f + (0 - 150) * 0.5f, 320.0f + (-300 - 150) * 0.5f}));
    // The point works out as (105, 95) on the screen and (105, 544) in the window, left of and
    // below the button.
    EXPECT_EQ(back->GetComponent<Recorder>()->clicks, 1);
    // The house in the world, through the camera, is above the ground under it.
    const Vector2 houseScreen = h.camera.WorldToScreen({2, 3}, h.backend->ScreenSize());
    h.Click(h.ScreenToWindow(houseScreen));
    EXPECT_EQ(house->GetComponent<Recorder>()->clicks, 1);
    EXPECT_EQ(ground->GetComponent<Recorder>()->clicks, 0);

    // A finger drag on the ground: a drag, no click.
    std::vector<std::string> log;
    // Set only for the drag, so the list starts empty. The earlier clicks did not reach the
    // ground, so its click count is still 0.
    ground->GetComponent<Recorder>()->log = &log;
    const Vector2 screen = h.backend->ScreenSize();
    const Vector2 start = h.camera.WorldToScreen({-2, 3}, screen);
    // Finger positions are fractions of the window with y down: the screen point (180, 320)
    // becomes (0.5, 319 / 640).
    auto fraction = [&](Vector2 s) { return Vector2{s.x / screen.x, (screen.y - 1.0f - s.y) / screen.y}; };
    h.backend->InjectEvent(RawEvent::Finger(engine::RawEventType::FingerDown, 77, fraction(start)));
    // Moving 40 pixels is enough to turn the press into a drag. Down, move and up arrive in one
    // frame and are still handled in order.
    h.backend->InjectEvent(RawEvent::Finger(engine::RawEventType::FingerMove, 77, fraction({start.x + 40, start.y})));
    h.backend->InjectEvent(RawEvent::Finger(engine::RawEventType::FingerUp, 77, fraction({start.x + 40, start.y})));
    h.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ground.begin", "ground.end"}));
    EXPECT_EQ(ground->GetComponent<Recorder>()->clicks, 0);

    // Escape is the back key; focus and the window's close go to the loop.
    std::vector<bool> focus;
    h.loop.AddFocusListener([&](bool focused) { focus.push_back(focused); });
    // Pressed as the back key and released below as Escape. Both lead to the same key code, so the
    // second event ends what the first began.
    h.backend->InjectEvent(RawEvent::Key(engine::RawKey::Back, true));
    h.backend->InjectEvent(RawEvent::Focus(false));
    h.Frames(1);
    EXPECT_TRUE(h.input.IsKeyHeld(engine::KeyCode::Escape));
    EXPECT_FALSE(h.loop.HasFocus());
    h.backend->InjectEvent(RawEvent::Key(engine::RawKey::Escape, false));
    h.backend->InjectEvent(RawEvent::Focus(true));
    h.backend->InjectEvent(RawEvent::QuitRequest());
    h.Frames(1);
    EXPECT_FALSE(h.input.IsKeyHeld(engine::KeyCode::Escape));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(h.loop.IsQuitRequested());
}

TEST_P(BackendScenarioTest, ResizeKeepsTheCanvasOverTheScreenAndHitsWhereDrawn) {
    Harness& h = *harness;
    h.RegisterScene("Wide", {200, 0}, {100, 100});
    h.project.Build();
    h.scenes.LoadScene("Wide");
    h.Frames(2);
    // Takes effect when the next frame polls it, so the size is checked after that frame.
    h.backend->InjectEvent(RawEvent::Resize(640, 360));  // turned to landscape
    h.Frames(1);
    EXPECT_EQ(h.backend->ScreenSize(), (Vector2{640, 360}));
    ViewObject* canvas = h.scenes.GetScene("Wide")->Views().Find("WideCanvas");
    const auto corners = canvas->Rect()->GetWorldCorners();
    // The canvas still reaches the opposite corner although the new shape no longer matches its
    // 720 x 1280 reference.
    EXPECT_NEAR(corners[2].x, 640.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 360.0f, 1e-3f);
    // 360 / 1280 of a reference unit per pixel: the panel sits 200 units right of the centre.
    ViewObject* panel = canvas->Find("WidePanel");
    const Vector2 window = h.WindowPointOf(*panel);
    // The scale is the smaller of 640 / 720 and 360 / 1280, that is 0.28125, so the panel's centre
    // is at 320 + 56.25 = 376.25.
    EXPECT_NEAR(window.x, 320.0f + 200.0f * 360.0f / 1280.0f, 0.01f);
    h.Click(window);
    EXPECT_EQ(h.events, (std::vector<std::string>{"WidePanel.click"}));
}

// Runs the scenarios once for each kind the list returns. GoogleTest needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, BackendScenarioTest, ::testing::ValuesIn(backendtest::ScenarioBackendKinds()),
                         [](const ::testing::TestParamInfo<BackendKind>& info) {
                             return std::string(info.param == BackendKind::Headless    ? "Headless"
                                                : info.param == BackendKind::Offscreen ? "Offscreen"
                                                                                       : "Window");
                         });

}  // namespace
