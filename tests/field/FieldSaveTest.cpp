/*
 * Checks that field changes reach the backend as differences and that nothing is lost when a
 * request fails. The first tests work on plain models: they compute a difference, apply it and
 * verify a field. The save service tests then run a real service and queue against a scripted
 * backend, moving items, stepping frames and reading back the requests sent. The last tests add a
 * manager that saves on focus loss and opens a loading window after a long absence. Time is driven
 * by hand throughout, so every frame and delay is exact.
 */
#include "app/infrastructure/MonoEvents.hpp"
#include "app/signals/AppSignals.hpp"
#include "field/GameStateManager.hpp"
#include "ui/windows/system/SystemWindowPresenters.hpp"
#include "backend/BackendClientTestSupport.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "field/FieldClientApi.hpp"
#include "field/FieldDifference.hpp"
#include "field/FieldSaveService.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using ClientApi::Models::FieldClientModel;
using nlohmann::json;
namespace FieldExtensions = Game::Map::FieldExtensions;
using engine::log::Level;

// Keys left out of the JSON leave their lists empty, which lets the cases below name only what
// they are about.
FieldClientModel Saved(json document) { return document.get<FieldClientModel>(); }

TEST(FieldDifferenceTest, AMoveAMergeAndAChangedChestGiveOnlyTheirEntriesInListOrder) {
    const FieldClientModel before = Saved(json::parse(R"({
      "field": {"left":0,"right":8,"bottom":0,"top":8,"cells":[
        {"x":0,"y":0,"r":"m1"},{"x":1,"y":0,"r":"m2"},{"x":2,"y":0,"r":"m3"},{"x":3,"y":4,"r":"mv"},{"x":6,"y":6,"r":"ch"}]},
      "items": {"collectables":[{"d":"A1","r":"m1"},{"d":"A1","r":"m2"},{"d":"A1","r":"m3"},{"d":"B1","r":"mv"}],
                "chests":[{"d":"CH","r":"ch","il":5,"gs":7}]}})"));
    const FieldClientModel after = Saved(json::parse(R"({
      "field": {"left":0,"right":8,"bottom":0,"top":8,"cells":[
        {"x":0,"y":0,"r":"new"},{"x":5,"y":4,"r":"mv"},{"x":6,"y":6,"r":"ch"}]},
      "items": {"collectables":[{"d":"B1","r":"mv"},{"d":"A2","r":"new"}],
                "chests":[{"d":"CH","r":"ch","il":3,"gs":7}]}})"));
    // A cell that gets another item appears only under set: (0, 0) goes from m1 to new without a
    // removal. The move of mv is a removal at (3, 4) and a set at (5, 4), and the chest, which
    // stayed in place, has no cell entry.
    const auto diff = FieldExtensions::CalculateDifference(before, after);
    const json text = json::parse(ClientApi::FieldClientApi::DifferenceText(diff));
    EXPECT_EQ(text["fieldDiff"]["cells"], json::parse(R"({
        "rem":[{"x":1,"y":0,"r":"m2"},{"x":2,"y":0,"r":"m3"},{"x":3,"y":4,"r":"mv"}],
        "set":[{"x":0,"y":0,"r":"new"},{"x":5,"y":4,"r":"mv"}]})"));
    // Items are compared by id and content, not position. So mv is absent although it moved, and
    // m1 is listed as removed although its cell was merely overwritten.
    EXPECT_EQ(text["itemDiff"]["collectables"], json::parse(R"({
        "rem":[{"d":"A1","r":"m1"},{"d":"A1","r":"m2"},{"d":"A1","r":"m3"}], "set":[{"d":"A2","r":"new"}]})"));
    // The chest's il went from 5 to 3. A changed item is sent as its whole entry, including the gs
    // that stayed the same.
    EXPECT_EQ(text["itemDiff"]["chests"]["set"], json::parse(R"([{"d":"CH","r":"ch","il":3,"gs":7}])"));
    // All ten item kinds are written even though only two of them changed.
    EXPECT_EQ(text["itemDiff"].size(), 10u);

    // Applied, it gives the new field (a replaced or appended cell may change the cells' order).
    FieldClientModel applied = before;
    FieldExtensions::ApplyDifference(applied, diff);
    auto byCell = [](const auto& a, const auto& b) { return std::tie(a.X, a.Y) < std::tie(b.X, b.Y); };
    // Only the cells are sorted, by x and then y. The items must match as they are: removing m1 to
    // m3 leaves mv, and new is appended after it, the order in which the second model lists them.
    std::sort(applied.Field.Cells.begin(), applied.Field.Cells.end(), byCell);
    EXPECT_EQ(json(applied), json(after));

    // A field compared with itself gives an empty difference, whose text still carries both lists
    // for each kind, so a reader need not handle missing keys.
    const auto none = FieldExtensions::CalculateDifference(after, after);
    EXPECT_TRUE(none.IsEmpty());
    const json empty = json::parse(ClientApi::FieldClientApi::DifferenceText(none));
    EXPECT_EQ(empty["fieldDiff"]["cells"], json::parse(R"({"rem":[],"set":[]})"));
    EXPECT_EQ(empty["itemDiff"]["houses"], json::parse(R"({"rem":[],"set":[]})"));
}

