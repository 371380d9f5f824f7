#pragma once
// What the hard tutorials show: the field foreshadow (the screen darkened except highlight areas
// over field cells), the pointer hand (a drag from one cell to another, or a tap), the hint popup
// (texts, an optional field hint and an optional continue button) and the full-screen popups.
//
// They stand on two screen canvases of the map scene: the foreshadow below the HUD, the hand and
// the popups above it. Map positions go to the screen through the map camera; the UI's world
// space is the screen's pixels.

#include "engine/core/Event.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Vector.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <cstdint>
#include <memory>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Services::Graphics {
class IGraphicsProvider;
}
namespace engine {
class ViewObject;
class ViewTree;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Tutorial::HardTutorial {

// World (map) point to screen pixels.
using WorldToScreen = std::function<engine::Vector3(engine::Vector2)>;

struct ScreenRect {
    float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Contains(float x, float y) const { return x >= MinX && x < MaxX && y >= MinY && y < MaxY; }
};

enum class TutorialHintPopupPosition : int { None = 0, BottomRight = 1, BottomLeft = 2, Center = 3 };

class ForeshadowFieldTutorialUtility final : public engine::Component {
public:
    // One shown highlight area: its index and the world position it was placed at.
    struct Area {
        int Index = 0;
        engine::Vector3 Position;
    };

    void Initialize(WorldToScreen worldToScreen, float cellSize);
    // Shows area `areaIndex` at a world position; areas shown before stay shown.
    void ShowArea(int areaIndex, engine::Vector3 areaPosition);
    // Hides the overlay and every area.
    void HideHighlight();
    bool IsShown() const { return shown_; }
    const std::vector<Area>& Areas() const { return areas_; }
    // The screen rectangles left clear (min x, min y, max x, max y), one per area.
    std::vector<ScreenRect> ClearRectangles() const;
    // Rebuilds the dark pieces around the clear rectangles (each frame while shown).
    void Refresh();
    // Moves the overlay's fade on: in over FadeSeconds after an area is shown, out over as long
    // after the highlight is hidden (the overlay goes off at the end of the fade out).
    void Advance(float deltaTime);
    static constexpr float FadeSeconds = 0.3f;
    // The overlay's alpha now (0 to 1, times the pieces' own shadow colour).
    float OverlayAlpha() const { return alpha_; }

    // Cells of each area relative to the cell it is placed at (template data).
    static const std::vector<engine::Vector2Int>& AreaCells(int index);

    engine::ViewObject* _overlay = nullptr;  // holds the dark pieces

private:
    WorldToScreen worldToScreen_;
    float cellSize_ = 1.0f;
    std::vector<Area> areas_;
    void CollectClearRectangles(std::vector<ScreenRect>& out) const;

    std::vector<engine::ViewObject*> pieces_;
    // Reused each frame: a shown foreshadow allocates nothing while the camera stands or moves.
    std::vector<ScreenRect> clear_;
    std::vector<ScreenRect> dark_;
    std::vector<float> bands_;
    std::vector<std::pair<float, float>> holes_;
    bool shown_ = false;
    bool fadingOut_ = false;
    float alpha_ = 0.0f;
    void ApplyAlpha();
};

class ActionPointerTutorialUtility final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    // Takes the graphics provider: the silhouette of a dragged item shows the item's icon.
    void InjectMembers(engine::di::Container& container) override;
    void SetGraphics(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics) { graphics_ = std::move(graphics); }
    // The design whose icon the silhouette shows now ("" before one has loaded).
    const std::string& SilhouetteIcon() const { return silhouetteIcon_; }

    static constexpr float TapPause = 0.7f;
    static constexpr float PointerMoveSpeed = 500.0f;  // screen pixels per second

    enum class Kind { None, Move, Tap };

    // `primaryHeld` tells whether the player's finger (or the mouse button) is down.
    void Initialize(WorldToScreen worldToScreen, std::function<bool()> primaryHeld);
    void ShowMove(engine::Vector3 fromPosition, engine::Vector3 toPosition, const std::string& itemId,
                  engine::Vector3 silhouettePosition);
    void ShowTap(engine::Vector3 position);
    void HidePointer();
    void UpdateNetworkStatus(bool status) { networkStatus_ = status; }
    // Advances the animation by a frame (the tutorial's frame hook calls it).
    void Update(float deltaTime);

