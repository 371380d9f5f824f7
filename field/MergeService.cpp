/*
 * Decides the outcome of a merge and announces it in one signal. Merge clears the results of the
 * last call, lets MergeLocal find the group and pair the items to create with cells, then tests
 * the result record and the free space; a refusal on the way ends in Discard, which hands the item
 * its current field position. MergeLocal leaves the group, its size, its record and the XP in
 * members that Merge reads afterwards, so the order of steps matters and the object handles one
 * merge at a time.
 */
#include "field/MergeService.hpp"

#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Game::Map::Merge {

// Fives are taken first, then threes from the rest; while something is left over, a five is broken
// up to use it. For 12, two fives give 4 results and leave 2; breaking one makes 7, where two
// threes replace its 2 results and leave 1; breaking the other makes 6, again two threes, so the
// answer is {4, 0}. For 7 the only five is broken and {2, 1} remains. Below three nothing merges,
// and a negative n counts as 0.
std::pair<int, int> MergeService::CountMergeResults(int n) {
    if (n < AmountForNormalMerge) return {0, n < 0 ? 0 : n};
    if (n < AmountForExtraMerge) return {n / AmountForNormalMerge, n % AmountForNormalMerge};
    int q = n / AmountForExtraMerge;
    const int m = n % AmountForExtraMerge;
    int results = NumOfCreatedItemsForExtraMerge * q;
    int leftovers = m;
    if (m >= AmountForNormalMerge) {
        results += m / AmountForNormalMerge;
        leftovers = m % AmountForNormalMerge;
    }
    // A leftover: count one group of five again as single items, while groups of five remain.
    while (leftovers > 0) {
        leftovers += AmountForExtraMerge;
        results -= NumOfCreatedItemsForExtraMerge;
        if (leftovers >= AmountForNormalMerge) {
            results += leftovers / AmountForNormalMerge;
            leftovers %= AmountForNormalMerge;
        }
        if (q <= 1 || leftovers == 0) break;
        --q;
    }
    return {results, leftovers};
}

std::vector<std::string> MergeService::GetMergeResultIds(int n, const ConfigsData::BaseFieldObjectData& record) {
    const auto [results, leftovers] = CountMergeResults(n);
    std::vector<std::string> ids(static_cast<std::size_t>(results), record.MergeResultId);
    // Leftovers go last so that GetCreatedItemsPositions gives the results the cells nearest the
    // drop.
    ids.insert(ids.end(), static_cast<std::size_t>(leftovers), record.ID);
    return ids;
}

std::vector<std::pair<engine::Vector2Int, std::string>> MergeService::GetCreatedItemsPositions(
    engine::Vector2Int start, const std::vector<std::string>& ids, std::vector<engine::Vector2Int> positions) {
    auto distance = [&](const engine::Vector2Int& p) {
        const long long dx = p.x - start.x;
        const long long dy = p.y - start.y;
        return dx * dx + dy * dy;
    };
    std::stable_sort(positions.begin(), positions.end(),
                     [&](const engine::Vector2Int& a, const engine::Vector2Int& b) { return distance(a) < distance(b); });
    std::vector<std::pair<engine::Vector2Int, std::string>> placed;
    // The shorter list sets the count. Five merged items give two ids, so the three farthest
    // positions go unused.
    const std::size_t count = std::min(ids.size(), positions.size());
    for (std::size_t i = 0; i < count; ++i) placed.emplace_back(positions[i], ids[i]);
    return placed;
}

void MergeService::Discard(MapItems::BaseMapItemModel& item) {
    item.ItemDragDiscarded(field_.GetItemFieldPosition(item.RuntimeId()));
}

