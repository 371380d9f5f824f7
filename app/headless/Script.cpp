/*
 * Turns a text script into a checked list of commands and then plays that list against a running
 * app, frame by frame. ParseScript accepts or refuses the whole text before anything runs, so
 * ScriptRunner works with ranges that were checked once. Frame carries out commands until one of
 * them ends the frame: a wait, a frame count, a gesture, quit or a failure. Pointer and key
 * commands append to effects.input, while the rest go through callbacks in Effects. Gestures are
 * queued as steps by StartGesture and leave the queue one per frame through EmitGestureStep, and
 * no further command runs until the queue is empty.
 */
#include "app/headless/Script.hpp"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace App::Headless {
namespace {

// Reads one whole token as a finite number. Otherwise `value` keeps what it held (an optional
// argument keeps its default) and the token stays in the stream, so the line is refused for it.
bool ReadNumber(std::istringstream& in, double& value) {
    // The position is taken before the read so that a refused token can be put back for the next
    // reader.
    const auto at = in.tellg();
    std::string token;
    if (in >> token) {
        char* end = nullptr;
        errno = 0;
        const double read = std::strtod(token.c_str(), &end);
        // The end pointer must reach the end of the token, so "5s" is refused although strtod
        // reads 5 from it. ERANGE catches "1e999", and isfinite catches "inf" and "nan", which
        // strtod accepts as numbers.
        if (end == token.c_str() + token.size() && errno != ERANGE && std::isfinite(read)) {
            value = read;
            return true;
        }
    }
    // clear() has to come first, because seekg does nothing on a stream whose failbit is set, and
    // reading past the last token sets it.
    in.clear();
    in.seekg(at);
    return false;
}

}  // namespace

