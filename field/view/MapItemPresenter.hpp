#pragma once
// The behaviour on the root of an item's view: binds the view to the item's model, turns the
// model's events into visual changes (visibility, the tap punch, the merge preview, the drop
// glides through the drag component), and gives the view back to its pool when the model is
// destroyed. A chest hands out its contents in batches no larger than the free cells: a full chest
// from its window (which lists what it may give), a partly opened one at once on a tap or from its
// collect bubble; a character unlocked or a step of the character line draws its contents again (the
// character's item among them). A house shows its restored picture once restored. An item is greyed (its
// picture faded towards gray) while a building's build runs.
//
// View layout (built by MapItemsManager): the root carries this presenter, the drag component and
// the pick area; its child "Container" holds the item's picture, its child "Plate" the plate.

#include "engine/signals/ScopedConnection.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "field/CellCoordinates.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class Sprite;
class ViewObject;
}  // namespace engine

namespace Game::Map {
class IFieldDataProvider;
class IItemGeneratorService;
namespace MapItems {
class BaseMapItemModel;
}
}  // namespace Game::Map

namespace Game::Map::View {
class ItemMovementComponent;
}

namespace Game::Map::MapItems {

class BaseMapItemPresenter : public engine::Component {
public:
    virtual void Reset() = 0;
    virtual const std::string& DesignModelId() const = 0;
    virtual const std::string& RuntimeId() const = 0;
    virtual void Initialize(std::shared_ptr<BaseMapItemModel> itemModel) = 0;
    virtual void SetInteractable(bool value) = 0;
    virtual void SetTargetPosition(const CellCoordinates& cell) = 0;
    virtual void TouchMapItem() = 0;
    virtual void PlayCreateAnimation() = 0;
    // Fades the item's picture towards gray (or back); also for a view bound while hidden.
    virtual void SetGraphicsGrayscale(bool /*grayscale*/) {}
    virtual bool GraphicsGrayscale() const { return false; }
    virtual View::ItemMovementComponent* Movement() const = 0;
    virtual const std::shared_ptr<BaseMapItemModel>& Model() const = 0;
};

class MapItemPresenter final : public BaseMapItemPresenter {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        engine::TweenManager* Tweens = nullptr;
        const IFieldDataProvider* Field = nullptr;
        IItemGeneratorService* Generator = nullptr;
        // Gives the view back to the pool of its design id.
        std::function<void(const std::string& designId, engine::ViewObject& view)> ReturnToPool;
        // Shows the chest window for a selected chest (its design and runtime ids, what it can
        // give, and what opens it); false when there is no window, and the chest opens at once.
        std::function<bool(const std::string& designId, const std::string& runtimeId, std::vector<std::string> contents,
                           std::function<void()> open)>
            ChestWindow;
        // The item's picture as its model stands now (a house restored or not); may be empty.
        std::function<std::shared_ptr<const engine::Sprite>(const BaseMapItemModel& model)> Picture;
    };

    MapItemPresenter(Services services, View::ItemMovementComponent& movement, engine::ViewObject& container)
        : services_(std::move(services)), movement_(movement), container_(container) {}
    // The view's children are gone by now: only the model's events and the tweens are let go.
    ~MapItemPresenter() override;

    void Reset() override;
    const std::string& DesignModelId() const override;
    const std::string& RuntimeId() const override;
    void Initialize(std::shared_ptr<BaseMapItemModel> itemModel) override;
    void SetInteractable(bool value) override;
    void SetTargetPosition(const CellCoordinates& cell) override;
    void TouchMapItem() override;
    void PlayCreateAnimation() override;
    void SetGraphicsGrayscale(bool grayscale) override;
    bool GraphicsGrayscale() const override { return grayscale_; }
    View::ItemMovementComponent* Movement() const override { return &movement_; }
    const std::shared_ptr<BaseMapItemModel>& Model() const override { return model_; }

    // The chest's part: hands out the next batch (no more than the free cells).
    void OpenChest();
    // What a partly opened chest still holds, in the order it hands it out (its collect bubble);
    // empty for a full chest or another item.
    const std::vector<std::string>& ChestBubble() const { return chestBubble_; }
    // What a chest may give now, by its rules (the entries the player's level unlocks and the
    // active character's item); empty for another item.
    std::vector<std::string> ChestPossibleContents() const;

private:
    void OnPlayable(bool playable);
    // Puts the model's current picture on the view (a house swaps it when restored).
    void UpdatePicture();
    void OnSelectionChanged(bool selected);
    void OnSelectForMerge(bool selected, const CellCoordinates& target, bool playAnimation);
    void OnModelDestroyed();
    // The chest's contents still due, drawn again from its seed.
    std::vector<std::string> ChestContents() const;
    void ShowChestBubble(std::vector<std::string> contents);
    // The character line moved on: a partly opened chest shows what it holds now.
    void RefreshChest();
    void Unsubscribe();

    Services services_;
    View::ItemMovementComponent& movement_;
    engine::ViewObject& container_;
    std::shared_ptr<BaseMapItemModel> model_;
    std::vector<std::uint64_t> subscriptions_;
    std::uint64_t restoreSubscription_ = 0;
    std::vector<std::string> chestBubble_;
    std::vector<engine::ScopedConnection> chestSignals_;
    bool grayscale_ = false;
    engine::TweenHandle punchTween_, createTween_;
};

}  // namespace Game::Map::MapItems
