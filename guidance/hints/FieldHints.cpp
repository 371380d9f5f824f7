/*
 * Turns a successful merge of a multiple of five items into a badge over the drop cell. The
 * handler filters the merge signal and passes the cell to the controller, which takes an idle view
 * or builds one, subscribes to its hidden event and starts it. The view plays one tween sequence
 * and raises that event at the end; the controller then drops the subscription and the cell and
 * resets the view. A view is busy purely by its isActive_ flag, so the flag has to change in step
 * with the event.
 */
#include "guidance/hints/FieldHints.hpp"

#include "app/signals/MapSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/ParticleSystem.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <algorithm>
#include <cmath>

namespace Guidance::Hints {
namespace {

constexpr float kRiseHeight = 0.6f;  // world units above the cell centre
constexpr int kSparks = 8;
constexpr float kSparkReach = 0.75f;
constexpr int kBadgeSortingOrder = 220;  // above the items and the pointer arrows

}  // namespace

// ---- view ----

void FieldHintView::SetTransparency(float value) {
    // Scales from the first alpha seen for each sprite, not from its current colour. Show starts
    // with 0, and multiplying the current alpha would then leave it at 0 for good. A sprite built
    // with alpha 0.8 gets 0.4 at value 0.5.
    transparency_ = value;
    for (auto* sprite : Object().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        auto [it, added] = baseAlpha_.try_emplace(sprite, sprite->color.a);
        sprite->color.a = it->second * value;
    }
}

void FieldHintView::SetParticles(bool on) {
    if (_particleSystem) {
        if (on) {
            _particleSystem->Play();
        } else {
            _particleSystem->Stop();
            _particleSystem->Clear();
        }
    }
    if (_particles == nullptr) return;
    _particles->SetActive(on);
    for (std::size_t i = 0; i < _particles->ChildCount(); ++i) _particles->GetChild(i).SetLocalPosition({0.0f, 0.0f, 0.0f});
    if (!on || tweens_ == nullptr) return;
    engine::ViewObject* sparks = _particles;
    // Places spark i of n on a circle that grows with k. Eight sparks stand 45 degrees apart:
    // spark 2 ends at about (0, 0.75) with scale 0.3. The burst takes 0.2 + 0.45 = 0.65 s, the
    // time left in the main sequence when its callback starts it.
    auto burst = engine::tweens::Float(0.0f, 1.0f, PauseDuration + ShrinkDuration, [sparks](float k) {
        const std::size_t n = sparks->ChildCount();
        for (std::size_t i = 0; i < n; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            sparks->GetChild(i).SetLocalPosition({std::cos(angle) * kSparkReach * k, std::sin(angle) * kSparkReach * k, 0.0f});
            sparks->GetChild(i).SetLocalScale({1.0f - 0.7f * k, 1.0f - 0.7f * k, 1.0f});
        }
    }, engine::Ease::OutQuad);
    burst->SetTarget(_particles->Handle());
    tweens_->Add(std::move(burst));
}

void FieldHintView::Show(engine::Vector3 position) {
    isActive_ = true;
    Object().SetLocalPosition(position);
    // Alpha, position and scale get their start values before the object is switched on, so a
    // reused badge does not flash in its old state.
    SetTransparency(0.0f);
    if (_hintContainer) {
        _hintContainer->SetLocalPosition({0.0f, 0.0f, 0.0f});
        _hintContainer->SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    SetParticles(false);
    Object().SetActive(true);
    _tweenSequence.Kill();

    // Timeline in seconds: rise and grow from 0 to 0.45, sparks at 0.45, pause to 0.65, shrink to
    // 1.1. The fade in covers 0 to 0.225 and the fade out 0.875 to 1.1.
    auto sequence = std::make_unique<engine::Sequence>();
    sequence->SetTarget(Object().Handle());
    auto fade = [this](float from, float to, float duration) {
        return engine::tweens::Float(from, to, duration, [this](float a) { SetTransparency(a); }, engine::Ease::Linear);
    };
    if (_hintContainer) {
        sequence->Append(engine::tweens::LocalMove(*_hintContainer, {0.0f, kRiseHeight, 0.0f}, RiseDuration, engine::Ease::OutCubic));
        sequence->Join(engine::tweens::Scale(*_hintContainer, engine::Vector3{1.0f, 1.0f, 1.0f}, RiseDuration, engine::Ease::OutCubic));
    } else {
        // Without a container, plain intervals keep the later steps at the same times.
        sequence->AppendInterval(RiseDuration);
    }
    sequence->Insert(0.0f, fade(0.0f, 1.0f, RiseDuration * 0.5f));
    sequence->AppendCallback([this] { SetParticles(true); });
    sequence->AppendInterval(PauseDuration);
    if (_hintContainer) {
        sequence->Append(engine::tweens::Scale(*_hintContainer, engine::Vector3{0.0f, 0.0f, 1.0f}, ShrinkDuration, engine::Ease::InCubic));
    } else {
        sequence->AppendInterval(ShrinkDuration);
    }
    sequence->Insert(RiseDuration + PauseDuration + ShrinkDuration * 0.5f, fade(1.0f, 0.0f, ShrinkDuration * 0.5f));
    sequence->OnComplete([this] {
        isActive_ = false;
        HintHiddenEvent.Raise(*this);
    });
    // Without tweens the sequence could not run, so the hint ends at once and the event is raised
    // inside Show. A listener must be subscribed before Show is called.
    if (tweens_ == nullptr) {
        isActive_ = false;
        HintHiddenEvent.Raise(*this);
        return;
    }
    _tweenSequence = tweens_->Add(std::move(sequence));
}

// Raises no event itself, so the controller can call it while handling HintHiddenEvent.
void FieldHintView::Reset() {
    _tweenSequence.Kill();
    isActive_ = false;
    SetParticles(false);
    Object().SetActive(false);
}

void FieldHintView::OnDestroyed() { _tweenSequence.Kill(); }

// The sparks hang beside the badge, not under it, so its rise and shrink do not affect them.
// Sorting gives sparks 219, rim 220, plate 221 and plus 222. The returned view has no tweens yet.
FieldHintView& BuildFieldHintView(engine::ViewObject& parent) {
    engine::ViewObject& root = parent.CreateChild("FieldHintView");
    auto& view = root.AddComponent<FieldHintView>();
    engine::ViewObject& badge = root.CreateChild("Badge");
    auto add = [](engine::ViewObject& at, const char* name, engine::Vector2 size, engine::Vector3 position, float rotation,
                  engine::Color color, int order) -> engine::ViewObject& {
        engine::ViewObject& piece = at.CreateChild(name);
        piece.SetLocalPosition(position);
        piece.SetLocalRotation(rotation);
        auto& sprite = piece.AddComponent<engine::SpriteRenderer>();
        sprite.size = size;
        sprite.color = color;
        sprite.sortingOrder = order;
        return piece;
    };
    // A gold diamond with a dark rim and a white plus: "one more".
    add(badge, "Rim", {0.62f, 0.62f}, {}, 45.0f, engine::Color{0.55f, 0.3f, 0.05f, 1.0f}, kBadgeSortingOrder);
    add(badge, "Plate", {0.52f, 0.52f}, {}, 45.0f, engine::Color{1.0f, 0.8f, 0.15f, 1.0f}, kBadgeSortingOrder + 1);
    add(badge, "PlusH", {0.36f, 0.1f}, {}, 0.0f, engine::Color::White(), kBadgeSortingOrder + 2);
    add(badge, "PlusV", {0.1f, 0.36f}, {}, 0.0f, engine::Color::White(), kBadgeSortingOrder + 2);
    engine::ViewObject& particles = root.CreateChild("Particles");
    view._particleSystem = &particles.AddComponent<engine::ParticleSystem>();
    for (int i = 0; i < kSparks; ++i)
        add(particles, "Spark", {0.12f, 0.12f}, {}, 45.0f, engine::Color{1.0f, 0.95f, 0.55f, 1.0f}, kBadgeSortingOrder - 1);
    particles.SetActive(false);
    view._hintContainer = &badge;
    view._particles = &particles;
    root.SetActive(false);
    return view;
}

// ---- controller ----

FieldHintController::FieldHintController(Factory factory, const Game::Map::IGridCoordinatesConverter& grid,
                                         FieldHintView* hintView)
    : _factory(std::move(factory)), _gridCoordinatesConverter(grid), _hintView(hintView) {
    _hints.reserve(2);
}

// The list grows only when the views in it are all busy. Two merges within 1.1 s need two views; a
// third after both have ended reuses the first.
FieldHintView& FieldHintController::TakeView() {
    for (FieldHintView* view : _hints)
        if (!view->IsActive()) return *view;
    FieldHintView& created = _factory();
    _hints.push_back(&created);
    return created;
}

void FieldHintController::CreateMergeBonusHint(const Game::Map::CellCoordinates& cell) {
    if (!_factory) return;
    const engine::Vector3 position = _gridCoordinatesConverter.CellToWorldPosition(cell.GridCoordinates);
    FieldHintView& view = TakeView();
    // Drops a subscription left from an earlier showing; a second one would run OnHintHidden twice
    // for one event.
    if (const auto it = subscriptions_.find(&view); it != subscriptions_.end()) {
        view.HintHiddenEvent.Unsubscribe(it->second.first);
        subscriptions_.erase(it);
    }
    cells_[&view] = cell;
    ++shownCount_;
    // Cell and subscription are stored before Show, because Show can raise the event before it
    // returns.
    subscriptions_[&view] = {view.HintHiddenEvent.Subscribe([this](IFieldHintView& hidden) { OnHintHidden(hidden); }),
                             view.Object().Handle()};
    view.Show(position);
}

void FieldHintController::OnHintHidden(IFieldHintView& view) {
    auto* field = dynamic_cast<FieldHintView*>(&view);
    if (field == nullptr) return;
    if (const auto it = subscriptions_.find(field); it != subscriptions_.end()) {
        field->HintHiddenEvent.Unsubscribe(it->second.first);
        subscriptions_.erase(it);
    }
    cells_.erase(field);
    field->Reset();
}

std::vector<Game::Map::CellCoordinates> FieldHintController::ActiveCells() const {
    std::vector<Game::Map::CellCoordinates> out;
    for (FieldHintView* view : _hints) {
        if (!view->IsActive()) continue;
        if (const auto it = cells_.find(view); it != cells_.end()) out.push_back(it->second);
    }
    return out;
}

void FieldHintController::Dispose() {
    // The keys are raw pointers to views that may be destroyed first, so the handle is checked
    // before a view is touched. Emptying the maps leaves nothing for the second call from the
    // destructor.
    for (auto& [view, entry] : subscriptions_)
        if (entry.second.IsAlive()) view->HintHiddenEvent.Unsubscribe(entry.first);
    subscriptions_.clear();
    cells_.clear();
    _hints.clear();
}

// ---- handler ----

void FieldHintsHandler::Initialize() {
    if (subscribed_) return;
    bus_.Subscribe<Signals::Merge::MergeResponseSuccessSignal>(this, &FieldHintsHandler::OnMergeResponseSuccess);
    subscribed_ = true;
}

void FieldHintsHandler::Dispose() {
    if (!subscribed_) return;
    bus_.TryUnsubscribe<Signals::Merge::MergeResponseSuccessSignal>(this, &FieldHintsHandler::OnMergeResponseSuccess);
    subscribed_ = false;
}

void FieldHintsHandler::OnMergeResponseSuccess(const Signals::Merge::MergeResponseSuccessSignal& signal) {
    // The first test is needed because 0 % 5 is also 0. Counts of 5 and 10 give a badge; 0, 3 and
    // 6 do not.
    if (signal.MergedItemsCount > 0 && signal.MergedItemsCount % 5 == 0) controller_.CreateMergeBonusHint(signal.DropCoordinates);
}

}  // namespace Guidance::Hints