// The result is all or nothing. The first bad line fills `error` and empties `commands`, so a
// caller never holds half a script. Range checks belong here, since the runner casts and indexes
// the stored values without checking them again.
ParsedScript ParseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    // Callers write `return fail(...), result`: the comma operator runs fail first, then the
    // filled result is returned. Commands from earlier lines are dropped here too.
    auto fail = [&](const std::string& why) {
        result.error = "line " + std::to_string(number) + ": " + why;
        result.commands.clear();
    };
    while (std::getline(lines, raw)) {
        ++number;
        // A '#' starts a comment anywhere in the line, not just in the first column, so no
        // argument can contain that character.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        // Blank and comment-only lines give no command, but they were already counted, so the
        // numbers in error messages match the text as an editor shows it.
        if (!(in >> word)) continue;
        ScriptCommand command;
        command.line = number;
        if (word == "wait") {
            command.kind = ScriptCommand::Kind::Wait;
            if (!ReadNumber(in, command.seconds) || command.seconds < 0) return fail("wait needs seconds >= 0"), result;
        } else if (word == "frames") {
            command.kind = ScriptCommand::Kind::Frames;
            double frames = 0;
            // The comparison with floor refuses fractions such as 2.5. The upper bound keeps the
            // later cast to int within range.
            if (!ReadNumber(in, frames) || frames < 1 || frames != std::floor(frames) || frames > 1e7) {
                return fail("frames needs a whole number >= 1"), result;
            }
            command.count = static_cast<int>(frames);
        } else if (word == "press" || word == "move" || word == "release" || word == "click" || word == "wheel") {
            double x = 0, y = 0;
            if (!ReadNumber(in, x) || !ReadNumber(in, y)) return fail(word + " needs x and y"), result;
            const engine::Vector2 at{static_cast<float>(x), static_cast<float>(y)};
            double extra = 0;
            // The third number has two meanings: for the wheel it is the required number of
            // notches, for the others an optional finger. ReadNumber leaves `extra` at 0 when it
            // is missing, so `hasExtra` is what tells "no finger" from "finger 0".
            const bool hasExtra = ReadNumber(in, extra);
            if (word == "wheel") {
                if (!hasExtra) return fail("wheel needs x, y and notches"), result;
                command.kind = ScriptCommand::Kind::Pointer;
                command.pointer = engine::PointerEvent::Wheel(at, {0.0f, static_cast<float>(extra)});
                // The wheel command is complete at this point, so it is stored here and the loop
                // goes on without the finger check below.
                result.commands.push_back(command);
                continue;
            }
            if (hasExtra && (extra < 0 || extra != std::floor(extra) || extra > 9)) {
                return fail("the finger is a whole number from 0 to 9"), result;
            }
            const int finger = static_cast<int>(extra);
            command.kind = ScriptCommand::Kind::Pointer;
            auto make = [&](engine::PointerAction action) {
                engine::PointerEvent e;
                e.action = action;
                // Giving a finger is what selects touch: "press 10 20" is a mouse press, while
                // "press 10 20 0" is a touch with finger 0 at the same point.
                e.kind = hasExtra ? engine::PointerKind::Touch : engine::PointerKind::Mouse;
                e.fingerId = finger;
                e.position = at;
                return e;
            };
            // A click is one line but two commands. The press is stored here and the release by
            // the common push at the end of the loop. Pointer commands do not end a frame, so the
            // runner sends both in the same frame; "press", "frames 1" and "release" would spread
            // them out.
            if (word == "click") {
                command.pointer = make(engine::PointerAction::Press);
                result.commands.push_back(command);
                command.pointer = make(engine::PointerAction::Release);
            } else {
                command.pointer = make(word == "press"  ? engine::PointerAction::Press
                                       : word == "move" ? engine::PointerAction::Move
                                                        : engine::PointerAction::Release);
            }
        } else if (word == "key") {
            std::string name, state;
            in >> name >> state;
            // A missing name ends up here as well and is reported as an unknown key with an empty
            // name.
            if (name != "escape") return fail("unknown key '" + name + "' (only escape)"), result;
            command.key.key = engine::KeyCode::Escape;
            if (state == "down" || state == "up") {
                command.kind = ScriptCommand::Kind::Key;
                // "down" and "up" are single events the script has to pair itself. With "tap", or
                // no state, the runner adds the release on its next frame.
                command.key.down = state == "down";
            } else if (state == "tap" || state.empty()) {
                command.kind = ScriptCommand::Kind::KeyTap;
            } else {
                return fail("key state is down, up or tap"), result;
            }
        } else if (word == "focus" || word == "pause") {
            std::string state;
            in >> state;
            // The two words are tested separately, so a misspelt or missing state matches neither
            // and is refused instead of being taken as off.
            const bool on = word == "focus" ? state == "gained" : state == "on";
            const bool off = word == "focus" ? state == "lost" : state == "off";
            if (!on && !off) return fail(word == "focus" ? "focus is lost or gained" : "pause is on or off"), result;
            command.kind = word == "focus" ? ScriptCommand::Kind::Focus : ScriptCommand::Kind::Pause;
            command.flag = on;
        } else if (word == "quit") {
            command.kind = ScriptCommand::Kind::Quit;
            double code = 0;
            // The exit code is optional. Without one, `count` keeps the value a new ScriptCommand
            // has. A token that is no number is put back, so "quit 3x" fails at the end of the
            // loop with "unexpected '3x'".
            if (ReadNumber(in, code)) {
                if (code < 0 || code > 255 || code != std::floor(code)) return fail("quit takes an exit code from 0 to 255"), result;
                command.count = static_cast<int>(code);
            }
        } else if (word == "wait-map") {
            command.kind = ScriptCommand::Kind::WaitMap;
            // Without a number the command waits for the first arrival. The number is a total to
            // reach, not arrivals counted from this command on.
            double times = 1;
            if (ReadNumber(in, times) && (times < 1 || times != std::floor(times) || times > 1000)) {
                return fail("wait-map takes a whole number >= 1"), result;
            }
            command.count = static_cast<int>(times);
        } else if (word == "reward" || word == "window" || word == "screenshot") {
            command.kind = word == "reward"   ? ScriptCommand::Kind::Reward
                           : word == "window" ? ScriptCommand::Kind::Window
                                              : ScriptCommand::Kind::Screenshot;
            if (!(in >> command.text)) return fail(word + " needs an argument"), result;
            // Only "open-modal" takes a second word. For another window name, a second word stays
            // in the stream and is refused as unexpected.
            if (word == "window" && command.text == "open-modal" && !(in >> command.argument)) {
                return fail("window open-modal needs a window name"), result;
            }
        } else if (word == "ad") {
            command.kind = ScriptCommand::Kind::Ad;
            if (!(in >> command.text) ||
                (command.text != "complete" && command.text != "skip" && command.text != "fail" && command.text != "reward")) {
                return fail("ad takes complete, skip, fail or reward"), result;
            }
            if (command.text == "reward") {
                std::string id;
                if (!(in >> id)) return fail("ad reward needs a reward id"), result;
                // The runner reads arguments[0] and arguments[1] without checking the size, so
                // both entries must exist. The placement falls back to "test" and is replaced if
                // the line gives one.
                command.arguments = {id, "test"};
                if (std::string placement; in >> placement) command.arguments[1] = placement;
            }
        } else if (word == "discovery") {
            command.kind = ScriptCommand::Kind::Discovery;
            if (!(in >> command.text) || (command.text != "claim" && command.text != "tab") || !(in >> command.argument)) {
                return fail("discovery takes claim ID or tab TYPE"), result;
            }
        } else if (word == "offer") {
            if (!(in >> command.text)) return fail("offer needs a verb"), result;
            if (command.text == "tap-balloon") {
                // This verb is stored as a gesture, not as an Offer: StartGesture looks up the
                // balloon by its design id and taps it through pointer events, so effects.offer is
                // not called for it.
                command.kind = ScriptCommand::Kind::CellGesture;
                if (!(in >> command.argument)) return fail("offer tap-balloon needs a design id"), result;
            } else if (command.text == "discover") {
                command.kind = ScriptCommand::Kind::Offer;
                std::string design;
                int x = 0, y = 0;
                // The cell is read as integers to check it and then turned back into text, because
                // the offer callback takes a list of strings: design, x, y.
                if (!(in >> design >> x >> y)) return fail("offer discover needs a design id and a cell"), result;
                command.arguments = {design, std::to_string(x), std::to_string(y)};
            } else if (command.text == "hud-click") {
                command.kind = ScriptCommand::Kind::Offer;
                std::string offerId;
                if (!(in >> offerId)) return fail("offer hud-click needs an offer id"), result;
                command.arguments = {offerId};
            } else {
                return fail("offer takes discover, tap-balloon or hud-click"), result;
            }
        } else if (word == "extra-worker") {
            command.kind = ScriptCommand::Kind::ExtraWorker;
            if (!(in >> command.text) || (command.text != "hire" && command.text != "cancel-next"))
                return fail("extra-worker takes hire or cancel-next"), result;
        } else if (word == "goal") {
            command.kind = ScriptCommand::Kind::Goal;
            if (!(in >> command.text)) return fail("goal needs a verb"), result;
            // The verb and its arguments are passed on unchecked, and the loop uses up the line,
            // so nothing remains for the leftover check. A wrong verb shows up only at run time,
            // when effects.goal returns false.
            for (std::string argument; in >> argument;) command.arguments.push_back(argument);
        } else if (word == "tap-arrow") {
            command.kind = ScriptCommand::Kind::CellGesture;
            command.text = word;
        } else if (word == "tap-ui") {
            command.kind = ScriptCommand::Kind::UiTap;
            if (!(in >> command.text)) return fail("tap-ui needs an element name"), result;
        } else if (word == "tap-gull") {
            command.kind = ScriptCommand::Kind::CellGesture;
            command.text = word;
        } else if (word == "tap-firefly") {
            command.kind = ScriptCommand::Kind::CellGesture;
            command.text = word;
            // N, or "ad" for the ad firefly (-1).
            std::string which;
            if (in >> which) {
                char* end = nullptr;
                // For "ad" the parsed number is ignored. Otherwise `end` must have moved and must
                // stand at the end of the token. A number too large for long becomes LONG_MAX,
                // which the limit of 1000 refuses.
                const long n = std::strtol(which.c_str(), &end, 10);
                if (which == "ad") {
                    command.values[0] = -1;
                } else if (end == which.c_str() || *end != '\0' || n < 0 || n > 1000) {
                    return fail("tap-firefly takes a whole number from 0, or ad"), result;
                } else {
                    command.values[0] = static_cast<double>(n);
                }
            }
        } else if (word == "midas") {
            command.kind = ScriptCommand::Kind::Midas;
            if (!(in >> command.text)) return fail("midas takes enter, leave, mark, undo or press"), result;
            // Only these three verbs take a cell. For "enter" and "leave" the cells keep their
            // defaults, and the runner passes them to the callback all the same.
            if (command.text == "mark" || command.text == "undo" || command.text == "press") {
                for (int i = 0; i < 2; ++i) {
                    double value = 0;
                    if (!ReadNumber(in, value) || value != std::floor(value) || std::abs(value) > 100000) {
                        return fail("midas " + command.text + " takes X Y (whole numbers)"), result;
                    }
                    command.cells[i] = static_cast<int>(value);
                }
            } else if (command.text != "enter" && command.text != "leave") {
                return fail("midas takes enter, leave, mark, undo or press"), result;
            }
        } else if (word == "firefly-reward") {
            command.kind = ScriptCommand::Kind::FireflyReward;
            if (!(in >> command.text)) return fail("firefly-reward takes a card number or close"), result;
            if (command.text == "close") {
                // -1 stands for closing the window. It cannot clash with a card, as card numbers
                // below 0 are refused.
                command.count = -1;
            } else {
                char* end = nullptr;
                const long card = std::strtol(command.text.c_str(), &end, 10);
                if (end == command.text.c_str() || *end != '\0' || card < 0 || card > 100) {
                    return fail("firefly-reward takes a card number or close"), result;
                }
                command.count = static_cast<int>(card);
            }
        } else if (word == "tutorial") {
            command.kind = ScriptCommand::Kind::Tutorial;
            if (!(in >> command.text) || (command.text != "continue" && command.text != "follow" && command.text != "soft")) {
                return fail("tutorial takes continue, follow or soft"), result;
            }
            if (command.text == "soft" && !(in >> command.argument)) return fail("tutorial soft needs a tutorial id"), result;
        } else if (word == "tap-cell" || word == "drag-cell" || word == "pinch") {
            command.kind = ScriptCommand::Kind::CellGesture;
            command.text = word;
            // drag-cell takes the start and the target cell, pinch a centre cell and a factor,
            // tap-cell a single cell.
            const int count = word == "drag-cell" ? 4 : word == "pinch" ? 3 : 2;
            for (int i = 0; i < count; ++i) {
                if (!ReadNumber(in, command.values[i])) return fail(word + " needs " + std::to_string(count) + " numbers"), result;
                // The third pinch number is a ratio, so it may have a fraction and is checked
                // against its own range. The other numbers are cells and must be whole, because
                // StartGesture casts them to int.
                const bool factor = word == "pinch" && i == 2;
                if (!factor && (command.values[i] != std::floor(command.values[i]) || std::fabs(command.values[i]) > 1e6)) {
                    return fail(word + " takes whole cell coordinates"), result;
                }
                if (factor && !(command.values[i] > 0.05 && command.values[i] < 20.0)) {
                    return fail("pinch factor lies between 0.05 and 20"), result;
                }
            }
        } else if (word == "spawn" || word == "drop") {
            const bool spawn = word == "spawn";
            command.kind = spawn ? ScriptCommand::Kind::Spawn : ScriptCommand::Kind::Drop;
            if (spawn && !(in >> command.text)) return fail("spawn needs a design id"), result;
            // Spawn fills the first two cells after its design id; drop fills four, the source
            // cell and then the target cell.
            for (int i = 0; i < (spawn ? 2 : 4); ++i) {
                double value = 0;
                if (!ReadNumber(in, value) || value != std::floor(value) || std::abs(value) > 100000) {
                    return fail(word + (spawn ? " takes DESIGN X Y" : " takes X1 Y1 X2 Y2") + " (whole numbers)"), result;
                }
                command.cells[i] = static_cast<int>(value);
            }
        } else if (word == "item") {
            command.kind = ScriptCommand::Kind::Item;
            static const char* kVerbs[] = {"press", "special", "collect", "skip", "free-skip", "stop"};
            if (!(in >> command.text) || std::find(std::begin(kVerbs), std::end(kVerbs), command.text) == std::end(kVerbs)) {
                return fail("item takes press, special, collect, skip, free-skip or stop, then X Y"), result;
            }
            for (int i = 0; i < 2; ++i) {
                double value = 0;
                if (!ReadNumber(in, value) || value != std::floor(value) || std::abs(value) > 100000) {
                    return fail("item " + command.text + " takes X Y (whole numbers)"), result;
                }
                command.cells[i] = static_cast<int>(value);
            }
        } else if (word == "buy-location") {
            command.kind = ScriptCommand::Kind::BuyLocation;
            if (!(in >> command.text)) return fail("buy-location needs a location id"), result;
        } else if (word == "buy") {
            command.kind = ScriptCommand::Kind::BuyPack;
            if (!(in >> command.text)) return fail("buy needs a pack id"), result;
        } else if (word == "market-reset") {
            command.kind = ScriptCommand::Kind::MarketReset;
            if (!(in >> command.text) || (command.text != "free" && command.text != "paid"))
                return fail("market-reset takes free or paid"), result;
            // The runner acts on the flag; the word itself is kept for its error message.
            command.flag = command.text == "paid";
        } else if (word == "shop-tab" || word == "shop-click" || word == "shop-info") {
            command.kind = word == "shop-tab" ? ScriptCommand::Kind::ShopTab : ScriptCommand::Kind::ShopClick;
            // shop-click and shop-info share one kind, and this flag tells the runner which of the
            // two callbacks to use.
            command.flag = word == "shop-info";
            if (!(in >> command.text)) return fail(word + (word == "shop-tab" ? " needs a tab" : " needs a pack id")), result;
        } else if (word == "console") {
            command.kind = ScriptCommand::Kind::Console;
            // An action name may contain spaces, so the rest of the line is taken as it stands,
            // after the leading blanks are skipped. "console Add coins" gives "Add coins"; reading
            // with >> would stop after "Add". Trailing blanks stay part of the name.
            std::getline(in >> std::ws, command.text);
            if (command.text.empty()) return fail("console needs an action name"), result;
        } else if (word == "consent") {
            command.kind = ScriptCommand::Kind::Consent;
            if (!(in >> command.text) || (command.text != "agree" && command.text != "necessary")) {
                return fail("consent takes agree or necessary"), result;
            }
        } else if (word == "fault") {
            command.kind = ScriptCommand::Kind::Fault;
            if (!(in >> command.text)) return fail("fault needs a kind"), result;
            static const char* kinds[] = {"timeout", "throttle", "fatal", "expired-session", "expired-version", "lost-reply", "clock"};
            if (std::find(std::begin(kinds), std::end(kinds), command.text) == std::end(kinds)) {
                return fail("unknown fault '" + command.text + "'"), result;
            }
            in >> command.argument;
            // Only "clock" has its argument checked here. For the other kinds it is optional, may
            // be empty, and goes to the callback as written.
            if (command.text == "clock") {
                // fault clock SECONDS: how far the backend's clock jumps ahead.
                char* end = nullptr;
                const double seconds = std::strtod(command.argument.c_str(), &end);
                // The test for an empty argument is needed on its own: strtod stops at once on an
                // empty string, where *end is already the terminator. The number serves for
                // checking only; the callback gets the text.
                if (command.argument.empty() || end == nullptr || *end != '\0' || !std::isfinite(seconds) || seconds <= 0.0)
                    return fail("fault clock needs a positive number of seconds"), result;
            }
        } else {
            return fail("unknown command '" + word + "'"), result;
        }
        std::string rest;
        // A token left over makes the line an error, so a surplus or misspelt argument does not
        // pass unnoticed. clear() first resets the state that reading the last token or a missing
        // optional one leaves behind. When this fails after a click, the press already stored is
        // dropped with the rest.
        if (in.clear(), in >> rest) return fail("unexpected '" + rest + "'"), result;
        result.commands.push_back(command);
    }
    return result;
}

