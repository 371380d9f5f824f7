#pragma once
// The position of every item on the field (runtime id -> pivot indices) and the number of free
// playable cells, kept up to date incrementally by the writer. Counted in full once at load (on
// InitialLoadingFinishedSignal, after the writer has applied the map) and after a location
// purchase; FreeCellsCountChangedSignal follows every change but the count at load.

#include "engine/di/Lifecycle.hpp"
#include "field/CellCoordinates.hpp"
#include "field/FieldDataModel.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class SignalBus;
}

namespace Game::Map {

class IFieldSearchHelper {
public:
    virtual ~IFieldSearchHelper() = default;
    virtual int FreeCellsCount() const = 0;
    virtual void UpdateOnItemAddedOnField(const std::string& itemRuntimeId, engine::Vector2Int fieldIndices,
                                          engine::Vector2Int itemSize) = 0;
    virtual void UpdateOnItemRemovedFromField(const std::string& itemRuntimeId, engine::Vector2Int fieldIndices,
                                              engine::Vector2Int itemSize) = 0;
    // The cached pivot; for an unknown id an error is logged and (-1, -1) returned.
    virtual CellCoordinates GetItemFieldPosition(std::string_view itemRuntimeId) const = 0;
    virtual void UpdateOnCellAvailabilityChanged(bool cellEmpty, bool cellBecameAvailable) = 0;
    // The cached pivot, or none (no log).
    virtual std::optional<engine::Vector2Int> FindItemFieldPosition(std::string_view itemRuntimeId) const = 0;
};

class FieldSearchHelper final : public IFieldSearchHelper, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    FieldSearchHelper(const FieldDataModel& field, engine::SignalBus& signalBus) : field_(field), signalBus_(signalBus) {}

    void Initialize() override;
    void Dispose() override;

    int FreeCellsCount() const override { return freeCellsCount_; }
    void UpdateOnItemAddedOnField(const std::string& itemRuntimeId, engine::Vector2Int fieldIndices,
                                  engine::Vector2Int itemSize) override;
    void UpdateOnItemRemovedFromField(const std::string& itemRuntimeId, engine::Vector2Int fieldIndices,
                                      engine::Vector2Int itemSize) override;
    CellCoordinates GetItemFieldPosition(std::string_view itemRuntimeId) const override;
    void UpdateOnCellAvailabilityChanged(bool cellEmpty, bool cellBecameAvailable) override;
    std::optional<engine::Vector2Int> FindItemFieldPosition(std::string_view itemRuntimeId) const override;

    // The full count and cache rebuild of the load (no signal).
    void CountOnLoad();
    // The recount after a location purchase (fires the signal).
    void Recount();

private:
    void OnInitialLoadingFinished();
    void OnLocationPurchased();
    void FireChanged();

    const FieldDataModel& field_;
    engine::SignalBus& signalBus_;
    std::unordered_map<std::string, engine::Vector2Int> positions_;
    int freeCellsCount_ = 0;
    bool subscribed_ = false;
};

}  // namespace Game::Map
