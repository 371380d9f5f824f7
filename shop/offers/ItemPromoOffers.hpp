#pragma once
// Item promo balloons: when the player discovers an item design that the title data lists among
// its "ItemPromoOffers", a balloon with the item's icon rises from the cell where it appeared and,
// after 5 s, drifts towards the finish point ("BalloonFinishPointX/Y") at "PromoOfferBalloonSpeed"
// world units a second. A tap opens the item promo window; a drag holds the balloon (it moves
// with the finger and does not fly meanwhile). The balloon ends when its item is bought or when
// its x reaches the finish point's x; either way its design id leaves the "itemPromoOffers" list
// of the "offers" document, which keeps the balloons in flight across a restart (they rise again
// near (2, 2) after the next start). One balloon per design id: a design that already has a live
// balloon or a saved entry gets no second one. Main thread only.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "field/view/FieldDrones.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class Sprite;
class SpriteRenderer;
class ViewObject;
class ViewTree;
}  // namespace engine
namespace Models {
class IOffersDataModel;
}
namespace ConfigsData::Offers {
class OffersConfig;
}
namespace Signals::Discoveries {
struct UnlockDiscoveryItemSignal;
}
namespace Signals::Offers {
struct ItemPromoOfferBuySignal;
}

namespace Services::Offers::ItemPromoOffer {

class ItemPromoOffersService final : public Game::Map::View::IMapHoverPicker,
                                     public engine::di::IInitializable,
                                     public engine::di::IDisposable,
                                     public engine::di::ITickable {
public:
    static constexpr float SpawnCircleSize = 3.0f;
    static constexpr double DelayBeforeMovement = 5.0;  // seconds
    static constexpr float HitRadius = 0.6f;
    static constexpr const char* ViewId = "ItemPromoBalloonView.prefab";

    struct Dependencies {
        engine::SignalBus& signalBus;
        engine::ViewTree& views;
        Models::IOffersDataModel& model;
        std::function<std::shared_ptr<const ConfigsData::Offers::OffersConfig>()> config;
        // Sends the "offers" document.
        std::function<void()> save;
        // The world centre of a field cell by grid coordinates.
        std::function<engine::Vector3(int x, int y)> cellToWorld;
        // A sprite of the items' atlas by name; none while the atlas is not there.
        std::function<std::shared_ptr<const engine::Sprite>(const std::string&)> sprite;
        // Seconds of this frame.
        std::function<float()> deltaTime;
        // A random point in the unit circle.
        std::function<engine::Vector2()> randomInCircle;
        // Opens the item promo window for a design id, with the balloon's world position.
        std::function<void(const std::string& designId, engine::Vector3 position)> showWindow;
    };

    struct Balloon {
        std::string designId;
        engine::ViewObject* object = nullptr;
        engine::SpriteRenderer* icon = nullptr;
        engine::SpriteRenderer* back = nullptr;
        engine::Vector3 start{}, finish{}, position{};
        float speed = 0.0f;
        double delayLeft = DelayBeforeMovement;
        bool dragging = false;
        engine::Vector2 dragOffset{};
    };

    explicit ItemPromoOffersService(Dependencies dependencies);
    ~ItemPromoOffersService() override;

    void Initialize() override;
    void Dispose() override;
    void Tick() override;

    bool Tap(engine::Vector2 world) override;
    bool BeginDrag(engine::Vector2 world) override;
    void Drag(engine::Vector2 world) override;
    void EndDrag(engine::Vector2 world) override;

    // A design discovered at a cell (grid coordinates): a balloon when it is a promo item.
    void OnDiscovered(const std::string& designId, int cellX, int cellY);
    void OnBought(const std::string& designId);
    // The saved balloons rise again (after the start-up's loading).
    void ReleaseSavedBalloons();

    const std::vector<std::unique_ptr<Balloon>>& Balloons() const { return balloons_; }
    const Balloon* Find(const std::string& designId) const;

private:
    Balloon* Create(const std::string& designId, engine::Vector3 start);
    void End(const std::string& designId);
    Balloon* Hit(engine::Vector2 world) const;

    Dependencies d_;
    std::vector<std::unique_ptr<Balloon>> balloons_;
    Balloon* dragged_ = nullptr;
    std::vector<engine::ScopedConnection> connections_;
    engine::ViewObject* root_ = nullptr;
    bool initialized_ = false;
    bool released_ = false;
};

}  // namespace Services::Offers::ItemPromoOffer