TEST(FieldDifferenceTest, ARemovalOfWhatIsNotThereIsLoggedAndTheRestApplied) {
    FieldClientModel field = Saved(json::parse(R"({"field":{"cells":[{"x":1,"y":1,"r":"a"}]},
        "items":{"collectables":[{"d":"A1","r":"a"}]}})"));
    ClientApi::Models::FieldClientModelDifference diff;
    diff.FieldDiff.Cells.Remove.push_back({9, 9, "zz"});
    diff.FieldDiff.Cells.Set.push_back({2, 2, "b"});
    diff.ItemDiff.Collectables.Remove.push_back({"A1", "zz"});
    diff.ItemDiff.Collectables.Set.push_back({"B1", "b"});
    engine::log::LogCapture capture;
    // The removals name a cell and an item that do not exist. Each is logged and passed over, and
    // the set entries still arrive, which leaves two cells and two items.
    FieldExtensions::ApplyDifference(field, diff);
    EXPECT_EQ(capture.Count(Level::Error, "Failed to remove:  x=9 y=9 r=zz"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "Failed to remove:  r=zz d=A1"), 1);
    EXPECT_EQ(field.Field.Cells.size(), 2u);
    EXPECT_EQ(field.ItemsModel.Collectables.size(), 2u);
}

TEST(FieldDifferenceTest, VerificationRefusesRepeatedIdsItemsWithoutCellsAndCellsWithoutItems) {
    // The last case has the cells (0, -1) and (-1, 0), which are distinct and must pass. A
    // duplicate check that folds x and y into one key has to keep negative values apart.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"field":{"cells":[{"x":0,"y":0,"r":"a"}]},"items":{"collectables":[{"d":"A1","r":"a"}]}})", true},
        {R"({"field":{"cells":[{"x":0,"y":0,"r":"a"}]},"items":{"collectables":[{"d":"A1","r":"a"}],"chests":[{"d":"C","r":"a"}]}})", false},
        {R"({"field":{"cells":[]},"items":{"collectables":[{"d":"A1","r":"a"}]}})", false},
        {R"({"field":{"cells":[{"x":0,"y":0,"r":"a"}]},"items":{}})", false},
        // two items on one cell: building the grid would drop one of them
        {R"({"field":{"cells":[{"x":0,"y":0,"r":"a"},{"x":0,"y":0,"r":"b"}]},
            "items":{"collectables":[{"d":"A1","r":"a"},{"d":"A1","r":"b"}]}})", false},
        {R"({"field":{"cells":[{"x":0,"y":-1,"r":"a"},{"x":-1,"y":0,"r":"b"}]},
            "items":{"collectables":[{"d":"A1","r":"a"},{"d":"A1","r":"b"}]}})", true},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(FieldExtensions::VerifyField(Saved(json::parse(text))), valid) << text;
}

class FieldSaveServiceTest : public backendtest::LoopFixture {
protected:
    FieldSaveServiceTest() : backend(loop_) {
        MakeQueue(backend);
        bus_.DeclareSignal<Signals::StartLoadingSignal>().OptionalSubscriber();
        bus_.DeclareSignal<Signals::LocalData::InitialLoadingFinishedSignal>().OptionalSubscriber();
        api = std::make_unique<ClientApi::FieldClientApi>(*queue_);
        // The service receives functions, not values: the field is converted when the service asks
        // for it, so a save sees the moves made so far, and the frame time is read from delta on
        // each call.
        save = std::make_unique<Game::Map::FieldSaveService>(
            *api, bus_, tutorials, [this] { return FieldExtensions::Convert(field.grid, field.data); },
            [this] { return delta; });
        save->Initialize();
        tutorials.CompleteHardTutorial(Models::Tutorials::HardTutorialType::Startup);
        field.Build({"AB..", "...."});
    }
    // The diffs sent so far, parsed.
    std::vector<json> Sent() {
        std::vector<json> out;
        // Other requests may share the backend, so they are filtered out by function name. The
        // difference travels as a string inside the parameters and needs a parse of its own.
        for (const auto& request : backend.sent)
            if (request.FunctionName == "updateFieldPartially")
                out.push_back(json::parse(request.FunctionParameter["fieldDiff"].get<std::string>()));
        return out;
    }
    void Move(int x1, int y1, int x2, int y2) {
        const auto model = field.At(x1, y1);
        field.writer.RemoveItemFromField(*model);
        // A failed ASSERT_TRUE returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(field.writer.SetItemOnField(x2, y2, *model));
    }
    // Late ticks the save over `seconds` of frames of 0.25 s.
    void Play(double seconds) {
        // Four frames make a second, and the added 0.5 rounds to the nearest frame instead of
        // cutting off: 3.5 seconds give 14 frames and 0.25 gives 1.
        for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5); ++i) {
            // Set before LateTick, because the service reads the frame time through the function
            // it was given.
            delta = 0.25f;
            Step(1, 0.25);
            save->LateTick();
        }
    }

    // Members are destroyed in reverse order, so the service goes first, while the api, tutorials,
    // field and delta it refers to still exist. Keep it declared after them.
    backendtest::ScriptedBackend backend;
    fieldtest::Field field;
    Models::TutorialDataModel tutorials;
    float delta = 0.0f;
    std::unique_ptr<ClientApi::FieldClientApi> api;
    std::unique_ptr<Game::Map::FieldSaveService> save;
};

