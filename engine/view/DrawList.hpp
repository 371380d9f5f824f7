#pragma once
// The seam between the view trees and a back end: the active objects of the given trees as a flat
// list of draw commands, back to front. World renderers come first, by sorting order and then
// tree order; then the UI of each canvas, canvases by sorting order, inside a canvas in tree
// order (a later sibling lies on top of an earlier one and of its children). Colours carry the
// alpha of the canvas groups above them.
//
// The same order, as entries, serves the input router's hit test (walked from the top down).
// Commands point into the trees: use them before the trees change (in the frame they are built).

#include "engine/core/Vector.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Grayscale.hpp"
#include "engine/view/ViewHandle.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Component;
class Sprite;
class ViewObject;
class ViewTree;
namespace ui {
class Text;
}

enum class DrawLayer { World, Ui };
enum class DrawKind { Sprite, Image, Text };

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    DrawLayer layer = DrawLayer::World;
    int sortingOrder = 0;  // renderer order (world) or canvas order (UI)
    // World (= screen for UI) corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> corners{};
    Color color;             // alpha includes the canvas groups'
    std::string sprite;      // sprite key; empty for a plain rectangle or a text
    const ui::Text* text = nullptr;  // Text commands: runs, size and alignment
    const Sprite* spriteAsset = nullptr;  // a texture region, drawn instead of the key
    std::optional<GrayscaleEffect> grayscale;  // the grayscale shader's values, when it is used
    ViewHandle source;
};

// One drawable or hit-testable component in draw order.
struct RenderEntry {
    Component* component = nullptr;
    ViewObject* object = nullptr;
    DrawLayer layer = DrawLayer::World;
    int sortingOrder = 0;
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;  // false under a canvas group that lets input through
};

// Sprite renderers, hit areas and UI graphics of the active, enabled part of the trees, in draw
// order (trees in the order given).
std::vector<RenderEntry> CollectInDrawOrder(std::span<ViewTree* const> trees);

std::vector<DrawCommand> BuildDrawList(std::span<ViewTree* const> trees);

// The world area a back end shows: world sprites wholly outside it are left out of the list.
struct WorldView {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
// The same into `commands` (cleared first), reusing its storage and the walk's, so that a frame
// of the same trees allocates nothing; with `view`, world sprites that cannot show are left out.
void BuildDrawList(std::span<ViewTree* const> trees, std::vector<DrawCommand>& commands,
                   const WorldView* view = nullptr);

// A digest of everything a back end draws from the commands: geometry, colours, sprite keys,
// texture regions and the pixels' revisions, texts with their size and alignment, grayscale. Two
// frames with the same digest look the same, so a window may keep the picture it shows. Corners
// count to a quarter unit (give screen corners: a quarter pixel), so a motion too small to see
// draws nothing new. `view` adds what the back end draws them through (the screen size).
std::uint64_t DrawListFingerprint(std::span<const DrawCommand> commands, std::span<const float> view = {});
inline std::vector<DrawCommand> BuildDrawList(ViewTree& tree) {
    ViewTree* trees[] = {&tree};
    return BuildDrawList(trees);
}

}  // namespace engine
