#pragma once
// The field and merges.

#include "app/signals/SignalFieldTypes.hpp"
#include "engine/tasks/Cancellation.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Signals::Map {

// The field's cell grid was built. Indexed [array x][array y].
struct FieldCellsCreatedSignal {
    std::vector<std::vector<std::shared_ptr<::Game::Map::CellData>>> FieldCells;

    explicit FieldCellsCreatedSignal(std::vector<std::vector<std::shared_ptr<::Game::Map::CellData>>> fieldCells)
        : FieldCells(std::move(fieldCells)) {}
};

// A field cell became available or unavailable.
struct CellAvailabilityChangedSignal {
    bool CellAvailable = false;
    ::Game::Map::CellCoordinates CellCoordinates;

    CellAvailabilityChangedSignal(bool cellAvailable, ::Game::Map::CellCoordinates cellCoordinates)
        : CellAvailable(cellAvailable), CellCoordinates(cellCoordinates) {}
};

// The number of free field cells changed; FreeCells is the new count.
struct FreeCellsCountChangedSignal {
    int FreeCells = 0;

    explicit FreeCellsCountChangedSignal(int freeCells) : FreeCells(freeCells) {}
};

// A field cell was tapped.
struct MapCellClickSignal {
    ::Game::Map::CellCoordinates ClickCellCoordinates;

    explicit MapCellClickSignal(::Game::Map::CellCoordinates clickCellCoordinates)
        : ClickCellCoordinates(clickCellCoordinates) {}
};

// A tapped cell held no item to select.
struct MapEmptyCellClickedSignal {
    static constexpr bool IsValueSignal = true;
};

// A map item is being dragged over the field.
struct MapItemDragSignal {
    std::string RuntimeId;
    ::Game::Map::CellCoordinates StartCoordinates;
    ::Game::Map::CellCoordinates CurrentCoordinates;

    MapItemDragSignal(std::string runtimeId, ::Game::Map::CellCoordinates startCoordinates,
                      ::Game::Map::CellCoordinates currentCoordinates)
        : RuntimeId(std::move(runtimeId)), StartCoordinates(startCoordinates), CurrentCoordinates(currentCoordinates) {}
};

// A dragged map item was dropped.
struct MapDragEndSignal {
    std::string RuntimeId;
    ::Game::Map::CellCoordinates DragStartCoordinates;
    ::Game::Map::CellCoordinates DragEndCoordinates;

    MapDragEndSignal(std::string runtimeId, ::Game::Map::CellCoordinates dragStartCoordinates,
                     ::Game::Map::CellCoordinates dragEndCoordinates)
        : RuntimeId(std::move(runtimeId)),
          DragStartCoordinates(dragStartCoordinates),
          DragEndCoordinates(dragEndCoordinates) {}
};

// A map item model was created and needs its view.
struct ItemModelCreatedSignal {
    ::Game::Map::CellCoordinates TargetCoordinates;
    ::Game::Map::CellCoordinates SpawnCoordinates;
    std::shared_ptr<::Game::Map::MapItems::BaseMapItemModel> ItemModel;
    bool CreatedFromMerge = false;

    ItemModelCreatedSignal(::Game::Map::CellCoordinates targetCoordinates, ::Game::Map::CellCoordinates spawnCoordinates,
                           std::shared_ptr<::Game::Map::MapItems::BaseMapItemModel> itemModel, bool createdFromMerge)
        : TargetCoordinates(targetCoordinates),
          SpawnCoordinates(spawnCoordinates),
          ItemModel(std::move(itemModel)),
          CreatedFromMerge(createdFromMerge) {}
};

// A new playable item stands on the field. `FromSavedField`: an item of the saved field, placed
// as the field loads; it is new to this run but was made before (discoveries take it, counts of
// items made and worker registrations do not).
struct NewPlayableItemAddedOnFieldSignal {
    ::Game::Map::CellCoordinates ItemPosition;
    std::shared_ptr<::Game::Map::MapItems::BaseMapItemModel> ItemModel;
    bool FromSavedField = false;

    NewPlayableItemAddedOnFieldSignal(::Game::Map::CellCoordinates itemPosition,
                                      std::shared_ptr<::Game::Map::MapItems::BaseMapItemModel> itemModel,
                                      bool fromSavedField = false)
        : ItemPosition(itemPosition), ItemModel(std::move(itemModel)), FromSavedField(fromSavedField) {}
};

// A new item presenter must be registered.
struct AddMapItemToCollectionSignal {
    std::shared_ptr<::Game::Map::MapItems::BaseMapItemPresenter> MapItemPresenterBase;

    explicit AddMapItemToCollectionSignal(std::shared_ptr<::Game::Map::MapItems::BaseMapItemPresenter> presenter)
        : MapItemPresenterBase(std::move(presenter)) {}
};

// An item presenter was registered.
struct MapItemAddedToCollectionSignal {
    std::shared_ptr<::Game::Map::MapItems::BaseMapItemPresenter> MapItemPresenterBase;

    explicit MapItemAddedToCollectionSignal(std::shared_ptr<::Game::Map::MapItems::BaseMapItemPresenter> presenter)
        : MapItemPresenterBase(std::move(presenter)) {}
};

// A map item left the field.
struct RemoveMapItemFromCollectionSignal {
    std::string RuntimeId;
    std::string DesignId;

    RemoveMapItemFromCollectionSignal(std::string runtimeId, std::string designId)
        : RuntimeId(std::move(runtimeId)), DesignId(std::move(designId)) {}
};

// The view of a newly created item (not from a merge) appeared.
struct MapItemGeneratedSuccessSignal {
    static constexpr bool IsValueSignal = true;
    std::string RuntimeId;
};

// The view of an item created by a merge appeared.
struct MapItemGeneratedOnMergeSuccessSignal {
    static constexpr bool IsValueSignal = true;
    std::string RuntimeId;
};

// Put these items (design ids, repeats allowed) on the field from this cell; price and currency
// when they were bought.
struct SpawnItemsSignal {
    ::Game::Map::CellCoordinates SpawnCoordinates;
    std::vector<std::string> ItemsIds;
    ::Game::Map::SpawnItemPlacement Placement{};
    int Price = 0;
    ::Models::CurrencyType CurrencyType{};
};

// Put one item (a design id) on the field from this cell.
struct SpawnSingleItemSignal {
    ::Game::Map::CellCoordinates SpawnCoordinates;
    std::string ItemId;
    ::Game::Map::SpawnItemPlacement Placement{};
    int Price = 0;
    ::Models::CurrencyType CurrencyType{};
};

// An action failed for lack of free cells; ShowHint is false when the firer shows its own tip.
struct NotEnoughSpaceSignal {
    bool ShowHint = true;
};

}  // namespace Signals::Map

namespace Signals::Merge {

// A group of alike items was selected for a merge, with its size.
struct ItemsSelectedForMergeSignal {
    std::string ItemDesignId;
    int Amount = 0;
};

// A merge was applied.
struct MergeResponseSuccessSignal {
    int MergeRewardXpAmount = 0;
    int MergedItemsCount = 0;
    std::string MergedItemsDesignId;
    ::Game::Map::CellCoordinates DropCoordinates;
    // Cell -> design id, in insertion order (nearest to the drop cell first).
    std::vector<std::pair<::Game::Map::CellCoordinates, std::string>> ItemsToCreate;
    // Runtime id -> the cell of its pivot, in insertion order.
    std::vector<std::pair<std::string, ::Game::Map::CellCoordinates>> ItemsToDestroy;
    engine::CancellationToken FxCancellationToken;
};

}  // namespace Signals::Merge