TEST_F(FieldSaveServiceTest, EveryThreeSecondsOnlyTheUnacknowledgedChangesGoOutOneRequestAtATime) {
    engine::log::LogCapture capture;
    save->Save();  // before the field was loaded: nothing to compare with
    EXPECT_FALSE(save->IsSaveInProgress());
    EXPECT_EQ(capture.Count(Level::Error, "no field loaded"), 1);

    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    // Longer than the three-second interval, so a save did come due and was dropped because the
    // difference was empty.
    Play(3.5);
    EXPECT_TRUE(Sent().empty());  // nothing changed

    Move(0, 0, 3, 1);
    Play(3.0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0]["fieldDiff"]["cells"]["rem"].size(), 1u);
    EXPECT_EQ(Sent()[0]["fieldDiff"]["cells"]["set"].size(), 1u);
    EXPECT_TRUE(Sent()[0]["itemDiff"]["collectables"]["set"].empty());

    Move(1, 0, 2, 0);  // while the first is in flight
    save->Save();
    // A save asked for while a request is in flight is refused, not queued. The second move is
    // picked up by a later save, which compares the whole field again.
    EXPECT_EQ(capture.Count(Level::Info, "Save attempt prevented: save is still in progress"), 1);
    // An answer carrying an error is a failure: the copy stays, both moves go out next.
    backend.Succeed({{"error", {{"code", 500}, {"message", "refused"}}}});
    Step(2);
    EXPECT_FALSE(save->IsSaveInProgress());
    Play(3.0);
    ASSERT_EQ(Sent().size(), 2u);
    // The comparison still starts from the field as loaded, so the first move, (0, 0) to (3, 1),
    // is sent again together with the second, (1, 0) to (2, 0).
    EXPECT_EQ(Sent()[1]["fieldDiff"]["cells"]["set"].size(), 2u);
    backend.Succeed();
    Step(2);
    Play(3.0);
    EXPECT_EQ(Sent().size(), 2u);  // acknowledged: nothing left
}

TEST_F(FieldSaveServiceTest, ADroppedRequestEndsTheSaveAndTheForcedSave) {
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    Move(0, 0, 3, 1);
    engine::TaskScope scope;
    bool forcedDone = false;
    // The pointers are passed as parameters because a coroutine keeps copies of its parameters in
    // its own frame. Captures would live in the lambda object, which may be gone by the time the
    // coroutine resumes.
    auto forced = [](Game::Map::FieldSaveService* service, bool* done) -> engine::Task<void> {
        co_await service->SaveForcedAsync();
        *done = true;
    };
    scope.Spawn(forced(save.get(), &forcedDone));
    Step(3);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_FALSE(forcedDone);
    // Drops the request without an answer. The waiting save must still be woken, or it would stay
    // in progress forever and block every later one.
    queue_->Clear();
    Step(2);
    EXPECT_TRUE(forcedDone);
    EXPECT_FALSE(save->IsSaveInProgress());
    // The synced copy still has the first item at x = 0, where it stood before the move to (3, 1),
    // so the unsent change will show up in the next difference.
    EXPECT_EQ(save->LastSyncedFieldModel()->Field.Cells.front().X, 0);
}

