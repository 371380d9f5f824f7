#pragma once
// The frame-rate counter: its settings, and the measurement that turns frame times into the
// current, lowest and highest frame rate and their fluctuation every UpdateInterval seconds,
// written as coloured rich text; the static facts about the application and the device, one
// coloured line each; where the two texts stand for each screen position; and the starter that
// puts the overlay over everything on the screen. A release build binds only the settings; a
// development build also binds the starter, with settings that show the frame rate.

#include "engine/core/Vector.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Text.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace engine {
class FrameLoop;
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Torvane::FPSCounter {

enum class FPSCounterOptions : std::uint32_t {
    None = 0,
    FPS = 1,
    MinFPS = 2,
    MaxFPS = 4,
    FlutuationFPS = 8,
    GameName = 16,
    Version = 32,
    CPU = 64,
    RAM = 128,
    GPU = 256,
    VRAM = 512,
    OS = 1024,
};
constexpr FPSCounterOptions operator|(FPSCounterOptions a, FPSCounterOptions b) {
    return static_cast<FPSCounterOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Has(FPSCounterOptions set, FPSCounterOptions flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

enum class FPSCounterPosition { Default = 0, TopRight = 1, TopLeft = 2, TopCenter = 3, BottomRight = 4, BottomLeft = 5, BottomCenter = 6 };

class IFPSCounterSettings {
public:
    virtual ~IFPSCounterSettings() = default;
    virtual std::string AssetReference() const = 0;
    virtual float UpdateInterval() const = 0;
    virtual int FontSize() const = 0;
    virtual FPSCounterPosition Position() const = 0;
    virtual FPSCounterOptions Options() const = 0;
    // Added to the dynamic text's place, in UI units.
    virtual engine::Vector2 Offset() const = 0;
};

class FPSCounterSettings final : public IFPSCounterSettings {
public:
    std::string AssetReference() const override { return _assetReference; }
    float UpdateInterval() const override { return _updateInterval; }
    int FontSize() const override { return _fontSize; }
    FPSCounterPosition Position() const override { return _position; }
    FPSCounterOptions Options() const override { return _options; }
    engine::Vector2 Offset() const override { return _offset; }
    // The overlay template's id; empty without a reference.
    std::string AssetGuid() const { return _assetReference; }

    std::string _assetReference;
    float _updateInterval = 0.5f;
    FPSCounterPosition _position = FPSCounterPosition::Default;
    int _fontSize = -1;
    FPSCounterOptions _options = FPSCounterOptions::None;
    engine::Vector2 _offset{};
};

// What the static text tells about the application and the device.
struct ApplicationFacts {
    std::string ProductName, Version, BuildId, Processor, GraphicsDevice, GraphicsApi, OperatingSystem;
    long long SystemMemoryMb = 0, GraphicsMemoryMb = 0;
};

// One line per static option set (name, version, processor, memory, graphics, graphics memory,
// operating system, in this order), each ending with a line break.
std::string StaticText(FPSCounterOptions options, const ApplicationFacts& facts);

// Where the texts go for a screen position: the dynamic text's anchor and pivot (the same point),
// its place (ten UI units in from the corner, plus the offset) and the alignment of both texts;
// at the bottom the static text moves above the dynamic one with its own anchor and alignment.
// `Default` leaves both texts as the template has them.
struct TextPlacement {
    bool placed = false;
    engine::Vector2 dynamicAnchor{}, dynamicPosition{};
    engine::ui::TextAlignment alignment = engine::ui::TextAlignment::TopLeft;
    bool staticPlaced = false;
    engine::Vector2 staticAnchor{};
    engine::ui::TextAlignment staticAlignment = engine::ui::TextAlignment::TopLeft;
};
TextPlacement PlaceTexts(FPSCounterPosition position, engine::Vector2 offset);

// "<color=#RRGGBB>text</color>" for a "#RRGGBBAA" colour text (white when it does not parse).
std::string ColorText(const std::string& text, const std::string& hexColor);

class FPSCounterMeasure {
public:
    static constexpr float MinTime = 1e-9f;

    explicit FPSCounterMeasure(const IFPSCounterSettings& settings, double now);

    // One frame of `deltaTime` real seconds ending at `now`; true when the numbers were refreshed.
    bool Frame(float deltaTime, double now);
    const std::string& DynamicText() const { return dynamicText_; }
    float FrameRate() const { return _frameRate; }

private:
    void ResetProbingData(double now);

    FPSCounterOptions options_;
    float _updateInterval;
    int _accumulatedFrames = 0;
    float _accumulatedTime = 0, _minFrameTime = 0, _maxFrameTime = 0;
    double _lastUpdateTime = 0;
    float _frameRate = 0, _frameTime = 0, _minFrameRate = 0, _maxFrameRate = 0;
    float _frameRateFlutuation = 0, _frameTimeFlutuation = 0;
    std::string dynamicText_;
};

// Starts the overlay: builds it as "FPSCounter" in `views` (the tree that outlives scene loads) on
// its own canvas above every other one, places its texts and sets their size from the settings,
// and refreshes the frame-rate text every UpdateInterval seconds of real time. The text is set
// only when it changes, so a still screen draws again only at those refreshes.
class FPSCounterInitier final : public engine::di::IInitializable, public engine::di::ITickable {
public:
    static constexpr int kSortingOrder = 1000;

    FPSCounterInitier(std::shared_ptr<const IFPSCounterSettings> settings, engine::ViewTree& views,
                      const engine::FrameLoop& loop, ApplicationFacts facts = {});
    ~FPSCounterInitier() override;

    void Initialize() override;
    void Tick() override;

    // The overlay's texts; null before Initialize or once the overlay is gone.
    const engine::ui::Text* DynamicInfoText() const;
    const engine::ui::Text* StaticInfoText() const;

private:
    std::shared_ptr<const IFPSCounterSettings> settings_;
    engine::ViewTree& views_;
    const engine::FrameLoop& loop_;
    ApplicationFacts facts_;
    std::unique_ptr<FPSCounterMeasure> measure_;
    engine::ViewObject* root_ = nullptr;
    engine::ui::Text* dynamicInfoText_ = nullptr;
    engine::ui::Text* staticInfoText_ = nullptr;
};

}  // namespace Torvane::FPSCounter

namespace Installers {

// Binds IFPSCounterSettings (defaults: nothing shown); the overlay itself is never started.
void InstallFPSCounterSettings(engine::di::Container& container);

// In a development build, settings that show the frame rate at the bottom of the screen and the
// starter over the persistent views; otherwise the default settings alone.
void InstallFPSCounter(engine::di::Container& container, bool developmentBuild);

}  // namespace Installers
