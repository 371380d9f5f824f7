/*
 * Holds each balloon in two places: the live object in balloons_, which Tick moves and the touch
 * methods search, and the design id in the saved offers model, which outlasts the scene. Signals
 * bring balloons in and out: a discovery runs through OnDiscovered to Create, the end of initial
 * loading through ReleaseSavedBalloons to Create, and a purchase through OnBought to End, where
 * finished flights arrive as well. End clears both places. A drag is held in dragged_, a plain
 * pointer to a balloon owned by balloons_.
 */
#include "shop/offers/ItemPromoOffers.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>

namespace Services::Offers::ItemPromoOffer {

namespace {
constexpr int kSortingOrder = 95;  // over the gull and the clouds
constexpr float kMaxIconSize = 1.2f;  // world units
}  // namespace

ItemPromoOffersService::ItemPromoOffersService(Dependencies dependencies) : d_(std::move(dependencies)) {}

ItemPromoOffersService::~ItemPromoOffersService() { Dispose(); }

void ItemPromoOffersService::Initialize() {
    // A second call would connect each handler twice. Dispose clears the flag again.
    if (initialized_) return;
    initialized_ = true;
    connections_.push_back(
        d_.signalBus.Connect<Signals::LocalData::InitialLoadingFinishedSignal>([this] { ReleaseSavedBalloons(); }));
    connections_.push_back(d_.signalBus.Connect<Signals::Discoveries::UnlockDiscoveryItemSignal>(
        [this](const Signals::Discoveries::UnlockDiscoveryItemSignal& s) {
            OnDiscovered(s.DesignId, s.CellCoordinates.GridCoordinates.x, s.CellCoordinates.GridCoordinates.y);
        }));
    connections_.push_back(d_.signalBus.Connect<Signals::Offers::ItemPromoOfferBuySignal>(
        [this](const Signals::Offers::ItemPromoOfferBuySignal& s) { OnBought(s.MapItemDesignId); }));
}

void ItemPromoOffersService::Dispose() {
    if (!initialized_) return;
    initialized_ = false;
    // The handlers capture this, so their connections must not outlive the service.
    connections_.clear();
    // Live balloons stay in the saved list; their views go with the scene.
    dragged_ = nullptr;
    balloons_.clear();
}

const ItemPromoOffersService::Balloon* ItemPromoOffersService::Find(const std::string& designId) const {
    for (const auto& b : balloons_)
        if (b->designId == designId) return b.get();
    return nullptr;
}

void ItemPromoOffersService::OnDiscovered(const std::string& designId, int cellX, int cellY) {
    const auto config = d_.config ? d_.config() : nullptr;
    if (!config || config->GetMapItemOfferData(designId) == nullptr) return;
    const auto& saved = d_.model.ItemPromoOffers();
    // Both lists are checked, because a saved id has no live balloon until ReleaseSavedBalloons
    // has run.
    if (Find(designId) != nullptr || std::find(saved.begin(), saved.end(), designId) != saved.end()) {
        engine::log::Info("Item promo {}: a balloon is already on its way", designId);
        return;
    }
    const engine::Vector3 start = d_.cellToWorld ? d_.cellToWorld(cellX, cellY) : engine::Vector3{};
    // The id is saved only once the balloon exists, so a failed Create leaves no entry behind.
    if (Create(designId, start) == nullptr) return;
    d_.model.AddItemPromoOffer(designId);
    if (d_.save) d_.save();
}

void ItemPromoOffersService::ReleaseSavedBalloons() {
    // The saved balloons rise once per service, even if the loading signal fires again.
    if (released_) return;
    released_ = true;
    const std::vector<std::string> saved = d_.model.ItemPromoOffers();
    for (const auto& designId : saved) {
        if (Find(designId) != nullptr) continue;
        const engine::Vector2 c = d_.randomInCircle ? d_.randomInCircle() : engine::Vector2{};
        // A random point of (0.5, -0.5) gives x = 2 + 3 * 0.5 = 3.5 and y = 2 - 3 * 0.5 = 0.5.
        Create(designId, {2.0f + SpawnCircleSize * c.x, 2.0f + SpawnCircleSize * c.y, 2.0f});
    }
}

ItemPromoOffersService::Balloon* ItemPromoOffersService::Create(const std::string& designId, engine::Vector3 start) {
    const auto config = d_.config ? d_.config() : nullptr;
    if (!config) return nullptr;
    // One root is shared by the balloons. It is made on first use, and made again if the old one
    // has been destroyed.
    if (root_ == nullptr || !engine::ViewObject::IsAlive(root_)) root_ = &d_.views.CreateRoot("BalloonItemsPoolRoot");
    auto balloon = std::make_unique<Balloon>();
    balloon->designId = designId;
    balloon->speed = config->PromoOfferBalloonSpeed;
    balloon->start = start;
    balloon->position = start;
    balloon->finish = {config->BalloonFinishPointX, config->BalloonFinishPointY, 0.0f};
    engine::ViewObject& object = root_->CreateChild("ItemPromoBalloonView");
    object.SetPosition(start);
    engine::ViewObject& body = object.CreateChild("Balloon");
    auto& back = body.AddComponent<engine::SpriteRenderer>();
    back.sprite = "Balloon";
    // May be null while the atlas is not there; Tick then asks again by the name kept in
    // back.sprite.
    back.spriteAsset = d_.sprite ? d_.sprite("Balloon") : nullptr;
    back.size = {1.4f, 1.7f};
    back.sortingOrder = kSortingOrder;
    engine::ViewObject& content = object.CreateChild("Content");
    content.SetLocalPosition({0.0f, 0.1f, 0.0f});
    auto& icon = content.AddComponent<engine::SpriteRenderer>();
    icon.sprite = "Icon_" + designId;
    icon.spriteAsset = d_.sprite ? d_.sprite(icon.sprite) : nullptr;
    // 1.2 * 0.75 gives a square of 0.9 units, which fits inside the 1.4 by 1.7 balloon.
    icon.size = {kMaxIconSize * 0.75f, kMaxIconSize * 0.75f};
    icon.sortingOrder = kSortingOrder + 1;
    balloon->object = &object;
    balloon->icon = &icon;
    balloon->back = &back;
    engine::log::Info("Item promo balloon for {} at ({:.1f}, {:.1f})", designId, start.x, start.y);
    // The vector holds pointers, so the returned address and dragged_ stay valid when it grows or
    // loses other balloons.
    balloons_.push_back(std::move(balloon));
    return balloons_.back().get();
}

void ItemPromoOffersService::Tick() {
    if (balloons_.empty()) return;
    const float dt = d_.deltaTime ? d_.deltaTime() : 0.0f;
    // Ids are collected first, because End erases from balloons_ and would break the loop over it.
    std::vector<std::string> finished;
    for (auto& b : balloons_) {
        // The pictures come once the items' atlas is there.
        for (engine::SpriteRenderer* renderer : {b->icon, b->back})
            if (renderer && !renderer->spriteAsset && d_.sprite) renderer->spriteAsset = d_.sprite(renderer->sprite);
        // The frame that uses up the delay does not move the balloon yet. The delay also runs down
        // during a drag, since this test comes before the drag test.
        if (b->delayLeft > 0.0) {
            b->delayLeft -= dt;
            continue;
        }
        if (b->dragging) continue;
        // Only x decides, so a balloon dragged beyond the finish point's x ends after it is let
        // go, whatever its y.
        if (b->position.x >= b->finish.x) {
            finished.push_back(b->designId);
            continue;
        }
        // The heading comes from start and finish, not from the current position, so a drag moves
        // the balloon onto a parallel path. From (2, 2, 0) to (14, 7, 0) the length is 13; at
        // speed 1.3 one second adds 1.2 to x and 0.5 to y.
        engine::Vector3 direction{b->finish.x - b->start.x, b->finish.y - b->start.y, b->finish.z - b->start.z};
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length > 0.0f) {
            b->position.x += direction.x / length * b->speed * dt;
            b->position.y += direction.y / length * b->speed * dt;
        }
        if (engine::ViewObject::IsAlive(b->object)) b->object->SetPosition(b->position);
    }
    for (const auto& id : finished) {
        engine::log::Info("Item promo balloon for {} reached its finish", id);
        End(id);
    }
}