TEST_F(FieldSaveServiceTest, AFieldThatWouldNotVerifyIsNotSentAndRetriedNextFrame) {
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    // A cell that names an item the registry does not hold.
    field.grid.GetCell(3, 0)->SetItemIds("ghost");
    engine::log::LogCapture capture;
    Play(3.0);
    Play(0.5);  // tried again on each of the next two frames
    EXPECT_TRUE(Sent().empty());
    // One error comes when the three seconds are up and one on each of the two frames after that.
    // A failed verification does not start a new three-second wait.
    EXPECT_EQ(capture.Count(Level::Error, "Field not verified! Skipping save."), 3);
    field.grid.GetCell(3, 0)->SetItemIds({});
    Move(0, 0, 3, 1);
    // A single frame is enough here, since the save is still due from the failed attempts.
    Play(0.25);
    Step();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(FieldSaveServiceTest, APlaceholderIsSavedBackAsItWasRead) {
    auto lost = field.constructor.CreateObstacleModel("GONE", "lost1", 2, 1, 55);
    // No item design has this name, so a placeholder takes the obstacle's place. It has to carry
    // the state, the remaining count and the seed, or the next save would wipe them.
    ASSERT_TRUE(dynamic_cast<Game::Map::MapItems::PlaceholderItemModel*>(lost.get()));
    ASSERT_TRUE(field.writer.SetItemOnField(2, 1, *lost));
    // The item has to be both on the grid and in the registry: the saved cells come from the one
    // and the item entries from the other, and verification wants them to agree.
    field.items.AddMapItem(lost, Game::Map::CellCoordinates::FromArrayIndices(2, 1));
    const FieldClientModel saved = FieldExtensions::Convert(field.grid, field.data);
    ASSERT_EQ(saved.ItemsModel.Obstacles.size(), 1u);
    const auto& entry = saved.ItemsModel.Obstacles.front();
    EXPECT_EQ(entry.DesignId, "GONE");
    EXPECT_EQ(entry.CurrentStateIndex, 2);
    EXPECT_EQ(entry.ItemsLeftForGeneration, 1);
    EXPECT_EQ(entry.GenerationSeed, 55);
    EXPECT_TRUE(FieldExtensions::VerifyField(saved));
}

}  // namespace

namespace {

class FakeMonoEvents final : public Core::IMonoEvents {
public:
    engine::Event<bool>& ApplicationFocusEvent() override { return focus; }
    engine::Event<bool>& ApplicationPauseEvent() override { return pause; }
    engine::Event<>& UpdateEvent() override { return update; }
    engine::Event<bool> focus;
    engine::Event<bool> pause;
    engine::Event<> update;
};

// Inherits the save fixture, so a focus loss here goes through the real save service. The base
// constructor runs first, which is why save can already be dereferenced when the manager is made.
class GameStateManagerTest : public FieldSaveServiceTest {
protected:
    GameStateManagerTest() {
        bus_.DeclareSignal<Signals::SimulateFocusRegainSignal>().OptionalSubscriber();
        manager = std::make_unique<Game::Map::GameStateManager>(
            mono, bus_, *save, [] { return 30.0f; }, [this] { return now; },
            [] { return std::vector<std::shared_ptr<Core::Loading::ILoadingStep>>{}; });
        manager->Initialize();
    }
    FakeMonoEvents mono;
    double now = 100.0;
    std::unique_ptr<Game::Map::GameStateManager> manager;
};

TEST_F(GameStateManagerTest, AReturnRefreshesOnlyAfterMoreThanTheDelaySinceTheLastLoss) {
    mono.focus.Raise(false);  // the map is not ready yet: only logged
    // A loss before loading has finished must leave no time behind, or the first return afterwards
    // would be measured from it.
    EXPECT_FALSE(manager->LastFocusLostTime());
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    mono.focus.Raise(true);  // no loss before
    EXPECT_TRUE(windows_.empty());
    mono.focus.Raise(false);
    now += 30.0;
    mono.focus.Raise(true);  // exactly the delay
    // The return comes at 130 after a loss at 100. The difference of 30 is not more than the
    // delay, so no window opens.
    EXPECT_TRUE(windows_.empty());
    mono.focus.Raise(false);
    now += 30.01;
    mono.focus.Raise(true);
    // The second loss at 130 replaced the first, and the return at 160.01 is 30.01 later, just
    // over the delay.
    ASSERT_EQ(windows_.size(), 1u);
    EXPECT_EQ(windows_[0].WindowType, typeid(UI::Windows::InGameLoadingWindowPresenter));
    EXPECT_EQ(windows_[0].LayerType, Core::Ui::Manager::LayerType::Extra);
    // The developer action refreshes at once.
    bus_.Fire(Signals::SimulateFocusRegainSignal{});
    EXPECT_EQ(windows_.size(), 2u);
}

TEST_F(GameStateManagerTest, ALossSavesTheFieldAtOnce) {
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    Move(0, 0, 3, 1);
    mono.focus.Raise(false);
    // Runs the loop without calling LateTick, so the request seen below comes from the focus loss
    // and not from the three-second timer.
    Step(3);
    EXPECT_EQ(Sent().size(), 1u);
}

}  // namespace
