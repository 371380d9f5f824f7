// The player's goals: character quests (with the stored story-quest document), daily tasks with
// their day-reward track, discoveries and fireflies.

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>

#include "server/Functions.hpp"
#include "server/GoalsDesign.hpp"
#include "server/Log.hpp"
#include "server/Purchases.hpp"
#include "server/Types.hpp"

namespace server {
namespace {

using nlohmann::json;

// Names under which the player's documents are stored; with another name, state that is already
// saved would not be found.
constexpr const char* kCharacterQuests = "characterQuests";
constexpr const char* kDailyTasks = "dailyTasks";
// Counted in bytes by std::string::size, so an id with non-ASCII text reaches the limit with fewer
// than 64 characters.
constexpr std::size_t kMaxIdLength = 64;
constexpr std::size_t kMaxBatch = 1000;
// Bounds unlocked and collected discoveries together, per player, where kMaxBatch bounds a single
// request.
constexpr std::size_t kMaxDiscoveries = 20'000;
constexpr std::int64_t kDayMillis = 86'400'000;

json InvalidArgument(std::string_view message) { return ErrorAnswer(400, "InvalidArgument", message); }

// Lets the handlers work without a loaded design: they see empty lists instead of a null pointer.
// The empty design is static, so the returned reference stays valid.
const GoalsDesign& Goals(const DesignData& design) {
    static const GoalsDesign empty;
    return design.goals ? *design.goals : empty;
}

// A text argument of 1..kMaxIdLength characters; none otherwise.
std::optional<std::string> IdArgument(const json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    std::string value = it->get<std::string>();
    if (value.empty() || value.size() > kMaxIdLength) return std::nullopt;
    return value;
}

// The texts of a stored list, in order; anything else is dropped.
std::vector<std::string> TextList(const json& object, const char* member) {
    std::vector<std::string> out;
    if (!object.is_object()) return out;
    auto it = object.find(member);
    if (it == object.end() || !it->is_array()) return out;
    for (const auto& entry : *it) {
        if (entry.is_string()) out.push_back(entry.get<std::string>());
    }
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A stored value of the wrong kind, such as a text or 2.5, is treated like a missing one, so a
// damaged document does not throw.
std::int64_t IntOr(const json& object, const char* name, std::int64_t fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return fallback;
    return it->get<std::int64_t>();
}

bool BoolOr(const json& object, const char* name, bool fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(name);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The offset tells how many minutes after UTC midnight the game day starts: with 120, a time of
// 01:59 UTC still belongs to the previous day.
std::int64_t DayNumber(TimePoint now, int offsetMinutes) {
    const std::int64_t shifted = ToMillis(now) - static_cast<std::int64_t>(offsetMinutes) * 60'000;
    // Integer division rounds toward zero, so negative times are rounded down by hand: -1 ms gives
    // -((1 + 86399999) / 86400000) = -1, not 0.
    return shifted >= 0 ? shifted / kDayMillis : -((-shifted + kDayMillis - 1) / kDayMillis);
}

// ---- Character quests ----------------------------------------------------------------------

// The four members of the stored "storyQuests" document, each of its own kind.
json StoryQuests(PlayerDocuments& documents) {
    const json& stored = documents.Get("storyQuests");
    json out = json::object();
    // All three lists are present in the answer even when the stored document is missing, in which
    // case they are empty.
    for (const char* list : {"unlockedQuests", "activeQuests", "completedQuests"}) out[list] = TextList(stored, list);
    json progress = json::object();
    if (stored.is_object()) {
        if (auto it = stored.find("questConditionsProgress"); it != stored.end() && it->is_object()) {
            for (const auto& [key, value] : it->items()) {
                // Progress entries that are not whole numbers are left out one by one; the rest of
                // the object survives.
                if (value.is_number_integer()) progress[key] = value;
            }
        }
    }
    out["questConditionsProgress"] = std::move(progress);
    return out;
}

// Returned as a set for the lookups in AddEligibleQuests; order and duplicates of the stored list
// do not matter there.
std::set<std::string> CompletedStoryQuests(PlayerDocuments& documents) {
    const auto list = TextList(documents.Get("storyQuests"), "completedQuests");
    return {list.begin(), list.end()};
}

// Keeps the index on an existing stage: in a chain of 4 stages, -2 becomes 0 and 9 becomes 3. An
// unknown chain gives 0. The clamp is done in 64 bits, so the cast to int cannot cut off a large
// input.
int ClampIndex(const GoalsDesign& goals, const std::string& chainId, std::int64_t index) {
    const auto chain = goals.FindChain(chainId);
    if (!chain || goals.chains[*chain].stages.empty()) return 0;
    const auto last = static_cast<std::int64_t>(goals.chains[*chain].stages.size()) - 1;
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, last));
}

// A player starts at stage 0 of the first chain. Without chains the id stays empty, and
// AddEligibleQuests then adds nothing.
CharacterQuestState NewCharacterState(const GoalsDesign& goals) {
    CharacterQuestState state;
    if (!goals.chains.empty()) state.characterId = goals.chains.front().id;
    return state;
}

// These member names are both the stored format, read back by ReadCharacterState, and the answer
// to the client, so renaming one affects both.
json ToJson(const CharacterQuestState& state) {
    return {{"completedQuests", state.completedQuests},
            {"activeQuests", state.activeQuests},
            {"characterId", state.characterId},
            {"characterSequenceIndex", state.characterSequenceIndex}};
}

// The stored state, repaired where it does not fit the design (logged).
CharacterQuestState ReadCharacterState(FunctionContext& ctx) {
    const GoalsDesign& goals = Goals(ctx.design);
    const json& stored = ctx.documents.Get(kCharacterQuests);
    if (!stored.is_object()) {
        // Null is the normal case of a player without state and passes silently; any other kind of
        // value means the document is damaged and is logged.
        if (!stored.is_null()) log::Error("{}: player {} has an unreadable character-quest state; it starts again", ctx.name, ctx.playerId);
        return NewCharacterState(goals);
    }
    CharacterQuestState state;
    state.completedQuests = TextList(stored, "completedQuests");
    for (const auto& id : TextList(stored, "activeQuests")) {
        // Restores two rules the other handlers count on: a quest is never both active and
        // completed, and it is active at most once. CompleteCharacterQuest removes just one entry,
        // so a duplicate would stay active.
        if (!Contains(state.completedQuests, id) && !Contains(state.activeQuests, id)) state.activeQuests.push_back(id);
    }
    if (auto it = stored.find("characterId"); it != stored.end() && it->is_string()) state.characterId = it->get<std::string>();
    // A chain may have left the design since the state was saved. The player then restarts on the
    // first chain with the quest lists kept. If the design has no chains at all, the stored id is
    // left as it is.
    if (!goals.chains.empty() && !goals.FindChain(state.characterId)) {
        log::Error("{}: player {} is on unknown character chain \"{}\"; moved to \"{}\"", ctx.name, ctx.playerId,
                   state.characterId, goals.chains.front().id);
        state.characterId = goals.chains.front().id;
        state.characterSequenceIndex = 0;
    } else {
        // The chain may have become shorter since the state was saved, so the stored index is
        // fitted to its present length.
        state.characterSequenceIndex = ClampIndex(goals, state.characterId, IntOr(stored, "characterSequenceIndex", 0));
    }
    return state;
}

// Adds the quests that became eligible, stores the state and answers it.
json StoreCharacterState(FunctionContext& ctx, CharacterQuestState& state) {
    // Runs on each store, so a quest opened by the change just made, or by a story quest completed
    // in the meantime, is already in the same answer.
    AddEligibleQuests(Goals(ctx.design), state, CompletedStoryQuests(ctx.documents));
    json document = ToJson(state);
    ctx.documents.Set(kCharacterQuests, document);
    return document;
}

// A read that also writes: the repaired state and newly eligible quests are saved before they are
// answered.
json GetQuests(FunctionContext& ctx) {
    CharacterQuestState state = ReadCharacterState(ctx);
    json characterQuests = StoreCharacterState(ctx, state);
    return {{"questModel", {{"characterQuests", std::move(characterQuests)}, {"storyQuests", StoryQuests(ctx.documents)}}}};
}

json UpdateCharacter(FunctionContext& ctx) {
    const auto index = IntArgument(ctx.args, "characterSequenceIndex");
    if (!index) return InvalidArgument("\"characterSequenceIndex\" must be an integer");
    CharacterQuestState state = ReadCharacterState(ctx);
    // The index only moves up within a chain. At stage 2 of a chain with 4 stages, a reported 1
    // leaves 2, and a reported 9 ends at 3, the last stage.
    state.characterSequenceIndex =
        ClampIndex(Goals(ctx.design), state.characterId, std::max<std::int64_t>(state.characterSequenceIndex, *index));
    return {{"characterQuests", StoreCharacterState(ctx, state)}};
}

// Moves the player to the next chain in design order. The argument names the chain being left, not
// the one to be opened.
json UnlockCharacter(FunctionContext& ctx) {
    const auto characterId = IdArgument(ctx.args, "characterId");
    if (!characterId) return InvalidArgument("\"characterId\" must be a chain id");
    const GoalsDesign& goals = Goals(ctx.design);
    CharacterQuestState state = ReadCharacterState(ctx);
    const auto chain = goals.FindChain(state.characterId);
    // Requiring the active chain makes a repeated request harmless: after the first one the player
    // is on the next chain, so the old id no longer matches and no second chain is skipped. An
    // empty design ends here as well.
    if (!chain || *characterId != state.characterId) {
        return ErrorAnswer(409, "WrongCharacter", fmt::format("the active character is \"{}\"", state.characterId));
    }
    if (*chain + 1 < goals.chains.size()) {
        state.characterId = goals.chains[*chain + 1].id;
        // Stages are counted per chain, so the old index means nothing in the new one. Quests of
        // the chain left behind stay reachable, because earlier chains count as reached in full.
        state.characterSequenceIndex = 0;
        log::Info("unlockCharacter: player {} moved on to character \"{}\"", ctx.playerId, state.characterId);
    } else {
        log::Info("unlockCharacter: player {} is on the last character \"{}\"; it stays", ctx.playerId, state.characterId);
    }
    // On the last chain the state is stored and answered all the same, so the client gets a normal
    // answer and not an error.
    return {{"characterQuests", StoreCharacterState(ctx, state)}};
}

json CompleteCharacterQuest(FunctionContext& ctx) {
    const auto characterId = IdArgument(ctx.args, "characterId");
    if (!characterId) return InvalidArgument("\"characterId\" must be a chain id");
    const auto questId = IdArgument(ctx.args, "questId");
    if (!questId) return InvalidArgument("\"questId\" must be a quest id");
    const GoalsDesign& goals = Goals(ctx.design);
    CharacterQuestState state = ReadCharacterState(ctx);
    // A second request for the same quest ends here, since the first one took it off the active
    // list.
    if (!Contains(state.activeQuests, *questId)) return ErrorAnswer(409, "QuestNotActive", "the quest is not active");
    const CharacterQuestDesign* quest = goals.FindQuest(*questId);
    // An active id can outlive its quest when the design changes; without this check the chain
    // lookup below would use a null pointer.
    if (!quest) return ErrorAnswer(404, "NotFound", "the quest is not configured");
    // The chain index was set by the loader from this same design, so it is within range. The
    // comparison is with the chain's id, not with the character item of the quest.
    if (goals.chains[quest->chain].id != *characterId) {
        return InvalidArgument(fmt::format("the quest belongs to character \"{}\"", goals.chains[quest->chain].id));
    }
    // find cannot return end here, as the quest was just seen in the list. Moving it to the
    // completed list frees its character item, so the next quest for that item can become active
    // in the store below.
    state.activeQuests.erase(std::find(state.activeQuests.begin(), state.activeQuests.end(), *questId));
    state.completedQuests.push_back(*questId);
    return {{"characterQuests", StoreCharacterState(ctx, state)}};
}

// ---- Daily tasks ---------------------------------------------------------------------------

json FreshTrack(const GoalsDesign& goals) {
    json track = json::array();
    for (const auto& id : goals.dailyTrack) track.push_back({{"id", id}, {"completed", false}, {"collected", false}});
    return track;
}

// The required value of a task, or none for an id the design no longer has.
std::optional<std::int64_t> RequiredValue(const GoalsDesign& goals, const std::string& id) {
    const DailyTaskDesign* task = goals.FindTask(id);
    return task ? std::optional(task->requiredValue) : std::nullopt;
}

// Expects a task in the shape built by DailyState, with "id" as text and "progress" as integer. A
// task that the design no longer has is never done.
bool TaskDone(const GoalsDesign& goals, const json& task) {
    const auto required = RequiredValue(goals, task["id"].get<std::string>());
    return required && task["progress"].get<std::int64_t>() >= *required;
}

// The stored daily state in its answer shape, renewed when the day is over (or it never began).
json DailyState(FunctionContext& ctx) {
    const GoalsDesign& goals = Goals(ctx.design);
    // The stored document is only read; the result is built anew from checked members, so the
    // handlers can use state["tasks"] and the others without testing their kinds again.
    const json& stored = ctx.documents.Get(kDailyTasks);
    json state = {{"nextReset", kUnsetDate}, {"tasks", json::array()}, {"currentDay", 0}, {"weeklyProgress", json::array()}};
    std::optional<TimePoint> nextReset;
    const bool existed = stored.is_object();
    if (existed) {
        if (auto it = stored.find("nextReset"); it != stored.end() && it->is_string()) {
            nextReset = ParseDate(it->get<std::string>());
            // A date that does not parse leaves the unset date in place and nextReset empty, which
            // leads to a renewal further down.
            if (nextReset) state["nextReset"] = *it;
        }
        if (auto it = stored.find("tasks"); it != stored.end() && it->is_array()) {
            for (const auto& task : *it) {
                // Entries without a text id are dropped, because lookups and TaskDone rely on it;
                // the other members get defaults.
                if (!task.is_object() || !task.contains("id") || !task["id"].is_string()) continue;
                state["tasks"].push_back({{"id", task["id"]},
                                          {"progress", std::max<std::int64_t>(0, IntOr(task, "progress", 0))},
                                          {"collected", BoolOr(task, "collected", false)}});
            }
        }
        if (auto it = stored.find("weeklyProgress"); it != stored.end() && it->is_array()) {
            for (const auto& day : *it) {
                if (!day.is_object() || !day.contains("id") || !day["id"].is_string()) continue;
                state["weeklyProgress"].push_back({{"id", day["id"]},
                                                   {"completed", BoolOr(day, "completed", false)},
                                                   {"collected", BoolOr(day, "collected", false)}});
            }
        }
        const auto days = static_cast<std::int64_t>(state["weeklyProgress"].size());
        // currentDay is kept on an existing day: with 7 days it lies in 0..6, and with an empty
        // track it is 0. The inner max is needed because clamp requires its upper bound to be no
        // less than the lower one.
        state["currentDay"] = std::clamp<std::int64_t>(IntOr(stored, "currentDay", 0), 0, std::max<std::int64_t>(0, days - 1));
    }

    // An empty task list forces a renewal only if the design has tasks to give. Without the second
    // condition, a design without tasks would renew on each call and run through the track.
    const bool noTasks = state["tasks"].empty() && !goals.dailyTasks.empty();
    // The game day of the last renewal: kept with the state, or the day before the stored reset.
    const int offset = ctx.options.dayStartUtcOffsetMinutes;
    std::optional<std::int64_t> renewedDay;
    if (existed) {
        if (auto it = stored.find("renewedDay"); it != stored.end() && it->is_number_integer()) {
            renewedDay = it->get<std::int64_t>();
        } else if (nextReset) {
            // The reset is the start of the day after the renewal, so a reset at the start of day
            // 101 means the renewal was on day 100.
            renewedDay = DayNumber(*nextReset, offset) - 1;
        }
    }
    // Must be kept when the reset is moved below. Say day 100 was renewed and the clock goes back
    // to day 99: the reset moves to the start of day 100, from which the fallback above would
    // derive 99, and day 100 would be renewed a second time.
    if (renewedDay) state["renewedDay"] = *renewedDay;
    const std::int64_t today = DayNumber(ctx.now, offset);
    if (existed && !noTasks && nextReset) {
        // A reset more than a day ahead cannot come from this clock as it runs now (it was set
        // back), and a day already renewed is not renewed again (it was set forth once more):
        // the reset moves to the next day start without a renewal, so moving the clock back and
        // forth gains nothing.
        const bool tooFarAhead = *nextReset > ctx.now + std::chrono::hours(24);
        // The other half of the same example: once the clock is on day 100 again, the moved reset
        // has passed, but today (100) is not after the renewed day (100), so the reset moves on to
        // the start of day 101 and tasks and track stay.
        const bool renewedAlready = ctx.now >= *nextReset && renewedDay && today <= *renewedDay;
        if (tooFarAhead || renewedAlready) {
            const std::string moved = FormatDate(NextDayStart(ctx.now, offset));
            log::Warning("{}: player {} had a daily reset at {} on day {} (renewed on day {}); it moves to {} without a renewal",
                         ctx.name, ctx.playerId, state["nextReset"].get<std::string>(), today, renewedDay.value_or(-1), moved);
            state["nextReset"] = moved;
            ctx.documents.Set(kDailyTasks, state);
            return state;
        }
        // The ordinary case within a day: nothing is stored here, and handlers that change the
        // state save it through DailyAnswer.
        if (ctx.now < *nextReset) return state;
    }

    // Renewal: the next day of the track, or a fresh track at its end (or when there is none).
    std::int64_t day = existed ? state["currentDay"].get<std::int64_t>() + 1 : 0;
    if (!existed || day >= static_cast<std::int64_t>(state["weeklyProgress"].size())) {
        state["weeklyProgress"] = FreshTrack(goals);
        day = 0;
    }
    state["currentDay"] = day;
    json tasks = json::array();
    // The draw depends on player and day, so it gives the same tasks if it is repeated on that day
    // with the same design. Progress and collected flags start over.
    for (const auto& id : ChooseDailyTasks(goals, ctx.playerId, DayNumber(ctx.now, ctx.options.dayStartUtcOffsetMinutes))) {
        tasks.push_back({{"id", id}, {"progress", 0}, {"collected", false}});
    }
    state["tasks"] = std::move(tasks);
    state["nextReset"] = FormatDate(NextDayStart(ctx.now, offset));
    // Recorded for the check against a second renewal on the same day.
    state["renewedDay"] = today;
    log::Info("{}: player {} starts daily-track day {} with {} task(s)", ctx.name, ctx.playerId, day, state["tasks"].size());
    ctx.documents.Set(kDailyTasks, state);
    return state;
}

// The state is stored before it is moved into the answer; the other way round, an emptied value
// would be saved.
json DailyAnswer(FunctionContext& ctx, json state) {
    ctx.documents.Set(kDailyTasks, state);
    return {{"dailyTasksModel", std::move(state)}};
}

json GetDailyTasks(FunctionContext& ctx) { return {{"dailyTasksModel", DailyState(ctx)}}; }

json SetBatchedDailyTasksProgress(FunctionContext& ctx) {
    auto updates = ctx.args.find("taskUpdates");
    if (updates == ctx.args.end() || !updates->is_array()) return InvalidArgument("\"taskUpdates\" must be a list");
    if (updates->size() > kMaxBatch) return InvalidArgument("\"taskUpdates\" is too long");
    // The whole batch is checked before the first change, so one malformed update refuses all of
    // them, and the loop below can read the members without further tests.
    for (const auto& update : *updates) {
        if (!update.is_object() || !IdArgument(update, "taskId") || !IntArgument(update, "progress")) {
            return InvalidArgument("each task update needs a \"taskId\" text and a \"progress\" integer");
        }
    }
    const GoalsDesign& goals = Goals(ctx.design);
    // Fetched before the updates are applied: if the day has just ended, they count toward the new
    // tasks, and ids that are not among those are skipped.
    json state = DailyState(ctx);
    for (const auto& update : *updates) {
        const std::string id = update["taskId"].get<std::string>();
        auto task = std::find_if(state["tasks"].begin(), state["tasks"].end(), [&](const json& t) { return t["id"] == id; });
        const auto required = RequiredValue(goals, id);
        // An unknown task does not fail the batch, since a client may still report yesterday's
        // tasks after a renewal.
        if (task == state["tasks"].end() || !required) {
            log::Debug("setBatchedDailyTasksProgress: player {} reported task \"{}\", which is not active", ctx.playerId, id);
            continue;
        }
        // Reports are totals, not increments, and progress never falls. With 5 required and 3
        // stored, a report of 9 gives 5, while a report of 2 leaves 3.
        const std::int64_t value = std::min(*IntArgument(update, "progress"), *required);
        (*task)["progress"] = std::max((*task)["progress"].get<std::int64_t>(), value);
    }
    json& tasks = state["tasks"];
    // all_of is true for an empty list, so without the first test a day without tasks would be
    // completed at once.
    const bool allDone = !tasks.empty() && std::all_of(tasks.begin(), tasks.end(), [&](const json& t) { return TaskDone(goals, t); });
    const auto day = static_cast<std::size_t>(state["currentDay"].get<std::int64_t>());
    // With an empty track, day is 0 and not below the size, so nothing is indexed. The completed
    // test keeps the log line to once per day, however often progress is reported.
    if (allDone && day < state["weeklyProgress"].size() && !state["weeklyProgress"][day]["completed"].get<bool>()) {
        state["weeklyProgress"][day]["completed"] = true;
        log::Info("setBatchedDailyTasksProgress: player {} completed daily-track day {}", ctx.playerId, day);
    }
    return DailyAnswer(ctx, std::move(state));
}

// Records that the reward was taken and answers the new state; no balance is changed in this
// handler.
json CollectDailyTaskReward(FunctionContext& ctx) {
    const auto id = IdArgument(ctx.args, "id");
    if (!id) return InvalidArgument("\"id\" must be a task id");
    // A renewal may happen in this call. A task from the day before is then no longer found, or,
    // if it was drawn again, is back at progress 0.
    json state = DailyState(ctx);
    auto task = std::find_if(state["tasks"].begin(), state["tasks"].end(), [&](const json& t) { return t["id"] == *id; });
    if (task == state["tasks"].end()) return ErrorAnswer(404, "NotFound", "the task is not one of today's");
    // Checked before the collected flag, so a task whose requirement has risen above its progress
    // is reported as not done even if it was collected.
    if (!TaskDone(Goals(ctx.design), *task)) return ErrorAnswer(409, "NotCompleted", "the task is not done");
    if ((*task)["collected"].get<bool>()) return ErrorAnswer(409, "AlreadyCollected", "the task's reward was collected");
    (*task)["collected"] = true;
    return DailyAnswer(ctx, std::move(state));
}

// Any completed day of the present track can be collected, not just the current one, so a missed
// reward can be fetched until a fresh track replaces it.
json CollectDailyReward(FunctionContext& ctx) {
    const auto index = IntArgument(ctx.args, "dayIndex");
    if (!index) return InvalidArgument("\"dayIndex\" must be an integer");
    json state = DailyState(ctx);
    json& track = state["weeklyProgress"];
    // The range is checked while the index is still signed; a negative value cast to size_t would
    // turn into a huge position.
    if (*index < 0 || *index >= static_cast<std::int64_t>(track.size())) return InvalidArgument("\"dayIndex\" is outside the track");
    json& day = track[static_cast<std::size_t>(*index)];
    if (!day["completed"].get<bool>()) return ErrorAnswer(409, "NotCompleted", "the day is not completed");
    if (day["collected"].get<bool>()) return ErrorAnswer(409, "AlreadyCollected", "the day's reward was collected");
    day["collected"] = true;
    return DailyAnswer(ctx, std::move(state));
}

// ---- Discoveries and fireflies -------------------------------------------------------------

// The "discoveries" argument: a list of design ids; none when malformed.
std::optional<std::vector<std::string>> DiscoveryIds(const json& args) {
    auto it = args.find("discoveries");
    if (it == args.end() || !it->is_array() || it->size() > kMaxBatch) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& entry : *it) {
        // One bad entry refuses the whole list, in contrast to TextList, which drops bad entries
        // from stored data.
        if (!entry.is_string()) return std::nullopt;
        std::string id = entry.get<std::string>();
        if (id.empty() || id.size() > kMaxIdLength) return std::nullopt;
        ids.push_back(std::move(id));
    }
    return ids;
}

// With "pay" true a collection also pays each newly collected design's gift, when the gift is
// wallet currency only, in the same write: {"paid": {design id: {code: amount}}}. A gift that pays
// anything else, and a design collected before, is not in "paid" (the game grants the first, the
// second was paid when it was collected). A repeat under the same request id gets the same answer.
json ChangeDiscoveries(FunctionContext& ctx, bool collect) {
    const auto ids = DiscoveryIds(ctx.args);
    if (!ids) return InvalidArgument(fmt::format("\"discoveries\" must be a list of at most {} design ids", kMaxBatch));
    const auto payArgument = ctx.args.find("pay");
    if (payArgument != ctx.args.end() && !payArgument->is_boolean()) return InvalidArgument("\"pay\" must be true or false");
    // For an unlock request "pay" must still be a boolean, but its value has no effect.
    const bool pay = collect && payArgument != ctx.args.end() && payArgument->get<bool>();
    std::vector<std::string> taken;
    const json& stored = ctx.documents.Get("discoveries");
    std::vector<std::string> unlocked = TextList(stored, "unlocked");
    std::vector<std::string> collected = TextList(stored, "collected");
    // The vectors keep the order in which ids were added, which is what gets stored; the sets
    // beside them only make the lookups fast and must change together with them.
    std::set<std::string> inUnlocked(unlocked.begin(), unlocked.end());
    std::set<std::string> inCollected(collected.begin(), collected.end());
    for (const auto& id : *ids) {
        // A collected id is final: unlocking it again would put it back into the unlocked list,
        // and collecting it again would pay twice. This also catches an id that appears twice in
        // one request.
        if (inCollected.count(id)) continue;
        if (!collect) {
            if (inUnlocked.insert(id).second) unlocked.push_back(id);
            continue;
        }
        // The client may collect before its unlock batch arrives: take the id either way.
        inUnlocked.erase(id);
        // Only ids collected for the first time enter "taken", the list the payment below is based
        // on.
        if (inCollected.insert(id).second) taken.push_back(id);
        collected.push_back(id);
    }
    if (collect) {
        // Keeps the two lists apart: an id that is collected is not also listed as unlocked.
        unlocked.erase(std::remove_if(unlocked.begin(), unlocked.end(), [&](const std::string& id) { return inCollected.count(id) > 0; }),
                       unlocked.end());
    }
    // The book holds design ids, of which there are far fewer than this; more is a runaway client.
    if (unlocked.size() + collected.size() > kMaxDiscoveries) {
        log::Warning("{}: player {} would hold more than {} discoveries; refused", ctx.name, ctx.playerId, kMaxDiscoveries);
        return ErrorAnswer(409, "InvalidState", "too many discoveries");
    }
    json answer = json::object();
    if (pay) {
        json paid = json::object();
        std::map<std::string, std::int64_t> total;
        // Amounts are listed per design for the answer but added up per code for the wallet: two
        // designs paying 50 and 20 of one code show up separately in "paid" and as 70 in the
        // total.
        for (const auto& id : taken) {
            const auto gift = ctx.design.discoveryRewards.find(id);
            // A design without an entry of its own gets the default reward.
            const std::string& rewardId = gift != ctx.design.discoveryRewards.end() ? gift->second : ctx.design.defaultDiscoveryReward;
            const auto amounts = ctx.design.walletRewards.find(rewardId);
            // Gifts missing from walletRewards are skipped here and stay out of "paid", but the
            // design still counts as collected.
            if (rewardId.empty() || amounts == ctx.design.walletRewards.end()) continue;
            paid[id] = amounts->second;
            for (const auto& [code, amount] : amounts->second) total[code] += amount;
        }
        // One call covers the whole batch and comes before the discoveries are stored, so on an
        // overflow the handler returns with the book unchanged. An empty total needs no wallet
        // change at all.
        if (!total.empty() && !AddToBalances(ctx, total)) return ErrorAnswer(400, "InvalidArgument", "the balance would overflow");
        answer["paid"] = std::move(paid);
    }
    ctx.documents.Set("discoveries", {{"unlocked", std::move(unlocked)}, {"collected", std::move(collected)}});
    return answer;
}

// Each call counts one firefly; the request has no amount to read. The count is per game day, as
// it starts over when the stored reset has passed.
json CollectFireflies(FunctionContext& ctx) {
    const json& stored = ctx.documents.Get("fireflies");
    std::optional<TimePoint> nextReset;
    if (stored.is_object()) {
        if (auto it = stored.find("nextReset"); it != stored.end() && it->is_string()) nextReset = ParseDate(it->get<std::string>());
    }
    std::int64_t collected = std::max<std::int64_t>(0, IntOr(stored, "collected", 0));
    // A missing or unreadable date counts as a passed one, so a first collection starts at 0 and
    // stores 1 with the next day start.
    if (!nextReset || ctx.now >= *nextReset) {
        nextReset = NextDayStart(ctx.now, ctx.options.dayStartUtcOffsetMinutes);
        collected = 0;
    }
    // The addition is done in 64 bits and then held at the largest 32-bit value, so the stored
    // count stays within a signed 32-bit integer.
    collected = std::min<std::int64_t>(collected + 1, std::numeric_limits<std::int32_t>::max());
    ctx.documents.Set("fireflies", {{"nextReset", FormatDate(*nextReset)}, {"collected", collected}});
    return json::object();
}

}  // namespace

