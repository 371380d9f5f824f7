#pragma once
// Lays the UI out to the screen as a canvas scaler does. The UI is designed at a reference
// resolution (720 x 1280, portrait); on a screen of another size every root canvas (a canvas not
// inside another one) is scaled by the same factor, the one that fits the reference into the
// screen (the smaller of the width and height ratios), and its rectangle is sized so that it
// covers the whole screen: its world corners are (0, 0) and (width, height) in screen pixels,
// origin bottom-left, y up. The UI's own units stay reference units, so a layout made for
// 720 x 1280 keeps its proportions; on a wider or taller screen the canvas is larger than the
// reference along that axis. Nested canvases are laid out by their parents like any rectangle.

#include "engine/core/Vector.hpp"

#include <span>

namespace engine {

class ViewObject;
class ViewTree;

struct ScreenLayout {
    // The scale from reference units to screen pixels; 1 for a degenerate size.
    static float ScaleToFit(Vector2 screenSize, Vector2 referenceResolution);

    // Places one root canvas's object over the screen (pivot at the centre, scale applied).
    static void CoverScreen(ViewObject& canvas, Vector2 screenSize, Vector2 referenceResolution);

    // Every enabled root canvas of the trees' active parts. Returns how many were placed.
    static int LayoutCanvases(std::span<ViewTree* const> trees, Vector2 screenSize, Vector2 referenceResolution);

    // What a back end does before it draws: the canvases, then every tree's layout groups.
    static void PrepareFrame(std::span<ViewTree* const> trees, Vector2 screenSize, Vector2 referenceResolution);
};

}  // namespace engine
