/*
 * Animates a quest card through a chain of tweens in which the completion of one stage starts the
 * next: slide out, arc to the target, punch, finish. OnFly builds the card and the nested closures
 * for these stages. The closures hold a view handle and a cancellation token by value, and test
 * them before using the service or the card. cards_ records what was launched, for Dump and for
 * the clean-up in Dispose; entries whose view has died stay there until the next launch removes
 * them.
 */
#include "items/flyitems/QuestFlyItems.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>

namespace Game::FlyItems {

// A missing or null first condition leaves the goal at 0, so progress 3 reads "3/0". Progress is
// not capped: 7 of 5 reads "7/5".
std::string QuestCardText(const ConfigsData::Quests::QuestData& quest, int progress) {
    int required = 0;
    if (!quest.QuestCompletionConditions.empty() && quest.QuestCompletionConditions.front()) {
        required = quest.QuestCompletionConditions.front()->RequiredEventsCount;
    }
    return std::to_string(progress) + "/" + std::to_string(required);
}

QuestFlyItemService::QuestFlyItemService(engine::SignalBus& signalBus, engine::TweenManager& tweens, Hooks hooks)
    : signalBus_(signalBus), tweens_(tweens), hooks_(std::move(hooks)) {}

QuestFlyItemService::~QuestFlyItemService() { Dispose(); }

void QuestFlyItemService::Initialize() {
    connection_ = signalBus_.Connect<Signals::Quests::QuestFlyItemSignal>(
        [this](const Signals::Quests::QuestFlyItemSignal& s) { OnFly(s); });
}

// The order matters: disconnecting stops new cards, cancelling the token stops the pending stages,
// and then the cards still alive are destroyed. Clearing the list leaves nothing to destroy when
// the destructor calls this again.
void QuestFlyItemService::Dispose() {
    connection_ = {};
    scope_.Dispose();
    for (auto& card : cards_)
        if (auto* object = card.object.Get()) object->Destroy();
    cards_.clear();
}

void QuestFlyItemService::OnFly(const Signals::Quests::QuestFlyItemSignal& signal) {
    if (!signal.QuestData) return;
    const std::string questId = signal.QuestData->QuestId;
    engine::ViewObject* parent = hooks_.Parent ? hooks_.Parent() : nullptr;
    // Runs before the parent check, so the caller hears of the spawn even when there is no node to
    // draw the card on.
    if (signal.SpawnCallback) signal.SpawnCallback(questId);
    if (parent == nullptr) return;
    // A finished card destroys its view but leaves its entry here, so dead entries are dropped
    // before a new one is added.
    cards_.erase(std::remove_if(cards_.begin(), cards_.end(), [](const Card& c) { return !c.object.IsAlive(); }), cards_.end());

    const std::string text = QuestCardText(*signal.QuestData, hooks_.Progress ? hooks_.Progress(questId) : 0);
    engine::ViewObject& card = UI::Widget::Build::Child(*parent, "QuestFlyItem", {0.0f, 0.0f}, {96.0f, 96.0f});
    UI::Widget::Build::Panel(card, engine::Color::White(), "Sprites/UI/Panel").raycastTarget = false;
    auto& icon = UI::Widget::Build::Panel(UI::Widget::Build::Child(card, "Icon", {0.0f, 10.0f}, {64.0f, 64.0f}),
                                          {0.62f, 0.40f, 0.85f, 1.0f});
    icon.raycastTarget = false;
    auto& count = UI::Widget::Build::Label(card, "CountText", {0.0f, -34.0f}, {90.0f, 30.0f}, text, false, 26.0f);
    count.color = {0.25f, 0.15f, 0.1f, 1.0f};
    count.raycastTarget = false;
    card.SetLocalScale({1.0f, 1.0f, 1.0f});
    card.SetPosition({signal.ScreenPoint.x, signal.ScreenPoint.y, 0.0f});
    cards_.push_back({card.Handle(), questId, text});

    const engine::Vector3 start = card.Position();
    // The side point is relative to the start: a card starting at (200, 500) first slides to (800,
    // 400).
    const engine::Vector3 out{start.x + 600.0f, start.y - 100.0f, 0.0f};
    // The target is read once, at launch, so the card does not follow an icon that moves later. It
    // stays (0, 0, 0) when the hook is empty or has no point for this quest.
    engine::Vector3 target{};
    if (hooks_.Target) {
        if (const auto at = hooks_.Target(questId)) target = *at;
    }
    const float scale = card.LocalScale().x;
    const engine::ViewHandle handle = card.Handle();
    const engine::CancellationToken alive = scope_.Token();
    // Captures the token alone, not the service, so the closures can ask this before they touch
    // any member.
    auto live = [alive] { return !alive.IsCancellationRequested(); };

    engine::tweens::Scale(tweens_, card, 1.3f, OutDuration);
    // Growing and moving run side by side for the same time; only the move's completion starts the
    // next stage.
    auto first = engine::tweens::Move(tweens_, card, out, OutDuration);
    auto jump = [this, live, handle, out, target, scale] {
        if (!live()) return;
        auto* object = handle.Get();
        if (object == nullptr) return;
        auto arc = engine::tweens::Float(
            tweens_, 0.0f, 1.0f, JumpDuration,
            [handle, out, target](float t) {
                auto* o = handle.Get();
                if (o == nullptr) return;
                // The same parabola as for map items, in pixels: at t = 0.5 the card is 500 * 4 *
                // 0.5 * 0.5 = 500 above the straight line.
                const float height = JumpPower * 4.0f * t * (1.0f - t);
                o->SetPosition({out.x + (target.x - out.x) * t, out.y + (target.y - out.y) * t + height, 0.0f});
                // Starts at the 1.3 the first stage grew to, so the size does not jump, and ends
                // at 0.6; halfway it is 0.95.
                const float s = 1.3f + (0.6f - 1.3f) * t;
                o->SetLocalScale({s, s, 1.0f});
                // Tilts up to 30 at the middle and back to 0 at the end: t = 0.25 and t = 0.75
                // both give 15.
                o->SetLocalRotation(t < 0.5f ? 30.0f * t / 0.5f : 30.0f * (1.0f - (t - 0.5f) / 0.5f));
            },
            engine::Ease::Linear);
        auto land = [this, live, handle, scale] {
            if (!live()) return;
            auto* o = handle.Get();
            if (o == nullptr) return;
            o->SetLocalRotation(0.0f);
            // The punch is sized from the scale the card had at launch, which was set to 1, so it
            // is 0.25 on x and y rather than a share of the shrunken 0.6.
            auto punch = engine::tweens::PunchScale(tweens_, *o, {0.25f * scale, 0.25f * scale, 0.0f}, PunchDuration, 0, 0.0f);
            // Counts the landing and shows the panel before looking at the card, so neither
            // depends on the card still being there.
            auto gone = [this, live, handle] {
                if (!live()) return;
                ++landed_;
                if (hooks_.ShowPanel) hooks_.ShowPanel();
                if (auto* done = handle.Get()) done->Destroy();
            };
            if (auto* tween = punch.Get()) {
                tween->OnComplete(gone);
            } else {
                // As in the other stages, a tween that was not created is treated as finished, so
                // the chain still reaches its end.
                gone();
            }
        };
        if (auto* tween = arc.Get()) {
            tween->OnComplete(land);
        } else {
            land();
        }
    };
    if (auto* tween = first.Get()) {
        tween->OnComplete(jump);
    } else {
        jump();
    }
}

nlohmann::ordered_json QuestFlyItemService::Dump() const {
    nlohmann::ordered_json out;
    // Starts as an explicit array so that "flying" is written as [] and not null when no card is
    // in the air.
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (const auto& card : cards_) {
        const auto* object = card.object.Get();
        // Landed cards remain in the list with a dead handle; they are left out here.
        if (object == nullptr) continue;
        const engine::Vector3 at = object->Position();
        cards.push_back({{"questId", card.questId}, {"text", card.text}, {"x", at.x}, {"y", at.y}});
    }
    out["flying"] = std::move(cards);
    out["landed"] = landed_;
    return out;
}

}  // namespace Game::FlyItems