// The names are the keys the handlers are registered under, so they have to match what callers
// send; some of them also appear as text in log lines above.
void RegisterGoalsFunctions(FunctionRegistry& registry) {
    registry.Add("getQuests", GetQuests);
    registry.Add("updateCharacter", UpdateCharacter);
    registry.Add("unlockCharacter", UnlockCharacter);
    registry.Add("completeCharacterQuest", CompleteCharacterQuest);
    registry.Add("getDailyTasks", GetDailyTasks);
    registry.Add("setBatchedDailyTasksProgress", SetBatchedDailyTasksProgress);
    registry.Add("collectDailyTaskReward", CollectDailyTaskReward);
    registry.Add("collectDailyReward", CollectDailyReward);
    // Unlocking and collecting share one function, so the rule that no id is in both lists is kept
    // in one place.
    registry.Add("unlockDiscoveries", [](FunctionContext& ctx) { return ChangeDiscoveries(ctx, false); });
    registry.Add("collectDiscoveries", [](FunctionContext& ctx) { return ChangeDiscoveries(ctx, true); });
    registry.Add("collectFireflies", CollectFireflies);
}

// Stores only the character quests. Daily tasks, discoveries and fireflies need no starting
// document, because their handlers treat a missing one as empty and create it on first use.
void CreateNewPlayerGoals(PlayerDocuments& documents, const DesignData& design, TimePoint) {
    const GoalsDesign& goals = Goals(design);
    CharacterQuestState state = NewCharacterState(goals);
    // A new player has completed no story quests, so only quests of the first stage without a
    // prerequisite can start here.
    AddEligibleQuests(goals, state, {});
    documents.Set(kCharacterQuests, ToJson(state));
}

}  // namespace server
