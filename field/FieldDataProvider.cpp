/*
 * Answers questions about the field by combining the grid's cells with the item models, the worker
 * state and the search helper, and changes none of them. Single-cell reads go through GetCell,
 * whose null marks a place outside the field, and the area tests repeat them over a rectangle that
 * grows from its lowest x and y. The free-place search is built on the strict area test, which
 * demands cells that are inside, playable and free. The looser tests serve a dragged item, which
 * may overlap its own cells or certain other items.
 */
#include "field/FieldDataProvider.hpp"

#include "engine/core/Log.hpp"
#include "field/ItemPivot.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <algorithm>
#include <cstdlib>

namespace Game::Map {

bool FieldDataProvider::IsCellPlayable(int x, int y) const {
    const CellData* cell = field_.GetCell(x, y);
    return cell != nullptr && cell->CellPlayable();
}

std::string FieldDataProvider::GetItemRuntimeIdAtCell(int x, int y) const {
    const CellData* cell = field_.GetCell(x, y);
    return cell != nullptr ? cell->RuntimeId : std::string();
}

FieldDataProvider::ItemPtr FieldDataProvider::GetItemModelByFieldIndices(int x, int y) const {
    const CellData* cell = field_.GetCell(x, y);
    if (cell == nullptr || !cell->HasItem()) return nullptr;
    return items_.GetItemModel(cell->RuntimeId);
}

// The last covered cell must be inside: at width 10, x 8 with size 2 ends at 9 and fits, while x 9
// ends at 10 and does not. The sum is widened so that a large x cannot overflow.
bool FieldDataProvider::AreaInsideFieldBounds(int x, int y, engine::Vector2Int size) const {
    return x >= 0 && y >= 0 && static_cast<long long>(x) + size.x - 1 < field_.Width() &&
           static_cast<long long>(y) + size.y - 1 < field_.Height();
}

bool FieldDataProvider::CellEmpty(int x, int y) const {
    const CellData* cell = field_.GetCell(x, y);
    return cell != nullptr && cell->CellPlayable() && !cell->HasItem();
}

// An area with a zero side has no cell to fail on and counts as empty if its position passes the
// bounds test.
bool FieldDataProvider::AreaEmpty(int x, int y, engine::Vector2Int size) const {
    if (!AreaInsideFieldBounds(x, y, size)) return false;
    for (int i = x; i < x + size.x; ++i)
        for (int j = y; j < y + size.y; ++j)
            if (!CellEmpty(i, j)) return false;
    return true;
}

bool FieldDataProvider::AreaEmpty(engine::Vector2Int cellIndices, engine::Vector2Int areaSize,
                                  std::string_view draggedItemRuntimeId) const {
    for (int i = cellIndices.x; i < cellIndices.x + areaSize.x; ++i)
        for (int j = cellIndices.y; j < cellIndices.y + areaSize.y; ++j) {
            const CellData* cell = field_.GetCell(i, j);
            // Cells outside the field are passed over and so count as free; a true result alone
            // does not mean that the area can be written.
            if (cell != nullptr && cell->HasItem() && cell->RuntimeId != draggedItemRuntimeId) return false;
        }
    return true;
}

bool FieldDataProvider::AreaPlayable(engine::Vector2Int indices, engine::Vector2Int areaSize) const {
    if (!AreaInsideFieldBounds(indices.x, indices.y, areaSize)) return false;
    for (int i = indices.x; i < indices.x + areaSize.x; ++i)
        for (int j = indices.y; j < indices.y + areaSize.y; ++j)
            if (!IsCellPlayable(i, j)) return false;
    return true;
}

bool FieldDataProvider::AreaAvailable(engine::Vector2Int indices, engine::Vector2Int areaSize,
                                      std::string_view draggedItemRuntimeId) const {
    // The loop below uses each cell without a null check, which this test makes possible.
    if (!AreaInsideFieldBounds(indices.x, indices.y, areaSize)) return false;
    const auto dragged = items_.GetItemModel(draggedItemRuntimeId);
    const std::string mirrorId = configs_.BoosterMirrorId();
    for (int i = indices.x; i < indices.x + areaSize.x; ++i) {
        for (int j = indices.y; j < indices.y + areaSize.y; ++j) {
            const CellData* cell = field_.GetCell(i, j);
            if (!cell->CellPlayable()) return false;
            if (!cell->HasItem()) continue;
            const auto item = items_.GetItemModel(cell->RuntimeId);
            // An id without a model does not block the area.
            if (!item) continue;
            const bool isDragged = item->RuntimeId() == draggedItemRuntimeId;
            // This also applies to the dragged item: if it is not movable, an area touching its
            // own cells is refused.
            if (!item->Movable()) return false;
            // Only the width is compared with 1.
            if (item->Size().x != 1 && !isDragged) {
                const std::string draggedDesign = dragged ? dragged->DesignId() : std::string();
                // A wide occupant is accepted only under an item of the same design or under the
                // mirror booster. An empty mirror id switches that exception off; otherwise an
                // unknown dragged item, whose design is empty here, would match it.
                if (draggedDesign != item->DesignId() && (mirrorId.empty() || draggedDesign != mirrorId)) return false;
            }
            // Running work blocks the area only when the occupant is not mergeable and is not the
            // dragged item.
            if (!item->Mergeable() && !isDragged && workers_.IsWorkInProgress(item->RuntimeId())) return false;
        }
    }
    return true;
}

engine::Vector2Int FieldDataProvider::GetItemPivotPosition(engine::Vector2Int cellWithItem) const {
    const CellData* cell = field_.GetCell(cellWithItem.x, cellWithItem.y);
    if (cell == nullptr || !cell->HasItem()) return cellWithItem;
    return ItemPivot(field_, cellWithItem, cell->RuntimeId);
}

bool FieldDataProvider::NeighbourHolds(int x, int y, std::string_view idToFind) const {
    const CellData* cell = field_.GetCell(x, y);
    // The cell must be playable, so an empty idToFind does not match a free cell that is
    // unplayable.
    return cell != nullptr && cell->CellPlayable() && cell->RuntimeId == idToFind;
}

engine::Vector2Int FieldDataProvider::FindPosition(engine::Vector2Int start, engine::Vector2Int forItemSize,
                                                   std::string_view idToFind, engine::Vector2Int fromItemSize) const {
    if (AreaEmpty(start.x, start.y, fromItemSize)) return start;

    // Nothing free: no ring can hold a candidate.
    if (search_.FreeCellsCount() <= 0) return start;

    const int width = field_.Width();
    const int height = field_.Height();
    // The rings stop at the field's edge: the last one reaches the farthest corner, and only the
    // cells of a ring that lie inside the field are looked at.
    const int lastRing = std::max({start.x, width - 1 - start.x, start.y, height - 1 - start.y});
    // The cells of the footprint at the start are never candidates.
    auto excluded = [&](int dx, int dy) {
        // A 1 x 1 footprint needs no exclusion, because its only offset (0, 0) belongs to no ring.
        // A 2 x 2 footprint drops (0, 1), (1, 0) and (1, 1) from ring 1.
        return (fromItemSize.x > 1 || fromItemSize.y > 1) && dx >= 0 && dy >= 0 && dx < fromItemSize.x && dy < fromItemSize.y;
    };
    engine::log::Debug("find near position ({}, {})", start.x, start.y);

    // Rings are squares, so a diagonal step counts as one. From (2, 3) in a 10 x 8 field the last
    // ring is 7, the distance to the right edge.
    for (int r = 1; r <= lastRing; ++r) {
        std::optional<engine::Vector2Int> first;
        const int dxFrom = std::max(-r, -start.x);
        const int dxTo = std::min(r, width - 1 - start.x);
        const int dyFrom = std::max(-r, -start.y);
        const int dyTo = std::min(r, height - 1 - start.y);
        for (int dx = dxFrom; dx <= dxTo; ++dx) {
            const bool fullColumn = std::abs(dx) == r;
            // The two outer columns of a ring are walked in full, the columns between them only at
            // their ends. For r = 2 and dx = 0, dy goes from -2 straight to 2, then to 3, which
            // ends the loop.
            for (int dy = fullColumn ? dyFrom : -r; dy <= r; dy = fullColumn || dy == r ? dy + 1 : r) {
                // An inner column starts at -r even where that end is cut off by the field's edge,
                // so both ends are checked here.
                if (dy < dyFrom || dy > dyTo) continue;
                if (excluded(dx, dy)) continue;
                const engine::Vector2Int c{start.x + dx, start.y + dy};
                if (!AreaEmpty(c.x, c.y, forItemSize)) continue;
                if (!first) first = c;
                // Only the four neighbours of the candidate's pivot cell are looked at, not the
                // whole border of a larger item.
                if (NeighbourHolds(c.x - 1, c.y, idToFind) || NeighbourHolds(c.x, c.y - 1, idToFind) ||
                    NeighbourHolds(c.x + 1, c.y, idToFind) || NeighbourHolds(c.x, c.y + 1, idToFind)) {
                    engine::log::Debug("position found ({}, {})", c.x, c.y);
                    return c;
                }
            }
        }
        // The fallback is used once the whole ring is scanned, so a plain place in a near ring
        // wins over a place beside idToFind in a farther one.
        if (first) {
            engine::log::Debug("position found ({}, {})", first->x, first->y);
            return *first;
        }
    }
    engine::log::Debug("position found ({}, {})", start.x, start.y);
    return start;
}

std::optional<engine::Vector2Int> FieldDataProvider::FindFreePosition(engine::Vector2Int start,
                                                                      engine::Vector2Int forItemSize,
                                                                      std::string_view idToFind,
                                                                      engine::Vector2Int fromItemSize) const {
    const engine::Vector2Int position = FindPosition(start, forItemSize, idToFind, fromItemSize);
    // FindPosition also returns the start when it finds nothing, so its answer is tested again
    // with the item's own size. Sizes without a positive side are refused first, since an area of
    // no cells would pass as empty.
    if (forItemSize.x <= 0 || forItemSize.y <= 0 || !AreaEmpty(position.x, position.y, forItemSize)) return std::nullopt;
    return position;
}

}  // namespace Game::Map
