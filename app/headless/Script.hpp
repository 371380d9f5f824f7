#pragma once
// The headless driver's scripts: small text files that drive the real game frame by frame.
//
//   # a comment; blank lines are skipped
//   wait 1.5                 simulated seconds before the next command
//   frames 3                 that many frames before the next command
//   press 360 640 [finger]   pointer down at screen coordinates (origin bottom-left, y up);
//   move 370 650 [finger]    with a finger number the pointer is a touch, else the mouse
//   release 370 650 [finger]
//   click 360 640            press and release in the same frame
//   wheel 360 640 1          wheel notches (y) at a point
//   key escape down|up|tap   the back key (tap: down this frame, up the next)
//   focus lost|gained        the application loses or regains focus
//   pause on|off             the application is paused or resumed
//   quit [code]              ends the run with that exit code (0 by default)
//   wait-map [n]             until the map has become active n times in this run (1 by default;
//                            a restart makes it active again); fails the run after a simulated
//                            minute
//   reward ID                grants the reward with this id, as a collected reward does
//   fault KIND [FUNCTION]    the embedded backend answers the next call (of FUNCTION, if given)
//                            with a fault: timeout, throttle, fatal, expired-session,
//                            expired-version, lost-reply (the call runs and its reply is lost:
//                            the client sees a time-out)
//   fault clock SECONDS      the embedded backend's clock jumps this far ahead while the game
//                            runs (the game's own clock follows it only at its next sign-in)
//   window NAME              asks for the window of this presenter (ShowWindowSignal)
//   window open-modal NAME   shows the older window controller's window NAME ("NoAds", or the
//                            controller's class name) as a modal window; fails for an unknown name
//   screenshot FILE          writes the current frame as PNG (needs --offscreen)
//   goal VERB [ARG...]       drives the goals of the map (Goals::RunScriptGoal lists the verbs):
//                            tutorial-step ID, merge COUNT [DESIGN], daily-claim TASK,
//                            daily-day INDEX, daily-search TASK, character-complete QUEST
//   item VERB X Y            acts on the map item on grid cell (X, Y) as its on-item buttons do:
//                            press (the open panel's start button), special (its special-worker
//                            button), collect (the collect bubble), skip (the timer-skip window's
//                            hard-currency skip), free-skip, stop (the window's stop button)
//   tap-cell X Y             a finger taps the map cell at grid coordinates X Y (as the dump
//                            prints them): press, release the next frame
//   drag-cell X1 Y1 X2 Y2    a finger drags from one cell to another: press, moves over eight
//                            frames, a hold at the end, release
//   tap-gull                 a finger taps the gull flying over the map where it is now
//   tap-ui NAME              a finger taps the active element of that name ("Parent/Name" for
//                            the one under that parent) where the input's own hit test gives the
//                            touch to it: its centre, else the first point of it that nothing
//                            covers. Fails the run when no such element is active, when it is off
//                            screen or covered everywhere (naming what lies over it), or when the
//                            name fits several elements that can be touched
//   tap-firefly [N|ad]       a finger taps the Nth live firefly (0 by default, in creation order)
//                            or the ad firefly where it is now; fails the run when there is none
//   pinch X Y FACTOR         two fingers around cell X Y spread to FACTOR times their distance
//                            (above 1 zooms in) over ten frames, then lift
//   tap-arrow                a finger taps, at its screen point, what the pointer arrow points at
//                            now (the newest shown arrow, one on a HUD or window element before
//                            one on the map), or the cell the tutorial's hand taps; fails the
//                            run when nothing is pointed at or a touch there would land on
//                            something else (under a shadow, covered, off the screen)
// The cell commands go through the map camera as a finger would: the cells' screen points are
// taken when the gesture starts.
//   consent agree|necessary  once the consent window shows, presses its "Agree" or "Only
//                            necessary" button; fails the run after a simulated minute
//   console NAME...          runs the developer console's action of that name (development
//                            builds; fails the run otherwise)
//   spawn DESIGN X Y         puts an item of that design on the field from grid cell (X, Y), as
//                            any spawn request does (SpawnSingleItemSignal)
//   drop X1 Y1 X2 Y2         drags the item on grid cell (X1, Y1) and lets it go over (X2, Y2),
//                            as the drag of an item ends (MapItemDragSignal, MapDragEndSignal)
//   buy-location ID          buys the location, as its purchase panel does
//   buy PACK                 buys the shop pack with that id through the store service, as its
//                            buy button does (fails while a purchase runs or for an unknown id;
//                            the outcome shows in the dump's store.lastPurchase)
//   market-reset free|paid   asks for a new market assortment; paid takes the reset price in
//                            hard currency first (fails when it is short)
//   shop-tab TAB             shows the shop window on a tab (energy, soft, hard, market,
//                            buildings), opening it when it is not shown
//   shop-click PACK          clicks the buy button of that pack in the shown shop window
//   shop-info PACK           clicks the info button of that market pack in the shown shop window
//   tutorial continue        presses the continue button of the hard tutorial's hint popup or
//                            full-screen popup; fails the run when none is shown
//   tutorial follow          does what the tutorial's pointer hand shows, as a finger would: a
//                            drag-cell from its start cell to its end cell, or a tap-cell; fails
//                            the run when no hand is shown
//   tutorial soft ID         does what the running step of soft tutorial ID points at: clicks
//                            its button, or taps the map item (or the button on the map) its
//                            arrow stands by; fails the run when the tutorial is not running or
//                            its step points at nothing yet
//   ad complete|skip|fail    what the next ad shown does: plays to its end at once (a rewarded
//                            video pays out), is closed at once without reward, or fails to play.
//                            Without it an ad plays for its countdown, or until its close button
//                            is pressed
//   ad reward ID [PLACEMENT] offers the reward with this id for a rewarded ad on the placement
//                            ("test" by default) and shows the ad: watched to its end it grants
//                            the reward, closed early or failed nothing; fails the run when no
//                            ad can be offered there now
//   discovery claim ID       taps the tile of that design in the open discoveries window (its
//                            category shown first), as a finger would; fails while the window is
//                            not open or has no such tile
//   discovery tab TYPE       shows the window's category of that item type (building, chest,
//                            character, obstacle, quest, collectable)
//   midas enter|leave        turns the Midas Touch mode on (as the rules window's start button)
//                            or off (as the Midas HUD's exit button)
//   midas mark|undo|press X Y  marks the item on grid cell (X, Y) for sale (the sell hint's
//                            button), takes the mark back (the undo hint's button), or presses
//                            the item (shows its sell hint); fails outside the mode
//   firefly-reward N|close   answers the ad firefly's reward window: its Nth card, or the close
//                            button; fails while the window is not shown
//   offer discover DESIGN X Y  reports the item design as discovered at the cell (grid
//                            coordinates), as a first discovery does: a promo item's balloon rises
//   offer tap-balloon DESIGN a finger's tap on the item promo balloon of that design; fails the
//                            run when it has none
//   offer hud-click ID       presses the HUD's button of that special offer; fails the run when
//                            the HUD shows none for it
//
// A script is parsed whole before the run; a malformed line stops the start with its number.