// Fills gesture_ with the steps of one gesture but sends nothing; the caller follows a true result
// with EmitGestureStep, so the first step goes out in the same frame. False means that a callback
// is missing or the target has no position now, and the queue then holds no steps. On success the
// points are in screen coordinates, in spite of the names `world` and `secondWorld`.
bool ScriptRunner::StartGesture(const ScriptCommand& command, Effects& effects) {
    if (!effects.cellToWorld || !effects.worldToScreen) return false;
    if (command.text == "tap-gull" || command.text == "tap-world" || command.text == "tap-firefly" ||
        command.text == "tap-balloon") {
        std::optional<engine::Vector2> at;
        // No script word produces "tap-world". Frame makes it up for a soft tutorial whose target
        // is a point in the world and not a cell.
        if (command.text == "tap-world") {
            at = engine::Vector2{static_cast<float>(command.values[0]), static_cast<float>(command.values[1])};
        } else if (command.text == "tap-gull") {
            // A callback that is not set counts as a target that is not there, so both cases give
            // the caller the same false.
            at = effects.gullWorld ? effects.gullWorld() : std::nullopt;
        } else if (command.text == "tap-balloon") {
            at = effects.balloonWorld ? effects.balloonWorld(command.argument) : std::nullopt;
        } else {
            at = effects.fireflyWorld ? effects.fireflyWorld(static_cast<int>(command.values[0])) : std::nullopt;
        }
        if (!at) return false;
        gesture_.clear();
        gestureNext_ = 0;
        // Two steps at one point, and so two frames: the press goes out first and the release on
        // the next frame. The point is converted while the queue is built, so this branch returns
        // before the conversion at the end.
        for (const auto action : {engine::PointerAction::Press, engine::PointerAction::Release}) {
            GestureStep s;
            s.action = action;
            s.world = effects.worldToScreen(*at);
            gesture_.push_back(s);
        }
        return true;
    }
    // The remaining gestures start from a cell in the first two values: the tapped cell, the start
    // of the drag or the centre of the pinch.
    const auto a = effects.cellToWorld(static_cast<int>(command.values[0]), static_cast<int>(command.values[1]));
    if (!a) return false;
    gesture_.clear();
    gestureNext_ = 0;
    auto step = [&](engine::PointerAction action, engine::Vector2 world) {
        GestureStep s;
        s.action = action;
        s.world = world;
        gesture_.push_back(s);
    };
    if (command.text == "tap-cell") {
        step(engine::PointerAction::Press, *a);
        step(engine::PointerAction::Release, *a);
    } else if (command.text == "drag-cell") {
        const auto b = effects.cellToWorld(static_cast<int>(command.values[2]), static_cast<int>(command.values[3]));
        // Both ends must be known before the press is queued, otherwise a finger could go down
        // without a release to follow.
        if (!b) return false;
        step(engine::PointerAction::Press, *a);
        constexpr int kMoves = 8;
        // Starting at 1 avoids a move onto the press point, and t reaches exactly 1 on the last
        // pass. A drag from x = 0 to x = 8 moves through 1, 2 and so on up to 8. With the press,
        // the 12 resting moves and the release, a drag takes 22 frames.
        for (int i = 1; i <= kMoves; ++i) {
            const float t = static_cast<float>(i) / kMoves;
            step(engine::PointerAction::Move, {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t});
        }
        // The finger rests on the target while the item glides under it.
        for (int i = 0; i < 12; ++i) step(engine::PointerAction::Move, *b);
        step(engine::PointerAction::Release, *b);
    } else {
        // Two fingers half a cell either side of the centre, spread to FACTOR times that.
        const float factor = static_cast<float>(command.values[2]);
        constexpr int kMoves = 10;
        // Pass 0 presses, passes 1 to 10 move and pass 11 releases, which makes 12 frames.
        // std::min holds the release at the spread of the last move, so the fingers lift without a
        // jump.
        for (int i = 0; i <= kMoves + 1; ++i) {
            // With a factor of 3 the spread is 0.5 at the press, 0.6 after the first move, 1.0
            // after the fifth and 1.5 at the end. The distance between the fingers thus grows from
            // 1 to 3; a factor below 1 brings them together.
            const float spread = 0.5f * (1.0f + (factor - 1.0f) * static_cast<float>(std::min(i, kMoves)) / kMoves);
            GestureStep s;
            s.action = i == 0 ? engine::PointerAction::Press
                       : i == kMoves + 1 ? engine::PointerAction::Release
                                         : engine::PointerAction::Move;
            s.world = {a->x - spread, a->y};
            s.second = true;
            s.secondAction = s.action;
            s.secondWorld = {a->x + spread, a->y};
            gesture_.push_back(s);
        }
    }
    // A finger moves over the screen: the points are fixed on screen when the gesture starts, so a
    // camera that pans under the finger does not move the finger.
    for (auto& s : gesture_) {
        s.world = effects.worldToScreen(s.world);
        s.secondWorld = effects.worldToScreen(s.secondWorld);
    }
    return true;
}

