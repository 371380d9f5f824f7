/*
 * Models a building through two stored facts, the completed flag and the last generation time,
 * from which the other build and timing answers are computed on demand. Nothing ticks here: a
 * cycle ends simply because the clock passes its end time.
 */
#pragma once
// A building: built once when its record has a build time, then generates items in cycles timed
// by its last generation time.

#include "field/MapItems/ItemModelInterfaces.hpp"
#include "field/MapItems/MapItemModel.hpp"

namespace Game::Map::MapItems {

class BuildingItemModel final : public MapItemModel<ConfigsData::BuildingData>, public IWorkableItemModel {
public:
    using MapItemModel::MapItemModel;
    BuildingItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider,
                      Core::DateTime lastGenerationTime, bool buildComplete)
        : MapItemModel(signalBus, timeProvider), lastGenerationTime_(lastGenerationTime), buildCompleted_(buildComplete) {}

    int MergeXp() const override { return 0; }
    // An unfinished building cannot merge, even when its design has a merge result.
    bool MergeAvailable() const override { return HasMergeResult() && !BuildRequired(); }
    bool MoveAvailable() const override { return true; }

    bool Interactable() const override { return interactable_; }
    // Only stores the flag; the base class's BecameInteractable event is not raised.
    void Interactable(bool value) override { interactable_ = value; }
    bool Workable() const override { return BuildRequired(); }

    bool BuildRequired() const;
    bool BuildCompleted() const { return buildCompleted_; }
    void CompleteBuilding() { buildCompleted_ = true; }

    const ConfigsData::ItemsGenerationRules* ItemsGenerationRules() const;
    // Looks at the rules alone, not at the build state or a running cycle.
    bool CanGenerateItems() const { return GenerationsCount() > 0; }
    int GenerationsCount() const;
    int GenerationPrice() const { return ObjectData() ? ObjectData()->GenerationPrice : 0; }
    int GenerationTimeAmount() const;

    Core::DateTime LastGeneration() const { return lastGenerationTime_; }
    Core::DateTime GenerationEndDateTime() const;
    // Turns negative once the cycle is over: 60 seconds started at 12:00:00 leave 15 at 12:00:45
    // and -30 at 12:01:30.
    Core::TimeSpan TimeBeforeNextGeneration() const { return GenerationEndDateTime() - Now(); }
    bool GenerationInProgress() const { return GenerationEndDateTime() > Now(); }
    void SetGenerationStartTime(Core::DateTime time) { lastGenerationTime_ = time; }
    // Moves the start to the minimum date, so by any real clock the cycle has long ended.
    void SkipGeneration() { lastGenerationTime_ = Core::DateTime::MinValue(); }

private:
    Core::DateTime lastGenerationTime_ = Core::DateTime::MinValue();
    bool buildCompleted_ = false;
    bool interactable_ = true;
};

}  // namespace Game::Map::MapItems
