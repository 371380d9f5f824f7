// A special worker dropped on the field: which items take it, what energy it costs.

#include "app/signals/UiSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/economy/EnergyService.hpp"
#include "field/FieldTestSupport.hpp"
#include "items/workers/SpecialWorkerDrop.hpp"
#include "items/workers/WorkerService.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The balance starts at 1, below the 3 the rock asks, so the first drop on it is short of energy.
// UseEnergy ignores a spend that is not positive or larger than the balance, so spending alone
// cannot take it below zero.
class Energy final : public Services::Energy::IEnergyService {
public:
    void AddEnergy(int count) override { energy += count; }
    void UseEnergy(int count) override {
        if (count > 0 && energy >= count) energy -= count;
    }
    bool IsEnoughEnergy(int count) const override { return energy >= count; }
    int energy = 1;
};

class SpecialWorkerDropTest : public ::testing::Test {
protected:
    SpecialWorkerDropTest() {
        ConfigsData::DegradeStateInfo state;
        // One job on the rock takes 100 s of a worker's life and 3 energy. W is added below with
        // 1000 s, so a full job leaves it 900.
        state.DestroyTime = 100;
        state.EnergyToDestroy = 3;
        auto rock = field.configs.Add<ConfigsData::ObstacleData>("ROCK");
        rock->ObstacleStates = {state};
        field.configs.Add<ConfigsData::BuildingData>("HALL");  // built from the start
        field.BuildEmpty(4, 1);
        field.workers.AddSpecialWorker({"W", 1000});
        service.Initialize();
    }
    Game::Workers::WorkerService::Services Services() {
        return {field.bus, field.workers, field.workerData, field.time, field.data, {}, [] { return 2; }, {}, {}, {}, {},
                {}, {}, {}};
    }
    Game::Map::CellCoordinates Cell(int x) { return Game::Map::CellCoordinates::FromArrayIndices(x, 0); }

    // Members are built in declaration order: Services() reads field, and drop is given field,
    // service and energy, so each must stay declared above what uses it.
    fieldtest::Field field;
    Energy energy;
    Game::Workers::WorkerService service{Services()};
    Game::Workers::SpecialWorkerDropServices drop{field.bus, field.provider, field.workerData, service, energy};
};

TEST_F(SpecialWorkerDropTest, AnObstacleTakesTheWorkerForItsEnergyOrRefusesTheJobWithAHint) {
    const auto rock = field.Place("ROCK", 0, 0)->RuntimeId();
    field.Place("HALL", 1, 0);
    int hints = 0;
    auto connection = field.bus.Connect<Signals::UI::NotEnoughEnergySignal>([&] { ++hints; });

    EXPECT_FALSE(Game::Workers::TryDropSpecialWorker(drop, "W", Cell(1))) << "a built building needs no worker";
    EXPECT_FALSE(Game::Workers::TryDropSpecialWorker(drop, "W", Cell(3))) << "an empty cell";
    // True means the obstacle accepted the drop, not that a work began: with 1 of 3 energy a hint
    // fires and no work is started.
    EXPECT_TRUE(Game::Workers::TryDropSpecialWorker(drop, "W", Cell(0))) << "taken, though the energy is short";
    EXPECT_EQ(hints, 1);
    EXPECT_FALSE(field.workerData.IsWorkInProgress(rock));

    energy.energy = 3;
    EXPECT_TRUE(Game::Workers::TryDropSpecialWorker(drop, "W", Cell(0)));
    EXPECT_EQ(energy.energy, 0);
    EXPECT_TRUE(field.workerData.IsSpecialWorkInProgress(rock));
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime("W"), 900);
}

TEST_F(SpecialWorkerDropTest, AWorkerJoiningARunningWorkPaysNoEnergy) {
    const auto rock = field.Place("ROCK", 0, 0)->RuntimeId();
    // A regular work with 40 s left is already running, so the drop takes it over even with no
    // energy. The worker pays 1000 - 40 = 960, not the rock's full 100 s.
    field.workers.AddWork(rock, field.time.now + 40s);
    energy.energy = 0;
    EXPECT_TRUE(Game::Workers::TryDropSpecialWorker(drop, "W", Cell(0)));
    EXPECT_TRUE(field.workerData.IsSpecialWorkInProgress(rock));
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime("W"), 960) << "it pays the 40 s that were left";
}

}  // namespace
