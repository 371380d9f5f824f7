/*
 * Checks how the drone service restores, changes and saves its drones, and how a drone's load is
 * laid out as pictures. Changes only mark the state for saving; running frames then sends it as
 * one updateDrones request, which the test reads from a scripted backend and answers by hand. The
 * saved model has to be filled before Start, which builds the service over it. The layout test
 * needs no service and compares the walk over the entries with the settings table.
 */
#include "app/signals/ShopSignals.hpp"
#include "backend/BackendClientTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nlohmann::json;
using Game::Map::SpawnItemPlacement;

class DroneServiceTest : public backendtest::LoopFixture {
protected:
    // The api is built on *queue_, so MakeQueue has to run first to create it.
    DroneServiceTest() : backend(loop_) {
        MakeQueue(backend);
        api = std::make_unique<ClientApi::DronesClientApi>(*queue_);
    }
    // Kept out of the constructor so that a test can fill saved before the service restores from
    // it.
    void Start() {
        service = std::make_unique<Game::Drones::DroneService>(saved, *api, field.configs, field.bus);
        service->Initialize();
    }
    // One frame with the service's late pass.
    void Frame(int frames = 1, double delta = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            service->LateTick();
            Step(1, delta);
        }
    }
    // Lists the saves in the order they were sent, repeats included. The drones travel as JSON
    // text inside the parameter, hence the second parse.
    std::vector<json> Sent() {
        std::vector<json> out;
        for (const auto& request : backend.sent)
            if (request.FunctionName == "updateDrones")
                out.push_back(json::parse(request.FunctionParameter["fieldDrones"].get<std::string>()));
        return out;
    }

    backendtest::ScriptedBackend backend;
    fieldtest::Field field;
    Models::DronesDataModel saved;
    std::unique_ptr<ClientApi::DronesClientApi> api;
    // Declared last, so it is destroyed before the api, the saved model and the field that it
    // works on.
    std::unique_ptr<Game::Drones::DroneService> service;
};

TEST_F(DroneServiceTest, SavedDronesComeBackWithoutWhatCannotBeTheirContent) {
    Models::DroneModel good;
    good.Position = {3.5f, -2.0f};
    good.RewardList = {{"A1", 2}, {"NOPE", 1}, {"B1", 0}};
    Models::DroneModel lost;
    lost.Position = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
    lost.RewardList = {{"A1", 1}};
    saved.FieldDrones = {good, lost};
    engine::log::LogCapture capture;
    Start();
    ASSERT_EQ(service->FieldDrones().size(), 1u);
    EXPECT_EQ(service->FieldDrones()[0]->RewardList, (std::vector<Models::DroneRewardItem>{{"A1", 2}}));
    EXPECT_EQ(service->FieldDrones()[0]->Position, (engine::Vector2{3.5f, -2.0f}));
    // Three things are dropped and three errors logged: the entry "NOPE", the entry "B1" with
    // amount 0, and the whole drone at a NaN position, although its "A1" entry is good.
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 3);
    EXPECT_FALSE(service->SaveMarked());  // restoring sends nothing
}

TEST_F(DroneServiceTest, ChangesInOneFrameGiveOneSaveOfTheWholeStateFieldDronesFirst) {
    Start();
    std::vector<Signals::Drone::AddItemToDroneSignal> loaded;
    auto added = field.bus.Connect<Signals::Drone::AddItemToDroneSignal>(
        [&](const Signals::Drone::AddItemToDroneSignal& s) { loaded.push_back(s); });
    service->SetItemsToUiDrone({{"B1", 1}});
    service->CreateFieldDroneWithItem({"A1", 1}, SpawnItemPlacement::AdFireflies);
    service->OnDroneMoved(service->FieldDrones()[0], {1.0f, 2.0f});
    Frame(3);
    ASSERT_EQ(Sent().size(), 1u);
    // The interface drone was loaded first but comes after the field drone in the array. Its
    // position is the default (0, 0), while the field drone already has the place it was moved to.
    EXPECT_EQ(Sent()[0], json::parse(R"({"fieldDrones":[
        {"RewardList":[{"MapItemId":"A1","Amount":1}],"Position":{"x":1.0,"y":2.0}},
        {"RewardList":[{"MapItemId":"B1","Amount":1}],"Position":{"x":0.0,"y":0.0}}]})"));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].Placement, SpawnItemPlacement::AdFireflies);
    EXPECT_EQ(loaded[1].CurrencyType, Models::CurrencyType::None);

    service->SwitchToFieldDrone();
    EXPECT_EQ(service->FieldDrones().size(), 2u);
    EXPECT_FALSE(service->UiDrone());
    service->SwitchToFieldDrone();  // no interface drone: nothing more to save
    // The first save has to be answered before the switch can go out as the second; the repeated
    // switch adds no third.
    backend.Succeed();
    Frame(3);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(DroneServiceTest, AFailedSaveIsSentAgainAfterAWait) {
    Start();
    service->CreateFieldDroneWithItem({"A1", 1}, SpawnItemPlacement::Field);
    Frame(2);
    ASSERT_EQ(Sent().size(), 1u);
    backend.Fail(backendtest::Failure(500, "ServerError", "down"));
    Frame(30);  // half a second
    EXPECT_EQ(Sent().size(), 1u);
    // At 60 frames a second the first 30 make half a second and these 40 bring it to about 1.17
    // seconds, so the wait ends in between.
    Frame(40);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], Sent()[0]);
}

// Both drone views, on the field and in the interface, place their pictures by this one walk.
TEST(DroneLayoutTest, ShowsTheFirstEntriesUpToFiveAtTheLayoutForTheirNumber) {
    using Game::Drones::DroneSettings;
    // Covers an empty drone, the limit itself and a load beyond it.
    for (const std::size_t carried : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{7}}) {
        SCOPED_TRACE(carried);
        const std::size_t shown = std::min<std::size_t>(carried, 5);
        std::vector<std::size_t> indices;
        DroneSettings::LayOut(carried, [&](std::size_t i, engine::Vector3 at, float scale) {
            // The table is looked up by the number shown, not carried: 7 entries give 5 pictures
            // in the layout for 5. With 0 entries the callback must not run at all.
            const auto* table = DroneSettings::GetProperties(static_cast<int>(shown));
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(at.x, table->Positions[i].x);
            EXPECT_EQ(at.y, table->Positions[i].y);
            EXPECT_EQ(scale, table->ScaleMultiplayer);
            indices.push_back(i);
        });
        std::vector<std::size_t> expected(shown);
        for (std::size_t i = 0; i < shown; ++i) expected[i] = i;
        // Comparing the indices also catches a skipped, repeated or misplaced call, which the
        // checks inside the callback cannot notice.
        EXPECT_EQ(indices, expected);
    }
}

}  // namespace
