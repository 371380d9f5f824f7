#pragma once
// The Midas Touch mode: the player marks field items to sell, and leaving the mode sells every
// marked item at once.
//
// MidasModeHandler switches the field and the HUD in and out of the mode: on entering, every
// sellable item (MidasTouchConfig) of the unlocked locations is highlighted and stops taking
// drags, every other item is greyed and its cell locked, and so is the cell of any item created
// while the mode is on; leaving undoes all of it. It publishes the mode (IMidasModeState).
//
// MidasTouchService keeps the marked items (SellMapItem / UndoSell, from the map hints) with a
// bubble over each, and sells them when the mode ends. The sale is one backend call
// ("sellMidasItems") that removes the items from the stored field and adds their price to the
// balances in one write; only its answer removes the items here and raises the wallet, so the
// field and the wallet are both as before the sale or both as after it. The live field is saved
// first, so that the backend knows every item. A refused or failed sale gives the items back to
// the field as they were; a sale still waiting when the map scene ends is settled by the next
// start, which loads the backend's state.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine
namespace ConfigsData {
class RewardData;
class MidasTouchConfig;
}
namespace Models {
class WalletDataModel;
}
namespace Signals::Map {
struct ItemModelCreatedSignal;
struct MapEmptyCellClickedSignal;
}  // namespace Signals::Map
namespace Signals::MapItems {
struct MapItemPressedSignal;
}
namespace Signals::MidasTouch {
struct EnterMidasTouchModeSignal;
struct ExitMidasTouchModeSignal;
}  // namespace Signals::MidasTouch
namespace Game::Map {
class IFieldDataProvider;
class IFieldDataWriter;
class IItemsModelsCollection;
namespace MapItems {
class BaseMapItemModel;
}
namespace Locations {
class ILocationDataProvider;
}
}  // namespace Game::Map

namespace Game::MidasTouch {

using ConfigGetter = std::function<std::shared_ptr<const ConfigsData::MidasTouchConfig>()>;

// Whether a reward pays wallet currency only (soft, hard or location currency, each a positive
// amount): what the backend's sale can pay. False for none.
bool WalletOnlyReward(const ConfigsData::RewardData* reward);
using ItemPtr = std::shared_ptr<Map::MapItems::BaseMapItemModel>;

class IMidasModeState {
public:
    virtual ~IMidasModeState() = default;
    // Raised with the new state before IsActive changes.
    engine::Event<bool> StateChanged;
    virtual bool IsActive() const = 0;
};

class IMidasTouchService {
public:
    virtual ~IMidasTouchService() = default;
    virtual void SellMapItem(const std::string& mapItemRuntimeId) = 0;
    virtual void UndoSell(const std::string& mapItemRuntimeId) = 0;
};

// The item views the mode greys (null when the item has no view).
using ItemViewOf = std::function<engine::ViewObject*(const std::string& runtimeId)>;

// Greys or ungreys every sprite of a view.
void SetGraphicsGrayscale(engine::ViewObject& view, bool grey);

class MidasModeHandler final : public IMidasModeState, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        ConfigGetter Config;
        Map::IFieldDataWriter* FieldWriter = nullptr;
        const Map::IFieldDataProvider* Field = nullptr;
        const Map::Locations::ILocationDataProvider* Locations = nullptr;
        const Map::IItemsModelsCollection* Items = nullptr;
        ItemViewOf ItemView;
        // Shows or hides the Midas HUD in place of the game HUD (may be empty).
        std::function<void(bool)> ShowMidasHud;
        // True for a building that still has to be built (it stays grey after the mode).
        std::function<bool(const Map::MapItems::BaseMapItemModel&)> RequiresBuilding;
    };

    explicit MidasModeHandler(Services services);
    ~MidasModeHandler() override;

    void Initialize() override;
    void Dispose() override;
    bool IsActive() const override { return active_; }

    // What the mode holds now (for the state dump and tests).
    const std::vector<ItemPtr>& SellableItems() const { return _sellableItemModelsList; }
    const std::vector<Map::CellCoordinates>& LockedCells() const { return _nonSellableItemCoordinatesList; }

private:
    void OnEnter();
    void OnExit();
    void OnItemModelCreated(const Signals::Map::ItemModelCreatedSignal& signal);

    Services services_;
    bool active_ = false;
    bool subscribed_ = false;
    bool createdSubscribed_ = false;
    std::vector<ItemPtr> _sellableItemModelsList;
    std::vector<std::pair<engine::ViewObject*, std::string>> _nonSellableItemPresentersList;  // view, runtime id
    std::vector<Map::CellCoordinates> _nonSellableItemCoordinatesList;
};