#include "engine/input/PointerEvent.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace App::Headless {

struct ScriptCommand {
    enum class Kind {
        Wait, Frames, Pointer, Key, KeyTap, Focus, Pause, Quit, WaitMap, Reward, Fault, Window, Screenshot,
        Spawn, Drop, BuyLocation, BuyPack, MarketReset, ShopTab, ShopClick, Goal, CellGesture, Consent, Console, Tutorial,
        Ad, Item,
        Discovery, Midas, FireflyReward, Offer,
        ExtraWorker, UiTap,
    };
    Kind kind = Kind::Wait;
    double seconds = 0.0;
    int count = 0;
    engine::PointerEvent pointer;
    engine::KeyEvent key;
    bool flag = false;
    std::string text;      // reward id, fault kind, window name, screenshot file
    std::string argument;  // the fault's function
    std::vector<std::string> arguments;  // a goal verb's arguments
    double values[4] = {0, 0, 0, 0};  // cell gestures: cells (and the pinch factor)
    int cells[4] = {0, 0, 0, 0};  // grid coordinates of spawn and drop
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when parsing failed
    bool Ok() const { return error.empty(); }
};

ParsedScript ParseScript(const std::string& text);

// Feeds a parsed script into the running game, one frame at a time.
class ScriptRunner {
public:
    struct Effects {
        engine::InputFrame* input = nullptr;
        std::function<void(bool)> setFocus;
        std::function<void(bool)> setPaused;
        std::function<void(int)> quit;
        std::function<int()> mapReachedCount;
        std::function<void(const std::string& rewardId)> reward;
        std::function<bool(const std::string& kind, const std::string& function)> fault;
        std::function<bool(const std::string& name)> window;
        std::function<bool(const std::string& file)> screenshot;
        // False when the verb or its arguments cannot be carried out.
        std::function<bool(const std::string& verb, const std::vector<std::string>& arguments)> goal;
        std::function<bool(const std::string& verb, int x, int y)> item;
        // The world centre of a map cell by grid coordinates, and a world point on screen; the
        // cell commands fail without them (no map).
        std::function<std::optional<engine::Vector2>(int x, int y)> cellToWorld;
        std::function<engine::Vector2(engine::Vector2 world)> worldToScreen;
        // Where the gull is now, in the world; none without a map.
        std::function<std::optional<engine::Vector2>()> gullWorld;
        // Presses the consent window's button ("agree" or "necessary"); false while it is not shown.
        std::function<bool(const std::string& choice)> consent;
        std::function<bool(const std::string& name)> console;
        std::function<bool(const std::string& design, int x, int y)> spawn;
        std::function<bool(int x1, int y1, int x2, int y2)> drop;
        std::function<bool(const std::string& locationId)> buyLocation;
        std::function<bool(const std::string& packId)> buy;
        std::function<bool(bool paid)> marketReset;
        std::function<bool(const std::string& tab)> shopTab;
        std::function<bool(const std::string& packId)> shopClick;
        std::function<bool(const std::string& packId)> shopInfo;
        // The hard tutorial: presses a continue button (false when none is shown), and the
        // pointer hand's gesture as cells {x1, y1, x2, y2} (a tap has both the same; none
        // without a hand).
        std::function<bool()> tutorialContinue;
        std::function<std::optional<std::array<int, 4>>()> tutorialHand;
        // Follows the running step of a soft tutorial: kind "clicked" (done), "cell" (values are
        // grid x, y) or "world" (a world point on the map); none when there is nothing to follow.
        std::function<std::optional<std::pair<std::string, engine::Vector2>>(const std::string& id)> softTutorialFollow;
        // Decides the next ad ("complete", "skip" or "fail"); false without the ads SDK.
        std::function<bool(const std::string& outcome)> ad;
        std::function<bool(const std::string& rewardId, const std::string& placement)> adReward;
        // The discoveries window: a verb ("claim", "tab") and its argument.
        std::function<bool(const std::string& verb, const std::string& argument)> discovery;
        // The Midas Touch mode (`midas`), the ad firefly's window (`firefly-reward`: a card index
        // or -1 for close), and where the Nth live firefly (-1: the ad firefly) is; none when
        // there is none.
        std::function<bool(const std::string& verb, int x, int y)> midas;
        std::function<bool(int card)> fireflyReward;
        std::function<std::optional<engine::Vector2>(int index)> fireflyWorld;
        // The offers: `offer` verbs other than the tap, and where a design's balloon is now.
        std::function<bool(const std::string& verb, const std::vector<std::string>& arguments)> offer;
        // Shows the older window controller's window of that controller name as a modal window.
        std::function<bool(const std::string& name)> modalWindow;
        std::function<std::optional<engine::Vector2>(const std::string& design)> balloonWorld;
        // The extra worker: "hire" presses the open buy-extra-worker window's hire button,
        // "cancel-next" makes the test store front cancel the next purchase.
        std::function<bool(const std::string& verb)> extraWorker;
        // Where a finger touches what the arrow or the tutorial's hand points at (screen point),
        // or why it cannot (`error`).
        struct ArrowTap {
            std::optional<engine::Vector2> screen;
            std::string error;
        };
        std::function<ArrowTap()> arrowTap;
        // `tap-ui`: the screen point of the element so named that a finger can touch now, or why
        // there is none.
        std::function<std::variant<engine::Vector2, std::string>(const std::string& name)> uiTapPoint;
        // A command could not be carried out: the run ends with this exit code and message.
        std::function<void(int code, const std::string& message)> fail;
    };

