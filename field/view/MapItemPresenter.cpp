/*
 * Binds a pooled item view to one model at a time: Initialize resets the view and subscribes to
 * the model's events, and Reset undoes this so that the view can serve another model. Selecting an
 * item plays a punch tween and, for a chest, leads to the chest window or straight to OpenChest.
 * OpenChest draws the contents from the chest's seed, books the batch on the model and then asks
 * for the spawn over the signal bus. What a chest has handed out is not stored here but worked out
 * from the model's remaining count. When the model reports its destruction, the view is reset and
 * passed to ReturnToPool.
 */
#include "field/view/MapItemPresenter.hpp"

#include "app/graphics/GrayscaleShaderAdapters.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/view/ItemMovementComponent.hpp"

#include <algorithm>

namespace Game::Map::MapItems {
namespace {
// Has static lifetime, so the two id getters below can return a reference even while no model is
// bound.
const std::string kEmpty;
}

const std::string& MapItemPresenter::DesignModelId() const { return model_ ? model_->DesignId() : kEmpty; }
const std::string& MapItemPresenter::RuntimeId() const { return model_ ? model_->RuntimeId() : kEmpty; }

// The model must not be null, as it is dereferenced without a test. Reset comes first so that a
// reused view lets go of its former model's events before it listens to the new one.
void MapItemPresenter::Initialize(std::shared_ptr<BaseMapItemModel> itemModel) {
    Reset();
    model_ = std::move(itemModel);
    auto& m = *model_;
    // Unsubscribe releases these by index, and only when there are exactly six. An entry added
    // here without changing that test would leave them all connected.
    subscriptions_ = {
        m.DragDiscarded.Subscribe([this](CellCoordinates cell) { SetTargetPosition(cell); }),
        m.Destroyed.Subscribe([this](BaseMapItemModel&) { OnModelDestroyed(); }),
        m.SelectionChanged.Subscribe([this](bool selected) { OnSelectionChanged(selected); }),
        m.SelectForMergeChanged.Subscribe(
            [this](bool selected, CellCoordinates target, bool play) { OnSelectForMerge(selected, target, play); }),
        m.SelectForSaleChanged.Subscribe([this](bool selected) {
            selected ? movement_.PlayHighlightAnimation() : movement_.StopHighlightTween();
        }),
        m.BecamePlayable.Subscribe([this](bool playable) { OnPlayable(playable); }),
    };
    // Kept apart from the list above because only a house has this event; an id of 0 means there
    // is no such subscription.
    if (auto* house = dynamic_cast<HouseItemModel*>(&m))
        restoreSubscription_ = house->RestoreStageFinished.Subscribe([this] { UpdatePicture(); });
    // Called by hand so that the view takes the model's visibility, and a house its picture,
    // without waiting for the first BecamePlayable.
    OnPlayable(m.Playable());
    if (dynamic_cast<const ChestItemModel*>(&m) != nullptr) {
        // A chest opened before shows what it still holds.
        RefreshChest();
        if (services_.SignalBus != nullptr) {
            // These two come from the bus and not from the model, so they are held as scoped
            // connections and end when Unsubscribe clears the list.
            chestSignals_.push_back(
                services_.SignalBus->Connect<Signals::Quests::CharacterUnlockedSignal>([this] { RefreshChest(); }));
            chestSignals_.push_back(
                services_.SignalBus->Connect<Signals::Quests::CharacterProgressUpdatedSignal>([this] { RefreshChest(); }));
        }
    }
}

void MapItemPresenter::RefreshChest() {
    const auto* chest = dynamic_cast<const ChestItemModel*>(model_.get());
    if (chest == nullptr || !chest->Playable()) return;
    const ConfigsData::ItemsGenerationRules* rules = chest->GenerationRules();
    // The bubble belongs to a partly emptied chest only. With a Count of 5, 3 items left shows it,
    // while 5 left (still full) or 0 left (used up) does not.
    if (rules != nullptr && chest->ItemsLeftForGeneration() > 0 && chest->ItemsLeftForGeneration() < rules->Count)
        ShowChestBubble(ChestContents());
}

void MapItemPresenter::UpdatePicture() {
    if (!model_ || !services_.Picture) return;
    auto* picture = container_.GetComponent<engine::SpriteRenderer>();
    if (picture == nullptr) return;
    // A picture that is not there keeps the one shown.
    if (auto sprite = services_.Picture(*model_)) picture->spriteAsset = std::move(sprite);
}

// The container may be gone by now, so unlike Reset this leaves its scale, the grayscale and the
// movement alone.
MapItemPresenter::~MapItemPresenter() {
    punchTween_.Kill();
    createTween_.Kill();
    Unsubscribe();
    model_.reset();
}

void MapItemPresenter::Reset() {
    // Grayscale and scale are put back before the test for a model, so a view without one also
    // returns to its plain look.
    if (grayscale_) SetGraphicsGrayscale(false);
    punchTween_.Kill(true);
    createTween_.Kill(true);
    container_.SetLocalScale({1.0f, 1.0f, 1.0f});
    // Ends a repeated Reset early. OnModelDestroyed resets the view and the pool's Return resets
    // it again, by which time the model is gone.
    if (!model_) return;
    // Has to run while the model is still bound: the signal that announces the empty bubble
    // carries the model's runtime id.
    if (!chestBubble_.empty()) ShowChestBubble({});
    Unsubscribe();
    movement_.Reset();
    model_.reset();
}

// Reaches the events through model_, so it must run before model_ is released; Reset and the
// destructor both keep that order.
void MapItemPresenter::Unsubscribe() {
    if (!model_) return;
    auto& m = *model_;
    // Same order as subscribed in Initialize.
    if (subscriptions_.size() == 6) {
        m.DragDiscarded.Unsubscribe(subscriptions_[0]);
        m.Destroyed.Unsubscribe(subscriptions_[1]);
        m.SelectionChanged.Unsubscribe(subscriptions_[2]);
        m.SelectForMergeChanged.Unsubscribe(subscriptions_[3]);
        m.SelectForSaleChanged.Unsubscribe(subscriptions_[4]);
        m.BecamePlayable.Unsubscribe(subscriptions_[5]);
    }
    subscriptions_.clear();
    chestSignals_.clear();
    if (auto* house = dynamic_cast<HouseItemModel*>(&m); house != nullptr && restoreSubscription_ != 0)
        house->RestoreStageFinished.Unsubscribe(restoreSubscription_);
    restoreSubscription_ = 0;
}

// The flag is ignored, and visibility is read from the model itself, which lets Initialize use the
// same path. A house also takes its picture again here.
void MapItemPresenter::OnPlayable(bool) {
    if (!model_) return;
    Object().SetActive(model_->ItemVisible());
    if (dynamic_cast<HouseItemModel*>(model_.get()) != nullptr) UpdatePicture();
}

void MapItemPresenter::SetInteractable(bool value) { movement_.EnableMovement(value); }

void MapItemPresenter::SetTargetPosition(const CellCoordinates& cell) { movement_.SetTargetPosition(cell); }

void MapItemPresenter::TouchMapItem() {
    // The earlier punch is ended before the scale is read. The scale read here is the one the new
    // punch returns to, so a value taken in mid-punch would leave the item deformed.
    punchTween_.Kill(true);
    const engine::Vector3 s = container_.LocalScale();
    auto seq = std::make_unique<engine::Sequence>();
    // Squash, stretch and settle are relative to the resting scale. From (1, 1) the item goes to
    // (1.25, 0.75), then (0.85, 1.15), then back to (1, 1), in 0.25 altogether.
    seq->Append(engine::tweens::Scale(container_, engine::Vector3{1.25f * s.x, 0.75f * s.y, s.z}, 0.1f))
        .Append(engine::tweens::Scale(container_, engine::Vector3{0.85f * s.x, 1.15f * s.y, s.z}, 0.1f))
        .Append(engine::tweens::Scale(container_, s, 0.05f));
    punchTween_ = services_.Tweens->Add(std::move(seq));
}

void MapItemPresenter::PlayCreateAnimation() {
    createTween_.Kill(true);
    // Unlike the punch, this uses absolute scales: it starts at 0.2 whatever the scale was before
    // and ends at exactly 1.
    container_.SetLocalScale({0.2f, 0.2f, 0.2f});
    auto seq = std::make_unique<engine::Sequence>();
    seq->Append(engine::tweens::Scale(container_, engine::Vector3{1.0f, 1.2f, 1.0f}, 0.2f))
        .Append(engine::tweens::Scale(container_, engine::Vector3{1.1f, 0.8f, 1.0f}, 0.2f))
        .Append(engine::tweens::Scale(container_, engine::Vector3{1.0f, 1.0f, 1.0f}, 0.1f));
    createTween_ = services_.Tweens->Add(std::move(seq));
}

void MapItemPresenter::SetGraphicsGrayscale(bool grayscale) {
    using Torvane::SpriteShaders::Adapters::SpriteGrayscaleShaderAdapter;
    grayscale_ = grayscale;
    // Inactive pictures too: an item bound while its location is locked is greyed when shown.
    for (engine::SpriteRenderer* renderer : container_.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        auto* adapter = renderer->Object().GetComponent<SpriteGrayscaleShaderAdapter>();
        if (adapter == nullptr) {
            // A renderer that has no adapter was never greyed here, so there is nothing to undo
            // and none is added.
            if (!grayscale) continue;
            adapter = &renderer->Object().AddComponent<SpriteGrayscaleShaderAdapter>(renderer);
        }
        // Turning grayscale off keeps the adapter and only resets its values, so the next greying
        // finds it again.
        adapter->Power(grayscale ? 0.7f : 0.0f);
        adapter->Saturation(grayscale ? 0.2f : 0.0f);
        adapter->Alpha(grayscale ? 0.8f : 1.0f);
    }
}

void MapItemPresenter::OnSelectionChanged(bool selected) {
    // Losing the selection has no effect on the view. The punch below is for any item; what
    // follows it is for chests.
    if (!selected) return;
    TouchMapItem();
    auto* chest = dynamic_cast<ChestItemModel*>(model_.get());
    if (chest == nullptr) return;
    const ConfigsData::ItemsGenerationRules* rules = chest->GenerationRules();
    // A chest opened before hands out what it still holds at once.
    const bool partlyOpened = rules != nullptr && chest->ItemsLeftForGeneration() < rules->Count;
    if (services_.ChestWindow && chest->Playable() && !partlyOpened) {
        // The window shows what the chest can give now (the entries the player's level unlocks
        // and the active character's item); its open button opens it (while it is still this
        // chest's view).
        std::vector<std::string> contents = ChestPossibleContents();
        const std::string runtimeId = chest->RuntimeId();
        // The callback may run much later, when this view is gone or has been pooled and bound to
        // another item. The handle covers the first case and the runtime id the second, which is
        // why it does not capture this.
        const engine::ViewHandle self = Object().Handle();
        auto open = [self, runtimeId] {
            engine::ViewObject* view = self.Get();
            auto* presenter = view != nullptr ? view->GetComponent<MapItemPresenter>() : nullptr;
            if (presenter != nullptr && presenter->model_ && presenter->model_->RuntimeId() == runtimeId) presenter->OpenChest();
        };
        // A true result leaves the opening to the callback; otherwise control falls through to
        // OpenChest.
        if (services_.ChestWindow(chest->DesignId(), runtimeId, std::move(contents), std::move(open))) return;
    }
    OpenChest();
}

void MapItemPresenter::OnSelectForMerge(bool selected, const CellCoordinates&, bool) {
    selected ? movement_.PlayHighlightAnimation() : movement_.StopHighlightTween();
}

std::vector<std::string> MapItemPresenter::ChestPossibleContents() const {
    const auto* chest = dynamic_cast<const ChestItemModel*>(model_.get());
    const ConfigsData::ItemsGenerationRules* rules = chest != nullptr ? chest->GenerationRules() : nullptr;
    std::vector<std::string> contents;
    if (rules == nullptr || services_.Generator == nullptr) return contents;
    // Lists the candidates the generator allows and does not use the chest's seed, so this is what
    // may come out and not what will.
    for (const auto& entry : services_.Generator->GetGenerationParams(*rules)) contents.push_back(entry.Id);
    return contents;
}

std::vector<std::string> MapItemPresenter::ChestContents() const {
    const auto* chest = dynamic_cast<const ChestItemModel*>(model_.get());
    std::vector<std::string> contents;
    if (chest == nullptr || services_.Generator == nullptr) return contents;
    const ConfigsData::ItemsGenerationRules* rules = chest->GenerationRules();
    if (rules != nullptr && rules->Count > 0 && chest->ItemsLeftForGeneration() > 0) {
        // The whole list is drawn again with the chest's seed, and the part already given is cut
        // off the front. With a Count of 5 and 2 items left, 5 are drawn, the first 3 are erased
        // and the last 2 remain.
        contents = services_.Generator->GenerateItemsIds(*rules, rules->Count, chest->GenerationSeed());
        // The entries handed out before are the first ones.
        const int handedOut = std::clamp(rules->Count - chest->ItemsLeftForGeneration(), 0,
                                         static_cast<int>(contents.size()));
        contents.erase(contents.begin(), contents.begin() + handedOut);
    }
    return contents;
}

void MapItemPresenter::ShowChestBubble(std::vector<std::string> contents) {
    // Stored even when it is empty or no signal can be sent, since Reset looks at this list to
    // decide whether a bubble has to be taken back.
    chestBubble_ = std::move(contents);
    if (services_.SignalBus != nullptr && model_)
        services_.SignalBus->Fire(Signals::MapItems::ChestBubbleChangedSignal{model_->RuntimeId(), chestBubble_});
}

void MapItemPresenter::OpenChest() {
    // This local pointer keeps the chest alive during SendItemDestroyed below, which can run
    // OnModelDestroyed and release model_ in the middle of that call.
    auto chestModel = std::dynamic_pointer_cast<ChestItemModel>(model_);
    if (!chestModel || !chestModel->Playable() || services_.Generator == nullptr || services_.Field == nullptr) return;
    ChestItemModel& chest = *chestModel;
    // Read while the chest is still on the field, because the spawn signal at the end needs the
    // cell after the chest may have been destroyed.
    const CellCoordinates cell = services_.Field->GetItemFieldPosition(chest.RuntimeId());
    std::vector<std::string> contents = ChestContents();
    if (contents.empty()) {
        engine::log::Error("Object at {} can't generate items. No rules for generation", cell.ToString());
        return;
    }
    const int freeCells = std::max(0, services_.Field->FreeCellsCount());
    std::vector<std::string> batch = contents;
    // With 5 items due and 3 free cells, the batch takes the first 3 and the other 2 stay in the
    // chest. With no free cell the batch is empty and the chest keeps everything.
    if (freeCells < static_cast<int>(batch.size())) batch.resize(static_cast<std::size_t>(freeCells));
    // Must come after ChestContents, whose result depends on the remaining count, and before the
    // test below, which reads the new count.
    chest.UpdateGeneratedItemsCount(static_cast<int>(batch.size()));
    engine::SignalBus& bus = *services_.SignalBus;
    const std::string designId = chest.DesignId();
    if (chest.ItemsLeftForGeneration() <= 0) {
        bus.Fire(Signals::MapItems::ChestOpenedSignal{designId});
        chest.SendItemDestroyed();
    } else {
        // The bubble gets what follows the batch, which is also what ChestContents would yield
        // from the new count on the next opening.
        ShowChestBubble(std::vector<std::string>(contents.begin() + static_cast<std::ptrdiff_t>(batch.size()), contents.end()));
        bus.Fire(Signals::Map::NotEnoughSpaceSignal{true});
    }
    // Sent last: by now the chest has either reported its own destruction or announced what it
    // still holds.
    Signals::Map::SpawnItemsSignal spawn;
    spawn.SpawnCoordinates = cell;
    spawn.ItemsIds = std::move(batch);
    spawn.Placement = SpawnItemPlacement::Chest;
    bus.Fire(spawn);
}

void MapItemPresenter::OnModelDestroyed() {
    if (!model_) return;
    // Copied first, because Reset drops the model and the id is still needed to find the right
    // pool.
    const std::string designId = model_->DesignId();
    auto& view = Object();
    Reset();
    if (services_.ReturnToPool) services_.ReturnToPool(designId, view);
}

}  // namespace Game::Map::MapItems
