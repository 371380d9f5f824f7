#include "items/flyitems/CharacterQuestFlyItems.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <algorithm>
#include <cmath>

namespace Game::FlyItems {

CharacterQuestFlyItemService::CharacterQuestFlyItemService(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                                                           const Map::IItemsModelsCollection& items, Hooks hooks)
    : signalBus_(signalBus), tweens_(tweens), items_(items), hooks_(std::move(hooks)) {}

CharacterQuestFlyItemService::~CharacterQuestFlyItemService() { Dispose(); }

void CharacterQuestFlyItemService::Initialize() {
    connection_ = signalBus_.Connect<Signals::Quests::CharacterQuestCompletedSignal>(
        [this](const Signals::Quests::CharacterQuestCompletedSignal& s) { OnCompleted(s); });
}

void CharacterQuestFlyItemService::Dispose() {
    connection_ = {};
    scope_.Dispose();
    for (auto& flight : flights_) flight->glide.Kill();
    flights_.clear();
}

float CharacterQuestFlyItemService::GlideDuration(float distance) {
    if (!(distance > 0.0f)) return 0.0f;
    return std::min(distance, GlideDistance) / GlideDistance * LongestGlide;
}

void CharacterQuestFlyItemService::OnCompleted(const Signals::Quests::CharacterQuestCompletedSignal& signal) {
    if (!signal.QuestData) return;
    const auto& quest = *signal.QuestData;
    auto flight = std::make_shared<Flight>();
    flight->questId = quest.QuestId;
    flight->rewardsId = quest.RewardsId;

    // The character itself is never handed over, even when it is of an asked design.
    const auto characters = items_.FindPlayableItemsWithDesignModelId(quest.CharacterDesignModelId);
    if (!characters.empty()) flight->character = characters.front();
    for (const auto& condition : quest.QuestCompletionConditions) {
        const auto* onField = dynamic_cast<const ConfigsData::Quests::RequiredItemsOnFieldQuestCondition*>(condition.get());
        if (onField == nullptr || onField->RequiredEventsCount <= 0) continue;
        std::vector<ItemPtr> found;
        for (const auto& item : items_.FindPlayableItemsWithDesignModelId(onField->ItemDesignModelId))
            if (item && item != flight->character &&
                std::find(flight->picked.begin(), flight->picked.end(), item) == flight->picked.end())
                found.push_back(item);
        if (static_cast<int>(found.size()) < onField->RequiredEventsCount) {
            engine::log::Error("Completing character quest {}, but there's not enough items on field with design model id {}",
                               quest.QuestId, onField->ItemDesignModelId);
            continue;
        }
        found.resize(static_cast<std::size_t>(onField->RequiredEventsCount));
        for (const auto& item : found) {
            item->SetPendingForRemove(true);
            flight->picked.push_back(item);
        }
    }

    const auto cellOf = [this](const ItemPtr& item) {
        return hooks_.CellOf ? hooks_.CellOf(item->RuntimeId()) : Map::CellCoordinates::FromArrayIndices(0, 0);
    };
    if (!flight->character) {
        // Nobody to hand the items to: the reward comes from where the items stood.
        engine::log::Warning("CharacterQuestFlyItemService: the character {} of quest {} is not on the field",
                             quest.CharacterDesignModelId, quest.QuestId);
        flight->cell = flight->picked.empty() ? Map::CellCoordinates::FromArrayIndices(0, 0) : cellOf(flight->picked.front());
        Pay(*flight);
        Finish(flight);
        return;
    }
    flight->cell = cellOf(flight->character);
    // The backend has completed the quest: the reward is paid now, not when the flight lands, so
    // a game that ends during the flight keeps it. The flight only shows it.
    Pay(*flight);
    if (flight->picked.empty()) {
        Finish(flight);
        return;
    }
    flight->character->SetInteractable(false);
    flights_.push_back(flight);
    const engine::CancellationToken alive = scope_.Token();
    std::weak_ptr<Flight> weak = flight;
    auto arrived = [this, alive, weak] {
        auto held = weak.lock();
        if (alive.IsCancellationRequested() || !held) return;
        Glide(held);
    };
    if (hooks_.MoveCamera)
        hooks_.MoveCamera(flight->cell, arrived);
    else
        arrived();
}

void CharacterQuestFlyItemService::Glide(const FlightPtr& flight) {
    const engine::Vector3 target = hooks_.CellToWorld ? hooks_.CellToWorld(flight->cell) : engine::Vector3{};
    auto sequence = std::make_unique<engine::Sequence>();
    bool any = false;
    for (const auto& item : flight->picked) {
        engine::ViewObject* view = hooks_.ViewOf ? hooks_.ViewOf(item->RuntimeId()) : nullptr;
        if (view == nullptr) continue;
        const engine::Vector3 from = view->Position();
        const float distance = std::hypot(target.x - from.x, target.y - from.y);
        auto move = engine::tweens::Move(*view, {target.x, target.y, from.z}, GlideDuration(distance), engine::Ease::InSine);
        if (!move) continue;
        const std::string runtimeId = item->RuntimeId();
        const engine::ViewHandle handle = view->Handle();
        if (hooks_.SetViewInteractable) hooks_.SetViewInteractable(runtimeId, false);
        move->OnComplete([this, runtimeId, handle] {
            if (hooks_.SetViewInteractable) hooks_.SetViewInteractable(runtimeId, true);
            if (auto* object = handle.Get()) object->SetActive(false);
        });
        sequence->Join(std::move(move));
        any = true;
    }
    if (!any) {
        Finish(flight);
        return;
    }
    const engine::CancellationToken alive = scope_.Token();
    std::weak_ptr<Flight> weak = flight;
    // Completed or cut short (an item's view went away), the quest is paid.
    auto done = [this, alive, weak] {
        auto held = weak.lock();
        if (alive.IsCancellationRequested() || !held) return;
        Finish(held);
    };
    sequence->AddOnComplete(done);
    sequence->AddOnKill(done);
    flight->glide = tweens_.Add(std::move(sequence));
    if (!flight->glide) Finish(flight);
}

void CharacterQuestFlyItemService::Finish(const FlightPtr& flight) {
    if (flight->finished) return;
    flight->finished = true;
    const FlightPtr keep = flight;  // the list below may hold the last reference
    flights_.erase(std::remove(flights_.begin(), flights_.end(), flight), flights_.end());
    if (keep->character && hooks_.Touch) hooks_.Touch(keep->character->RuntimeId());
    if (!keep->rewardsId.empty()) {
        Signals::FlyItems::FlyRewardSignal fly;
        fly.RewardId = keep->rewardsId;
        fly.CellCoordinates = keep->cell;
        signalBus_.Fire(fly);
    }
    for (const auto& item : keep->picked) item->SendItemDestroyed();
    if (keep->character) keep->character->SetInteractable(true);
}

void CharacterQuestFlyItemService::Pay(Flight& flight) {
    if (flight.paid || flight.rewardsId.empty()) return;
    flight.paid = true;
    ++paid_;
    signalBus_.Fire(Signals::RewardCollectedSignal{flight.rewardsId, flight.cell});
}

nlohmann::ordered_json CharacterQuestFlyItemService::Dump() const {
    nlohmann::ordered_json flying = nlohmann::ordered_json::array();
    for (const auto& flight : flights_) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const auto& item : flight->picked) items.push_back(item->RuntimeId());
        flying.push_back({{"questId", flight->questId}, {"items", std::move(items)}});
    }
    return {{"flying", std::move(flying)}, {"paid", paid_}};
}

}  // namespace Game::FlyItems