    // The longest `wait-map` waits (simulated seconds).
    static constexpr double kWaitMapSeconds = 60.0;

    explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

    // Runs the commands due this frame (at the frame's unscaled time) until the next wait.
    void Frame(double unscaledTime, Effects& effects);
    // A trailing wait or frame count is waited out too.
    bool Finished() const {
        return next_ >= commands_.size() && pendingKeyUp_.empty() && resumeAt_ < 0.0 && framesLeft_ == 0 &&
               gesture_.empty();
    }

    // Pointer steps of a cell gesture, one frame each (planned in world space, then kept as the
    // screen points of the gesture's start).
    struct GestureStep {
        engine::PointerAction action = engine::PointerAction::Move;
        int finger = 0;
        engine::Vector2 world;
        bool second = false;  // also the second finger (pinch)
        engine::PointerAction secondAction = engine::PointerAction::Move;
        engine::Vector2 secondWorld;
    };

private:
    bool StartGesture(const ScriptCommand& command, Effects& effects);
    void EmitGestureStep(Effects& effects);

    std::vector<ScriptCommand> commands_;
    std::vector<GestureStep> gesture_;
    std::size_t gestureNext_ = 0;
    std::size_t next_ = 0;
    double resumeAt_ = -1.0;
    int framesLeft_ = 0;
    std::vector<engine::KeyCode> pendingKeyUp_;
    double waitMapUntil_ = -1.0;
};

}  // namespace App::Headless
