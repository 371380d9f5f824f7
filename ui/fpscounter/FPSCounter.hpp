#pragma once
// The frame-rate counter: its settings, and the measurement that turns frame times into the
// current, lowest and highest frame rate and their fluctuation every UpdateInterval seconds,
// written as coloured rich text. The game binds only the settings; nothing starts the overlay.

#include "engine/di/Container.hpp"

#include <cstdint>
#include <limits>
#include <string>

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
};

class FPSCounterSettings final : public IFPSCounterSettings {
public:
    std::string AssetReference() const override { return _assetReference; }
    float UpdateInterval() const override { return _updateInterval; }
    int FontSize() const override { return _fontSize; }
    FPSCounterPosition Position() const override { return _position; }
    FPSCounterOptions Options() const override { return _options; }

    std::string _assetReference;
    float _updateInterval = 0.5f;
    FPSCounterPosition _position = FPSCounterPosition::Default;
    int _fontSize = -1;
    FPSCounterOptions _options = FPSCounterOptions::None;
};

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

}  // namespace Torvane::FPSCounter

namespace Installers {

// Binds IFPSCounterSettings (defaults: nothing shown); the overlay itself is never started.
void InstallFPSCounterSettings(engine::di::Container& container);

}  // namespace Installers