void ItemPromoOffersService::OnBought(const std::string& designId) { End(designId); }

void ItemPromoOffersService::End(const std::string& designId) {
    // The saved entry goes even when no balloon is live, so a purchase made before the saved
    // balloons rise still clears it.
    d_.model.RemoveItemPromoOffer(designId);
    if (d_.save) d_.save();
    auto it = std::find_if(balloons_.begin(), balloons_.end(), [&](const auto& b) { return b->designId == designId; });
    if (it == balloons_.end()) return;
    // Must be reset before the erase below frees the balloon; a Drag that follows then does
    // nothing.
    if (dragged_ == it->get()) dragged_ = nullptr;
    if (engine::ViewObject::IsAlive((*it)->object)) (*it)->object->Destroy();
    balloons_.erase(it);
}

ItemPromoOffersService::Balloon* ItemPromoOffersService::Hit(engine::Vector2 world) const {
    // Searched from the newest, so where balloons overlap the latest one takes the touch.
    for (auto it = balloons_.rbegin(); it != balloons_.rend(); ++it) {
        const auto& p = (*it)->position;
        if (std::hypot(world.x - p.x, world.y - p.y) <= HitRadius) return it->get();
    }
    return nullptr;
}

bool ItemPromoOffersService::Tap(engine::Vector2 world) {
    Balloon* balloon = Hit(world);
    if (balloon == nullptr) return false;
    if (d_.showWindow) d_.showWindow(balloon->designId, balloon->position);
    return true;
}

bool ItemPromoOffersService::BeginDrag(engine::Vector2 world) {
    Balloon* balloon = Hit(world);
    if (balloon == nullptr) return false;
    dragged_ = balloon;
    balloon->dragging = true;
    // Keeps the balloon from jumping to the finger: grabbed at x 5.3 with its centre at 5.0, it
    // stays 0.3 behind the finger throughout the drag.
    balloon->dragOffset = {world.x - balloon->position.x, world.y - balloon->position.y};
    return true;
}

void ItemPromoOffersService::Drag(engine::Vector2 world) {
    if (dragged_ == nullptr) return;
    dragged_->position.x = world.x - dragged_->dragOffset.x;
    dragged_->position.y = world.y - dragged_->dragOffset.y;
    if (engine::ViewObject::IsAlive(dragged_->object)) dragged_->object->SetPosition(dragged_->position);
}

void ItemPromoOffersService::EndDrag(engine::Vector2 world) {
    // Takes the last finger position before letting go; the flight goes on from there.
    Drag(world);
    if (dragged_ != nullptr) dragged_->dragging = false;
    dragged_ = nullptr;
}

}  // namespace Services::Offers::ItemPromoOffer