// Sends the next queued step as touch input. The queue must not be empty, since the index is not
// checked here; Frame calls this only with steps waiting or right after filling the queue.
void ScriptRunner::EmitGestureStep(Effects& effects) {
    const GestureStep& s = gesture_[gestureNext_++];
    engine::PointerEvent e;
    e.kind = engine::PointerKind::Touch;
    e.action = s.action;
    e.fingerId = s.finger;
    e.position = s.world;
    effects.input->pointers.push_back(e);
    if (s.second) {
        e.action = s.secondAction;
        // The second finger takes the next id and goes out in the same frame, so the two are seen
        // as separate touches moving together.
        e.fingerId = s.finger + 1;
        e.position = s.secondWorld;
        effects.input->pointers.push_back(e);
    }
    // An empty queue is what tells Frame that the gesture is over, so the script goes on in the
    // frame after the last step. Clearing comes last because `s` refers to an element of the
    // vector.
    if (gestureNext_ >= gesture_.size()) {
        gesture_.clear();
        gestureNext_ = 0;
    }
}

// Meant to run once per frame, with effects.input set, as it is used without a null check. The
// order matters: due key releases, then a running gesture, then the frame count and the timed
// wait, and only then new commands.
void ScriptRunner::Frame(double unscaledTime, Effects& effects) {
    // The releases belong to keys tapped in the previous call. They are sent before the early
    // returns below, so a gesture or a wait after the tap cannot hold the key down.
    for (auto key : pendingKeyUp_) effects.input->keys.push_back({key, false});
    pendingKeyUp_.clear();
    if (!gesture_.empty()) {
        EmitGestureStep(effects);
        return;
    }
    // "frames 3" stores 3 and ends its frame. The next two calls count down to 2 and 1 and return,
    // and the third reaches 0 and goes on. The first test keeps the counter from dropping below 0.
    if (framesLeft_ > 0 && --framesLeft_ > 0) return;
    // A negative resumeAt_ means that no wait is running. The small tolerance covers rounding in a
    // summed clock: ten steps of 0.1 add up to slightly less than 1.0 and still end a wait of one
    // second.
    if (resumeAt_ >= 0.0 && unscaledTime + 1e-9 < resumeAt_) return;
    resumeAt_ = -1.0;
    auto fail = [&](const ScriptCommand& command, const std::string& what) {
        const std::string message = "script line " + std::to_string(command.line) + ": " + what;
        if (effects.fail) effects.fail(4, message);
        // Moving next_ to the end stops the script for good, even when no fail callback is set.
        next_ = commands_.size();
    };
    // Commands that do not return run one after another within the same frame, so their input
    // events and effects share that frame.
    while (next_ < commands_.size()) {
        const ScriptCommand& command = commands_[next_];
        if (command.kind == ScriptCommand::Kind::WaitMap) {
            // Without the callback the count stays 0, so the command runs into its time limit
            // instead of passing.
            const int reached = effects.mapReachedCount ? effects.mapReachedCount() : 0;
            if (reached >= command.count) {
                waitMapUntil_ = -1.0;
                ++next_;
                continue;
            }
            // next_ has not moved yet, so this command is tried again on each frame. The deadline
            // is set on the first failed try only, as setting it again would push it ahead
            // forever.
            if (waitMapUntil_ < 0.0) waitMapUntil_ = unscaledTime + kWaitMapSeconds;
            if (unscaledTime >= waitMapUntil_) {
                waitMapUntil_ = -1.0;
                fail(command, "the map was not reached within a simulated minute");
            }
            return;
        }
        if (command.kind == ScriptCommand::Kind::Consent) {
            // The callback both tries to answer the window and reports whether that worked, so it
            // is called again each frame until it returns true. The deadline is shared with
            // wait-map; that is why each way out sets it back to -1, and the next wait starts its
            // own.
            if (effects.consent && effects.consent(command.text)) {
                waitMapUntil_ = -1.0;
                ++next_;
                continue;
            }
            if (waitMapUntil_ < 0.0) waitMapUntil_ = unscaledTime + kWaitMapSeconds;
            if (unscaledTime >= waitMapUntil_) {
                waitMapUntil_ = -1.0;
                fail(command, "the consent window was not shown within a simulated minute");
            }
            return;
        }
        // Advancing before the switch keeps a command that returns early from running again on the
        // next frame. A failure inside the switch still wins, because it moves next_ to the end.
        ++next_;
        switch (command.kind) {
            case ScriptCommand::Kind::Wait:
                // "wait 0" does not end the frame; the next command follows at once.
                if (command.seconds > 0) {
                    resumeAt_ = unscaledTime + command.seconds;
                    return;
                }
                break;
            case ScriptCommand::Kind::Frames:
                framesLeft_ = command.count;
                return;
            case ScriptCommand::Kind::Pointer: effects.input->pointers.push_back(command.pointer); break;
            case ScriptCommand::Kind::Key: effects.input->keys.push_back(command.key); break;
            case ScriptCommand::Kind::KeyTap:
                effects.input->keys.push_back({command.key.key, true});
                // The release is kept for the next call, so the app sees the key held for one
                // frame.
                pendingKeyUp_.push_back(command.key.key);
                break;
            case ScriptCommand::Kind::Focus:
                // Focus, pause, quit and reward are passed over when their callback is not set.
                // Most commands below treat a missing callback as a failure and end the script.
                if (effects.setFocus) effects.setFocus(command.flag);
                break;
            case ScriptCommand::Kind::Pause:
                if (effects.setPaused) effects.setPaused(command.flag);
                break;
            case ScriptCommand::Kind::Quit:
                if (effects.quit) effects.quit(command.count);
                return;
            // Both kinds were handled before the switch and do not get here.
            case ScriptCommand::Kind::WaitMap:
            case ScriptCommand::Kind::Consent: break;
            case ScriptCommand::Kind::Reward:
                if (effects.reward) effects.reward(command.text);
                break;
            case ScriptCommand::Kind::Fault:
                // A missing callback and one that returns false give the same message. The
                // commands below that use this pattern treat both as "could not be done" and stop
                // the script.
                if (!effects.fault || !effects.fault(command.text, command.argument)) {
                    return fail(command, "faults need the embedded backend");
                }
                break;
            case ScriptCommand::Kind::Window:
                if (command.text == "open-modal") {
                    if (!effects.modalWindow || !effects.modalWindow(command.argument)) {
                        return fail(command, "no modal window named '" + command.argument + "'");
                    }
                    break;
                }
                if (!effects.window || !effects.window(command.text)) {
                    return fail(command, "no window named '" + command.text + "'");
                }
                break;
            case ScriptCommand::Kind::Ad:
                if (command.text == "reward") {
                    if (!effects.adReward || !effects.adReward(command.arguments[0], command.arguments[1])) {
                        return fail(command, "no rewarded ad can be offered on '" + command.arguments[1] + "' now");
                    }
                } else if (!effects.ad || !effects.ad(command.text)) {
                    return fail(command, "no ads SDK to decide the next ad");
                }
                break;
            case ScriptCommand::Kind::Discovery:
                if (!effects.discovery || !effects.discovery(command.text, command.argument)) {
                    return fail(command, "discovery " + command.text + " " + command.argument + ": not in the open discoveries window");
                }
                break;
            case ScriptCommand::Kind::Midas:
                if (!effects.midas || !effects.midas(command.text, command.cells[0], command.cells[1])) {
                    return fail(command, "midas " + command.text + " cannot be carried out now");
                }
                break;
            case ScriptCommand::Kind::FireflyReward:
                if (!effects.fireflyReward || !effects.fireflyReward(command.count)) {
                    return fail(command, "the firefly reward window is not shown (or has no such card)");
                }
                break;
            case ScriptCommand::Kind::Offer:
                if (!effects.offer || !effects.offer(command.text, command.arguments)) {
                    return fail(command, "the offer command '" + command.text + "' could not be carried out");
                }
                break;
            case ScriptCommand::Kind::ExtraWorker:
                if (!effects.extraWorker || !effects.extraWorker(command.text)) {
                    return fail(command, "extra-worker " + command.text + " cannot be carried out now");
                }
                break;
            case ScriptCommand::Kind::Goal:
                if (!effects.goal || !effects.goal(command.text, command.arguments)) {
                    return fail(command, "the goal command '" + command.text + "' could not be carried out");
                }
                break;
            case ScriptCommand::Kind::Tutorial: {
                if (command.text == "continue") {
                    if (!effects.tutorialContinue || !effects.tutorialContinue()) {
                        return fail(command, "no tutorial continue button is shown");
                    }
                    break;
                }
                if (command.text == "soft") {
                    const auto follow = effects.softTutorialFollow ? effects.softTutorialFollow(command.argument) : std::nullopt;
                    if (!follow) return fail(command, "soft tutorial '" + command.argument + "' shows nothing to follow");
                    // The callback reports that the click is already done, so no gesture is needed
                    // and the script goes on in this frame.
                    if (follow->first == "clicked") break;
                    // A copy is changed into a gesture, so the stored command stays as parsed. The
                    // target decides its form: "cell" becomes a tap on a cell, anything else a tap
                    // on a world point.
                    ScriptCommand gesture = command;
                    gesture.kind = ScriptCommand::Kind::CellGesture;
                    gesture.text = follow->first == "cell" ? "tap-cell" : "tap-world";
                    gesture.values[0] = follow->second.x;
                    gesture.values[1] = follow->second.y;
                    if (!StartGesture(gesture, effects)) return fail(command, "the soft tutorial's target is not on the map");
                    EmitGestureStep(effects);
                    return;
                }
                const auto hand = effects.tutorialHand ? effects.tutorialHand() : std::nullopt;
                if (!hand) return fail(command, "no tutorial pointer hand is shown");
                ScriptCommand gesture = command;
                gesture.kind = ScriptCommand::Kind::CellGesture;
                // The hand gives a start and an end cell. (3, 4, 3, 4) is a tap on cell (3, 4),
                // while (3, 4, 5, 4) is a drag from there to (5, 4).
                const bool tap = (*hand)[0] == (*hand)[2] && (*hand)[1] == (*hand)[3];
                gesture.text = tap ? "tap-cell" : "drag-cell";
                for (int i = 0; i < 4; ++i) gesture.values[i] = (*hand)[static_cast<std::size_t>(i)];
                if (!StartGesture(gesture, effects)) return fail(command, "the hand's cells are not on the map");
                EmitGestureStep(effects);
                return;
            }
            case ScriptCommand::Kind::Item:
                if (!effects.item || !effects.item(command.text, command.cells[0], command.cells[1])) {
                    return fail(command, "item " + command.text + " could not be carried out on cell (" +
                                             std::to_string(command.cells[0]) + ", " + std::to_string(command.cells[1]) + ")");
                }
                break;
            case ScriptCommand::Kind::CellGesture:
                // The arrow's position comes as a screen point, so the steps are built here;
                // StartGesture would convert it from world to screen a second time. When there is
                // no point, the callback's own text says why.
                if (command.text == "tap-arrow") {
                    const auto tap = effects.arrowTap ? effects.arrowTap() : Effects::ArrowTap{std::nullopt, "no map"};
                    if (!tap.screen) return fail(command, "tap-arrow: " + tap.error);
                    gesture_.clear();
                    gestureNext_ = 0;
                    for (const auto action : {engine::PointerAction::Press, engine::PointerAction::Release}) {
                        GestureStep s;
                        s.action = action;
                        s.world = *tap.screen;
                        gesture_.push_back(s);
                    }
                    EmitGestureStep(effects);
                    return;
                }
                // The first step goes out in this frame, and the early return keeps later commands
                // back until the gesture has finished.
                if (!StartGesture(command, effects)) {
                    return fail(command, command.text + ": no map cell there (is the map active?)");
                }
                EmitGestureStep(effects);
                return;
            case ScriptCommand::Kind::UiTap: {
                if (!effects.uiTapPoint) return fail(command, "tap-ui needs the view trees");
                auto point = effects.uiTapPoint(command.text);
                // The lookup returns either a screen point or a text with the reason it found
                // none. Testing for the text first makes the later std::get of the point valid.
                if (const auto* why = std::get_if<std::string>(&point)) return fail(command, "tap-ui " + command.text + ": " + *why);
                // Press, then release the next frame, at the same screen point.
                gesture_.clear();
                gestureNext_ = 0;
                for (const auto action : {engine::PointerAction::Press, engine::PointerAction::Release}) {
                    GestureStep s;
                    s.action = action;
                    s.world = std::get<engine::Vector2>(point);
                    gesture_.push_back(s);
                }
                EmitGestureStep(effects);
                return;
            }
            case ScriptCommand::Kind::Console:
                if (!effects.console || !effects.console(command.text)) {
                    return fail(command, "no console action '" + command.text + "'");
                }
                break;
            case ScriptCommand::Kind::Spawn:
                if (!effects.spawn || !effects.spawn(command.text, command.cells[0], command.cells[1])) {
                    return fail(command, "the field cannot take a spawn now");
                }
                break;
            case ScriptCommand::Kind::Drop:
                if (!effects.drop || !effects.drop(command.cells[0], command.cells[1], command.cells[2], command.cells[3])) {
                    return fail(command, "no item to drag on cell (" + std::to_string(command.cells[0]) + ", " +
                                             std::to_string(command.cells[1]) + ")");
                }
                break;
            case ScriptCommand::Kind::BuyLocation:
                if (!effects.buyLocation || !effects.buyLocation(command.text)) {
                    return fail(command, "location " + command.text + " could not be bought");
                }
                break;
            case ScriptCommand::Kind::BuyPack:
                if (!effects.buy || !effects.buy(command.text)) {
                    return fail(command, "pack " + command.text + " could not be bought");
                }
                break;
            case ScriptCommand::Kind::ShopTab:
                if (!effects.shopTab || !effects.shopTab(command.text)) {
                    return fail(command, "the shop could not show the tab " + command.text);
                }
                break;
            case ScriptCommand::Kind::ShopClick:
                // The flag is set for shop-info, which presses the info button of a pack instead
                // of the pack itself.
                if (command.flag) {
                    if (!effects.shopInfo || !effects.shopInfo(command.text))
                        return fail(command, "the shop shows no info button on pack " + command.text);
                } else if (!effects.shopClick || !effects.shopClick(command.text)) {
                    return fail(command, "the shop shows no pack " + command.text);
                }
                break;
            case ScriptCommand::Kind::MarketReset:
                if (!effects.marketReset || !effects.marketReset(command.flag)) {
                    return fail(command, "the market could not be reset (" + command.text + ")");
                }
                break;
            case ScriptCommand::Kind::Screenshot:
                if (!effects.screenshot || !effects.screenshot(command.text)) {
                    return fail(command, "the screenshot " + command.text + " could not be written");
                }
                break;
        }
    }
}

}  // namespace App::Headless
