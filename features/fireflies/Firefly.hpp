#pragma once
// One firefly: its model, its view (a small picture that flies in a straight line across the map,
// can be dragged, stops while paused), the pool of views, and the controller that turns a tap into
// a landing: the firefly falls onto the nearest free cell below it (locked while it falls),
// bursts, and reports the cell so that the fireflies service puts its item there. A tap without a
// free cell shows the no-place tip for 1.5 s; an ad firefly's tap goes to the service.
//
// Flight: heading = unit vector from the start towards the direction point (a zero heading flies
// along +x); each frame the view moves heading x speed x the frame's time unless it is dragged or
// paused; it ends when its x reaches the finish x, or after MaxFlightSeconds of flight, so that a
// firefly heading away from the finish never stays for good.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class Sprite;
class SpriteRenderer;
class ViewObject;
class ViewTree;
}  // namespace engine
namespace Game::Map {
class IFieldDataProvider;
class IFieldDataWriter;
class IGridCoordinatesConverter;
}  // namespace Game::Map

namespace Game::Fireflies {

struct FireflyModel {
    static constexpr const char* AdPlacement = "fireflies";
    float Speed = 0.0f;
    engine::Vector3 StartPoint, FinishPoint, DirectionPoint;
    bool UseAd = false;
    std::string Id;  // the view template path, also its pool id
};

class FireflyView {
public:
    static constexpr float MaxFlightSeconds = 60.0f;
    static constexpr float HitRadius = 0.45f;

    explicit FireflyView(engine::ViewObject& root, bool ad);

    engine::ViewObject& Root() const { return *root_; }
    engine::ViewObject* Content() const { return content_; }
    engine::ViewObject* Trail() const { return trail_; }
    engine::ViewObject* Explosion() const { return explosion_; }
    engine::ViewObject* NoPlaceTip() const { return tip_; }

    void SetOnPath(float speed, engine::Vector3 start, engine::Vector3 finish, engine::Vector3 direction);
    void RemoveFromPath() { flying_ = false; }
    bool Flying() const { return flying_; }
    // One frame of the flight.
    void Advance(float deltaSeconds);
    void PauseMovement(bool pause) { paused_ = pause; }
    bool Paused() const { return paused_; }
    void Show(bool visible);
    void SetSortingOrder(int order);
    // Back to the pool: the flight stops and the sorting order is the default again.
    void Reset();
    engine::Vector3 Position() const;
    void SetPosition(engine::Vector3 world);

    // Input from the map: a tap, and a drag that moves the view.
    bool HitTest(engine::Vector2 world) const;
    void Tap();
    void BeginDrag() { dragging_ = true; }
    void Drag(engine::Vector3 world);
    void EndDrag() { dragging_ = false; }
    bool Dragging() const { return dragging_; }

    engine::Event<> FireflyClickedEvent;
    engine::Event<> FireflyCompletePathEvent;
    engine::Event<engine::Vector3> FireflyDraggingEvent;

    // Takes the pictures once the atlas is there.
    void TakeSprites(const std::function<std::shared_ptr<const engine::Sprite>(const std::string&)>& sprites);

private:
    void CheckFinish();

    engine::ViewObject* root_ = nullptr;
    engine::ViewObject* content_ = nullptr;
    engine::ViewObject* trail_ = nullptr;
    engine::ViewObject* explosion_ = nullptr;
    engine::ViewObject* tip_ = nullptr;
    std::vector<engine::SpriteRenderer*> renderers_;
    std::vector<int> defaultOrders_;
    engine::Vector3 heading_{1.0f, 0.0f, 0.0f};
    float speed_ = 0.0f;
    float finishX_ = 0.0f;
    float flown_ = 0.0f;
    bool flying_ = false;
    bool paused_ = false;
    bool dragging_ = false;
};

// Parks the views by template path; makes a new one when none is parked.
class IFireflyViewPool {
public:
    virtual ~IFireflyViewPool() = default;
    virtual std::shared_ptr<FireflyView> GetFirefly(const std::string& path) = 0;
    virtual void ReturnFireFly(const std::string& path, std::shared_ptr<FireflyView> view) = 0;
};

class FireflyViewPool final : public IFireflyViewPool {
public:
    // `adPath`: views of this path are ad fireflies.
    FireflyViewPool(engine::ViewTree& views, std::string adPath);
    std::shared_ptr<FireflyView> GetFirefly(const std::string& path) override;
    void ReturnFireFly(const std::string& path, std::shared_ptr<FireflyView> view) override;
    std::size_t Parked() const;

private:
    engine::ViewObject* root_ = nullptr;
    std::string adPath_;
    std::map<std::string, std::vector<std::shared_ptr<FireflyView>>> parked_;
};

class FireflyController : public std::enable_shared_from_this<FireflyController> {
public:
    static constexpr double NoPlaceTipShowDuration = 1.5;
    static constexpr double ExplosionDuration = 0.5;
    static constexpr int DroppedFirefliesLayerOrder = 16;
    static constexpr float FallingDuration = 0.35f;

    struct Services {
        const Map::IFieldDataProvider* Field = nullptr;
        Map::IFieldDataWriter* FieldWriter = nullptr;
        const Map::IGridCoordinatesConverter* Grid = nullptr;
        IFireflyViewPool* Pool = nullptr;
        engine::SignalBus* SignalBus = nullptr;
    };

    FireflyController(std::shared_ptr<FireflyView> view, FireflyModel model, Services services);
    ~FireflyController();
    FireflyController(const FireflyController&) = delete;
    FireflyController& operator=(const FireflyController&) = delete;

    void Init();
    void Dispose();
    void PauseMovement(bool pause);
    void Show(bool visible);
    void FireflyLanding(bool fallAnimation);
    void ActivateNoPlaceTip();

    bool IsAdFirefly() const { return model_.UseAd; }
    const FireflyModel& Model() const { return model_; }
    FireflyView* View() const { return view_.get(); }
    bool Landing() const { return landing_; }
    bool TipShown() const;

    // The view's events.
    void OnFireflyClicked();
    void OnFireflyCompletePath();

    engine::Event<std::optional<Map::CellCoordinates>> FireflyGenerateItemEvent;
    engine::Event<std::shared_ptr<FireflyController>> FireflyLifeEndEvent;
    engine::Event<std::shared_ptr<FireflyController>> AdFireflyClickEvent;

private:
    // Owned by the controller's scope (its end destroys them); the service keeps an ended firefly
    // until the next frame, so a landing that ends the life runs to its end.
    static engine::Task<void> Land(FireflyController* self, bool fall);
    static engine::Task<void> TipFor(FireflyController* self);
    void Unlisten();

    std::shared_ptr<FireflyView> view_;
    FireflyModel model_;
    Services services_;
    std::vector<std::uint64_t> listeners_;
    bool landing_ = false;
    bool ended_ = false;
    bool disposed_ = false;
    engine::TaskScope scope_{"FireflyController"};
};

}  // namespace Game::Fireflies