MergeService::CreateList MergeService::MergeLocal(const std::string& designId, const std::string& runtimeId,
                                                  engine::Vector2Int drop) {
    const std::string mirrorId = configs_.BoosterMirrorId();
    std::shared_ptr<const ConfigsData::BaseFieldObjectData> record;
    if (!mirrorId.empty() && designId == mirrorId) {
        const auto target = field_.GetItemModelByFieldIndices(drop.x, drop.y);
        if (!target || target->RuntimeId() == runtimeId) {
            engine::log::Error("MergeService: the mirror booster was dropped on ({}, {}) where no item stands", drop.x, drop.y);
            return {};
        }
        mergeRewardXpAmount_ = target->MergeXp();
        record = configs_.GetObjectDataById(target->DesignId());
        // The search follows the target's design, so the booster is added separately below and
        // then counts as one of the group: a target with one like neighbour is enough for three.
        group_ = calculation_.GetMergeableItemsCoordinates(drop, target->DesignId(), target->RuntimeId());
        const CellCoordinates mirror = field_.GetItemFieldPosition(runtimeId);
        if (field_.GetItemModelByFieldCoordinates(mirror)) group_.push_back(mirror.ArrayIndices);
    } else {
        record = configs_.GetObjectDataById(designId);
        group_ = calculation_.GetMergeableItemsCoordinates(drop, designId, runtimeId);
    }
    mergedItemsCount_ = static_cast<int>(group_.size());

    if (group_.size() < static_cast<std::size_t>(AmountForNormalMerge)) {
        engine::log::Info("Not enough elements to merge! current elements: {}", group_.size());
        return {};
    }
    if (!record) {
        engine::log::Error("MergeService: no design record for the merged items");
        return {};
    }
    // Set only when the merge can go on. Three or more items yield at least one result, so a
    // non-empty list tells Merge that this pointer may be dereferenced.
    mergedItemObjectData_ = record;
    CreateList created;
    for (auto& [position, id] : GetCreatedItemsPositions(drop, GetMergeResultIds(mergedItemsCount_, *record), group_))
        created.emplace_back(CellCoordinates::FromArrayIndices(position), std::move(id));
    return created;
}

void MergeService::Merge(MapItems::BaseMapItemModel& item, engine::Vector2Int drop) {
    mergedItemObjectData_.reset();
    itemToCreateObjectData_.reset();
    mergeRewardXpAmount_ = item.MergeXp();
    mergedItemsCount_ = 0;

    CreateList itemsToCreate = MergeLocal(item.DesignId(), item.RuntimeId(), drop);
    if (itemsToCreate.empty()) {
        Discard(item);
        return;
    }

    itemToCreateObjectData_ = configs_.GetObjectDataById(mergedItemObjectData_->MergeResultId);
    if (!itemToCreateObjectData_) {
        engine::log::Error("MergeService: {} has no merge result record {}", mergedItemObjectData_->ID,
                           mergedItemObjectData_->MergeResultId);
        Discard(item);
        return;
    }

    // The space test is skipped only when the result covers exactly the merged item's cells.
    const auto& merged = mergedItemObjectData_->ObjectSize;
    const auto& result = itemToCreateObjectData_->ObjectSize;
    const bool sameSize = merged.X == result.X && merged.Y == result.Y;
    // Cells the new items take beyond those the merged items give up. Five 1x1 items turned into
    // two 2x2 items need 2 * 4 - 5 = 3 free cells; a negative value means the merge frees space.
    const long long needed = static_cast<long long>(itemsToCreate.size()) * result.X * result.Y -
                             static_cast<long long>(mergedItemsCount_) * merged.X * merged.Y;
    if (!sameSize && field_.FreeCellsCount() < needed) {
        Discard(item);
        signalBus_.Fire(Signals::Map::NotEnoughSpaceSignal{true});
        return;
    }

    std::vector<std::pair<std::string, CellCoordinates>> itemsToDestroy;
    for (const auto& pivot : group_) {
        std::string id = field_.GetItemRuntimeIdAtCell(pivot.x, pivot.y);
        if (id.empty()) continue;
        if (std::any_of(itemsToDestroy.begin(), itemsToDestroy.end(), [&](const auto& entry) { return entry.first == id; }))
            continue;
        itemsToDestroy.emplace_back(std::move(id), CellCoordinates::FromArrayIndices(pivot));
    }
    const CellCoordinates dropCell = CellCoordinates::FromArrayIndices(drop);
    for (const auto& [id, cell] : itemsToDestroy) {
        if (const auto model = items_.GetItemModel(id)) {
            // The models are marked and told of the merge before the signal goes out, so its
            // handlers meet items already pending removal.
            model->SetPendingForRemove(true);
            model->Merge(dropCell);
        }
    }
    Signals::Merge::MergeResponseSuccessSignal signal;
    signal.MergeRewardXpAmount = mergeRewardXpAmount_;
    signal.MergedItemsCount = mergedItemsCount_;
    // With the mirror booster this is the booster's own design id, while the XP is that of the
    // item it was dropped on.
    signal.MergedItemsDesignId = item.DesignId();
    signal.DropCoordinates = dropCell;
    signal.ItemsToCreate = std::move(itemsToCreate);
    signal.ItemsToDestroy = std::move(itemsToDestroy);
    signalBus_.Fire(std::move(signal));
}

}  // namespace Game::Map::Merge
