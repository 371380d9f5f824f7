#pragma once
// What the Midas Touch mode shows on the map: a bubble over each marked item with its reward's
// icon, bobbing gently (views are parked and reused), and the two map hints beside an item: the
// sell hint (a Sell button) and the undo hint (an Undo button). At most one hint shows at a time.
// Taps reach them before the items (they are one of the map's hover pickers): a hint's button
// raises its press, a bubble its selection.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "features/midas/MidasTouch.hpp"
#include "field/view/FieldDrones.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
class ViewObject;
class ViewTree;
namespace ui {
class Text;
}
}  // namespace engine

namespace Game::MidasTouch {

class MidasTouchBubbleView final : public IMidasBubble {
public:
    engine::ViewObject* _content = nullptr;
    engine::SpriteRenderer* _itemSprite = nullptr;
    engine::ViewObject* root = nullptr;
    engine::TweenHandle _tween;
    std::uint64_t generation = 0;  // raised each time the view is handed out
};

class MidasMapViews final : public IMidasBubbleFactory,
                            public IMidasHints,
                            public Map::View::IMapHoverPicker,
                            public engine::di::ILateTickable,
                            public engine::di::IDisposable {
public:
    using SpriteOf = std::function<std::shared_ptr<const engine::Sprite>(const std::string& name)>;
    using RewardIcon = std::function<engine::Task<std::shared_ptr<const engine::Sprite>>(std::string rewardId)>;
    // Where a world point shows on the screen (the map's camera); without it the hints show no names.
    using ScreenOf = std::function<engine::Vector3(engine::Vector2 world)>;

    static constexpr float BubbleSize = 0.8f;
    static constexpr float BobHeight = 0.12f;
    static constexpr float BobDuration = 0.8f;
    static constexpr float HintOffset = 0.95f;  // above the item's cell
    static constexpr float HintButtonSize = 0.7f;
    static constexpr float NameOffset = 0.68f;  // the name's centre above the hint's

    MidasMapViews(engine::ViewTree& views, engine::TweenManager& tweens,
                  std::function<engine::Vector3(const Map::CellCoordinates&)> cellToWorld, SpriteOf sprites,
                  RewardIcon rewardIcon, ScreenOf screenOf = {});
    ~MidasMapViews() override;

    // IMidasBubbleFactory
    std::shared_ptr<IMidasBubble> CreateBubble(const std::string& rewardId, const Map::CellCoordinates& cell) override;
    void ReturnBubble(const std::shared_ptr<IMidasBubble>& bubble) override;

    // IMidasHints
    void ShowSell(const std::string& runtimeId, engine::Vector3 world, const std::string& itemName) override;
    void ShowUndo(const std::string& runtimeId, engine::Vector3 world, const std::string& itemName) override;
    void HideSell() override;
    void HideUndo() override;

    // IMapHoverPicker: taps only.
    bool Tap(engine::Vector2 world) override;
    bool Hits(engine::Vector2 world) const override;
    bool BeginDrag(engine::Vector2) override { return false; }
    void Drag(engine::Vector2) override {}
    void EndDrag(engine::Vector2) override {}

    void LateTick() override;  // takes the pictures once their atlas is there
    void Dispose() override;

    struct HintState {
        bool shown = false;
        std::string runtimeId;
        std::string itemName;
        engine::Vector3 position;
        std::string shownName;  // what the hint's name label says on the screen ("" without one)
    };
    const HintState& SellHint() const { return sell_; }
    const HintState& UndoHint() const { return undo_; }
    std::size_t ActiveBubbles() const { return active_.size(); }
    std::size_t ParkedBubbles() const { return parked_.size(); }
    const std::vector<std::shared_ptr<MidasTouchBubbleView>>& Bubbles() const { return active_; }

private:
    struct HintView {
        engine::ViewObject* root = nullptr;
        engine::SpriteRenderer* panel = nullptr;
        engine::SpriteRenderer* button = nullptr;
        std::string buttonSprite;
        // The item's name over the hint, on the interface drawn above the map.
        engine::ViewObject* nameRoot = nullptr;
        engine::ui::Text* name = nullptr;
    };

    HintView BuildHint(const std::string& name, const std::string& buttonSprite);
    void Place(HintView& view, HintState& state, const std::string& runtimeId, engine::Vector3 world,
               const std::string& itemName);
    void Hide(HintView& view, HintState& state);
    void PlaceName(HintView& view, HintState& state);
    void StartBob(MidasTouchBubbleView& bubble);
    static engine::Task<void> LoadIcon(MidasMapViews* self, std::shared_ptr<MidasTouchBubbleView> bubble,
                                       std::uint64_t generation, std::string rewardId);

    engine::TweenManager& tweens_;
    std::function<engine::Vector3(const Map::CellCoordinates&)> cellToWorld_;
    SpriteOf sprites_;
    RewardIcon rewardIcon_;
    ScreenOf screenOf_;
    engine::ViewObject* root_ = nullptr;
    engine::ViewObject* namesRoot_ = nullptr;
    HintView sellView_, undoView_;
    HintState sell_, undo_;
    std::vector<std::shared_ptr<MidasTouchBubbleView>> active_, parked_;
    std::uint64_t nextGeneration_ = 0;
    engine::TaskScope scope_{"MidasMapViews"};
};

}  // namespace Game::MidasTouch
