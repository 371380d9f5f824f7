#pragma once
// The merge-bonus badge: when a merge consumes a multiple of five items (five give two results
// instead of the one of three), a small badge pops up over the drop cell, bursts into sparks and
// shrinks away (1.1 s). Each merge is judged alone.
//
//   FieldHintView        the badge (world sprites under the map), one showing at a time
//   FieldHintController  shows badges at cells, reusing idle views and copying the template
//                        when all are busy (the template itself is never shown)
//   FieldHintsHandler    MergeResponseSuccessSignal -> a badge when MergedItemsCount % 5 == 0
//
// Main thread; the animation runs on the tweens.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/ViewHandle.hpp"
#include "field/CellCoordinates.hpp"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class ParticleSystem;
class SignalBus;
class ViewObject;
}  // namespace engine
namespace Game::Map {
class IGridCoordinatesConverter;
}
namespace Signals::Merge {
struct MergeResponseSuccessSignal;
}

namespace Guidance::Hints {

class IFieldHintView {
public:
    virtual ~IFieldHintView() = default;
    virtual bool IsActive() const = 0;
    engine::Event<IFieldHintView&> HintHiddenEvent;
    virtual void Show(engine::Vector3 position) = 0;
    virtual void Reset() = 0;
};

class FieldHintView final : public engine::Component, public IFieldHintView {
public:
    static constexpr float RiseDuration = 0.45f;
    static constexpr float PauseDuration = 0.2f;
    static constexpr float ShrinkDuration = 0.45f;
    static constexpr float TotalDuration = RiseDuration + PauseDuration + ShrinkDuration;

    engine::ViewObject* _hintContainer = nullptr;  // the badge: moves and scales
    engine::ViewObject* _particles = nullptr;      // the sparks
    engine::ParticleSystem* _particleSystem = nullptr;

    void SetTweens(engine::TweenManager& tweens) { tweens_ = &tweens; }

    bool IsActive() const override { return isActive_; }
    void Show(engine::Vector3 position) override;
    void Reset() override;
    // The group transparency of the badge (0..1): multiplies every sprite's own alpha.
    float Transparency() const { return transparency_; }

protected:
    void OnDestroyed() override;

private:
    void SetTransparency(float value);
    void SetParticles(bool on);

    engine::TweenManager* tweens_ = nullptr;
    engine::TweenHandle _tweenSequence;
    std::map<void*, float> baseAlpha_;
    float transparency_ = 1.0f;
    bool isActive_ = false;
};

// Builds a badge (hidden) under `parent`.
FieldHintView& BuildFieldHintView(engine::ViewObject& parent);

class IFieldHintController {
public:
    virtual ~IFieldHintController() = default;
    virtual void CreateMergeBonusHint(const Game::Map::CellCoordinates& cell) = 0;
};

class FieldHintController final : public IFieldHintController, public engine::di::IDisposable {
public:
    // Makes a copy of the template (a new badge under the template's parent).
    using Factory = std::function<FieldHintView&()>;

    FieldHintController(Factory factory, const Game::Map::IGridCoordinatesConverter& grid, FieldHintView* hintView);
    ~FieldHintController() override { Dispose(); }

    void CreateMergeBonusHint(const Game::Map::CellCoordinates& cell) override;
    void Dispose() override;

    const std::vector<FieldHintView*>& Hints() const { return _hints; }
    // The cells of the badges showing now, and how many badges were shown in all.
    std::vector<Game::Map::CellCoordinates> ActiveCells() const;
    int ShownCount() const { return shownCount_; }

private:
    FieldHintView& TakeView();
    void OnHintHidden(IFieldHintView& view);

    Factory _factory;
    const Game::Map::IGridCoordinatesConverter& _gridCoordinatesConverter;
    FieldHintView* _hintView;
    std::vector<FieldHintView*> _hints;
    std::map<FieldHintView*, std::pair<engine::Event<IFieldHintView&>::Id, engine::ViewHandle>> subscriptions_;
    std::map<FieldHintView*, Game::Map::CellCoordinates> cells_;
    int shownCount_ = 0;
};

class FieldHintsHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    FieldHintsHandler(engine::SignalBus& bus, IFieldHintController& controller) : bus_(bus), controller_(controller) {}
    ~FieldHintsHandler() override { Dispose(); }
    void Initialize() override;
    void Dispose() override;
    void OnMergeResponseSuccess(const Signals::Merge::MergeResponseSuccessSignal& signal);

private:
    engine::SignalBus& bus_;
    IFieldHintController& controller_;
    bool subscribed_ = false;
};

}  // namespace Guidance::Hints