// The backend's sale: exactly one of the callbacks runs, unless the request is dropped.
class IMidasSaleBackend {
public:
    virtual ~IMidasSaleBackend() = default;
    // `added`: currency code ("SC", "HC", "LC") to the amount the backend added.
    virtual void SellMidasItems(const std::vector<std::string>& runtimeIds,
                                std::function<void(const std::map<std::string, int>& added)> success,
                                std::function<void(const std::string& message)> fail,
                                std::function<void()> dropped) = 0;
};

// One bubble over a marked item: where it is and what it shows.
class IMidasBubble {
public:
    virtual ~IMidasBubble() = default;
    engine::Event<> Selected;
};

// Makes and parks the bubbles (views live with the map).
class IMidasBubbleFactory {
public:
    virtual ~IMidasBubbleFactory() = default;
    // A bubble over `cell` showing the reward's icon; null when none can be made.
    virtual std::shared_ptr<IMidasBubble> CreateBubble(const std::string& rewardId, const Map::CellCoordinates& cell) = 0;
    virtual void ReturnBubble(const std::shared_ptr<IMidasBubble>& bubble) = 0;
};

// The two map hints: the sell hint (Sell button) and the undo hint (Undo button) beside an item.
class IMidasHints {
public:
    virtual ~IMidasHints() = default;
    virtual void ShowSell(const std::string& runtimeId, engine::Vector3 world, const std::string& itemName) = 0;
    virtual void ShowUndo(const std::string& runtimeId, engine::Vector3 world, const std::string& itemName) = 0;
    virtual void HideSell() = 0;
    virtual void HideUndo() = 0;
    // Raised with the hint's item when its button is pressed.
    engine::Event<std::string> SellPressed;
    engine::Event<std::string> UndoPressed;
};

class MidasTouchService final : public IMidasTouchService, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        ConfigGetter Config;
        const Map::IFieldDataProvider* Field = nullptr;
        const Map::IItemsModelsCollection* Items = nullptr;
        std::function<engine::Vector3(const Map::CellCoordinates&)> CellToWorld;
        // The display name of a design (its translated name).
        std::function<std::string(const std::string& designId)> DisplayName;
        IMidasBubbleFactory* Bubbles = nullptr;
        IMidasHints* Hints = nullptr;
        IMidasSaleBackend* Backend = nullptr;
        ::Models::WalletDataModel* Wallet = nullptr;
        // Completes once the backend holds the live field (may be empty).
        std::function<engine::Task<void>()> SyncField;
    };

    // What the last sale came to (the state dump shows it).
    enum class SaleState { None, Pending, Sold, Failed };

    explicit MidasTouchService(Services services);
    ~MidasTouchService() override;

    void Initialize() override;
    void Dispose() override;

    void SellMapItem(const std::string& mapItemRuntimeId) override;
    void UndoSell(const std::string& mapItemRuntimeId) override;

    // The marked items' runtime ids, in marking order.
    std::vector<std::string> MarkedItems() const { return order_; }
    bool HasBubble(const std::string& runtimeId) const { return _bubbleControllers.count(runtimeId) != 0; }
    SaleState LastSale() const { return lastSale_; }
    // The items of the sale waiting for the backend's answer.
    std::size_t PendingSaleItems() const { return pending_.size(); }

private:
    struct Sold {
        ItemPtr model;
        std::string designId;
        std::string rewardId;
        Map::CellCoordinates cell;
    };

    void OnEnter();
    void OnExit();
    void OnMapItemPressed(const Signals::MapItems::MapItemPressedSignal& signal);
    void OnEmptyCellClicked();
    void DisposeBubble(const std::string& runtimeId);
    void DisposeAllBubbles();
    void HideHints();
    void SubscribeInput(bool subscribe);
    void StartSale(std::vector<Sold> sold);
    void OnSaleSucceeded(const std::map<std::string, int>& added);
    void OnSaleFailed(const std::string& message);
    static engine::Task<void> RunSale(MidasTouchService* self, std::vector<std::string> ids);
    std::string NameOf(const std::string& designId) const;

    Services services_;
    std::unordered_map<std::string, ItemPtr> _mapItemsToSell;
    std::vector<std::string> order_;
    std::unordered_map<std::string, std::shared_ptr<IMidasBubble>> _bubbleControllers;
    std::unordered_map<std::string, std::uint64_t> bubbleSubscriptions_;
    std::vector<Sold> pending_;
    SaleState lastSale_ = SaleState::None;
    bool modeOn_ = false;
    bool subscribed_ = false;
    bool inputSubscribed_ = false;
    std::uint64_t sellId_ = 0, undoId_ = 0;
    engine::TaskScope scope_{"MidasTouchService"};
};

}  // namespace Game::MidasTouch