    Kind Shown() const { return kind_; }
    bool HandVisible() const;
    engine::Vector3 From() const { return from_; }
    engine::Vector3 To() const { return to_; }
    const std::string& ItemId() const { return itemId_; }
    engine::Vector3 ScreenPoint(engine::Vector3 world) const;

    engine::ViewObject* _hand = nullptr;
    engine::ViewObject* _silhouette = nullptr;

private:
    void Place(float time);

    WorldToScreen worldToScreen_;
    std::function<bool()> primaryHeld_;
    Kind kind_ = Kind::None;
    engine::Vector3 from_, to_, silhouetteOffset_;
    std::string itemId_;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics_;
    std::string silhouetteIcon_;
    std::uint64_t iconRequest_ = 0;
    engine::TaskScope icons_{"ActionPointerTutorialUtility"};
    static engine::Task<void> LoadIcon(ActionPointerTutorialUtility* self, std::uint64_t request, std::string itemId);
    void OnDestroyed() override { icons_.Dispose(); }
    float time_ = 0.0f;
    bool networkStatus_ = true;
    bool wasVisible_ = false;
};

class TutorialHintPopup final : public engine::Component {
public:
    engine::ui::Text* _hint1Text = nullptr;
    engine::ui::Text* _hint2Text = nullptr;
    engine::ui::Text* _fieldText = nullptr;
    engine::ViewObject* _fieldTextParent = nullptr;
    engine::ui::Button* _nextButton = nullptr;
    engine::ViewObject* _popupTransform = nullptr;

    void Show(const std::string& hint1, const std::optional<std::string>& hint2, const std::optional<std::string>& fieldHint,
              std::function<void()> continueButtonClickCallback, TutorialHintPopupPosition position);
    void Hide();
    void SetPosition(TutorialHintPopupPosition position);
    bool IsShown() const;
    TutorialHintPopupPosition Position() const { return position_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::vector<std::function<void()>> listeners_;
    engine::Event<>::Id clickId_ = 0;
    TutorialHintPopupPosition position_ = TutorialHintPopupPosition::None;
};

class FulscreenTutorialPopup final : public engine::Component {
public:
    engine::ui::Button* _nextButton = nullptr;

    void Show(std::function<void()> continueButtonClickCallback);
    void Hide();
    bool IsShown() const;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::function<void()> _continueButtonClickCallback;
    engine::Event<>::Id clickId_ = 0;
};

}  // namespace Tutorial::HardTutorial

namespace Signals::Tutorial {

// Asks the interface for the foreshadow that stands below the HUD; stays null without one.
struct TutorialForeshadowQuery {
    ::Tutorial::HardTutorial::ForeshadowFieldTutorialUtility* Foreshadow = nullptr;
};

// Asks the interface to hide or show the HUD view (the merge-five tutorial hides it); `Handled`
// is set when a HUD answered.
struct HudShownRequest {
    bool Shown = true;
    bool Handled = false;
};

}  // namespace Signals::Tutorial

namespace Tutorial::HardTutorial {

// Builds the foreshadow (hidden) as a full-size child of `parent`, drawn before its siblings.
ForeshadowFieldTutorialUtility& BuildForeshadow(engine::ViewObject& parent);

// The two canvases with the shared utilities and both full-screen popups.
struct TutorialOverlay {
    ForeshadowFieldTutorialUtility* Foreshadow = nullptr;
    ActionPointerTutorialUtility* Pointer = nullptr;
    TutorialHintPopup* HintPopup = nullptr;
    FulscreenTutorialPopup* Merge3Popup = nullptr;
    FulscreenTutorialPopup* Merge5Popup = nullptr;
};
TutorialOverlay BuildTutorialOverlay(engine::ViewTree& views);

}  // namespace Tutorial::HardTutorial
