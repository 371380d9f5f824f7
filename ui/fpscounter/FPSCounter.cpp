/*
 * Measures frame times and shows them, with optional facts about the device, in a text overlay.
 * FPSCounterInitier builds the overlay once in Initialize and feeds each Tick into
 * FPSCounterMeasure, which gathers frames until the update interval has passed and then rewrites
 * its text. PlaceTexts and StaticText are pure helpers that turn settings into a layout and a
 * block of text. Measurement runs on unscaled time, so slowing or pausing the game does not
 * distort the numbers. The installers decide whether the overlay exists at all or just its
 * settings are bound.
 */
#include "ui/fpscounter/FPSCounter.hpp"

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/view/ViewTree.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Torvane::FPSCounter {

namespace {

// The unsigned char parameter matters: std::isxdigit is undefined for negative values, which a
// plain char can hold. Empty text would count as hex, but ColorText checks the length first.
bool IsHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

// Accepts "#RRGGBB" or "#RRGGBBAA" and drops the alpha: "#00A0FFFF" becomes <color=#00A0FF>. Any
// other length, a missing '#' or a non-hex digit falls back to white instead of failing. The text
// itself is inserted unescaped.
std::string ColorText(const std::string& text, const std::string& hexColor) {
    std::string rgb = "FFFFFF";
    if ((hexColor.size() == 9 || hexColor.size() == 7) && hexColor[0] == '#' && IsHex(hexColor.substr(1))) {
        rgb = hexColor.substr(1, 6);
    }
    return "<color=#" + rgb + ">" + text + "</color>";
}

// The order of lines is set by the checks below, not by the option values, and each line ends with
// a newline. With RAM selected and 8192 MB the line is "8192 MB RAM", with the number alone
// coloured. No matching option gives an empty string.
std::string StaticText(FPSCounterOptions options, const ApplicationFacts& facts) {
    constexpr const char* kName = "#00A0FFFF";
    constexpr const char* kVersion = "#DCEC00FF";
    constexpr const char* kCpu = "#0090CBFF";
    constexpr const char* kGpu = "#FF5020FF";
    constexpr const char* kGpuDetail = "#FF3379FF";
    constexpr const char* kOs = "#DCEC00FF";
    std::string text;
    if (Has(options, FPSCounterOptions::GameName)) text += ColorText(facts.ProductName, kName) + "\n";
    if (Has(options, FPSCounterOptions::Version))
        text += ColorText(facts.Version, kVersion) + " (" + ColorText(facts.BuildId, kVersion) + ")\n";
    if (Has(options, FPSCounterOptions::CPU)) text += ColorText(facts.Processor, kCpu) + "\n";
    if (Has(options, FPSCounterOptions::RAM)) text += ColorText(std::to_string(facts.SystemMemoryMb), kCpu) + " MB RAM\n";
    if (Has(options, FPSCounterOptions::GPU))
        text += ColorText(facts.GraphicsDevice, kGpu) + " (" + ColorText(facts.GraphicsApi, kGpuDetail) + ")\n";
    if (Has(options, FPSCounterOptions::VRAM)) text += ColorText(std::to_string(facts.GraphicsMemoryMb), kGpu) + " MB VRAM\n";
    if (Has(options, FPSCounterOptions::OS)) text += ColorText(facts.OperatingSystem, kOs) + "\n";
    return text;
}

// Looks the position up in a table and scales its direction by the 10-unit margin before adding
// the offset. TopRight with offset (5, 0) gives (-10 + 5, -10 + 0) = (-5, -10), which is inwards
// from the corner. A position without a row returns a default placement whose placed flag
// Initialize tests before using it.
TextPlacement PlaceTexts(FPSCounterPosition position, engine::Vector2 offset) {
    using engine::ui::TextAlignment;
    constexpr float kScreenOffset = 10.0f;
    struct Row {
        FPSCounterPosition position;
        engine::Vector2 anchor, base;
        TextAlignment alignment;
        // False for the top rows: the static text then keeps the anchors Initialize gave it, and
        // staticAnchor is not used.
        bool staticPlaced;
        engine::Vector2 staticAnchor;
        TextAlignment staticAlignment;
    };
    static constexpr Row kRows[] = {
        {FPSCounterPosition::TopRight, {1.0f, 1.0f}, {-1.0f, -1.0f}, TextAlignment::TopRight, false, {}, TextAlignment::TopRight},
        {FPSCounterPosition::TopLeft, {0.0f, 1.0f}, {1.0f, -1.0f}, TextAlignment::TopLeft, false, {}, TextAlignment::TopLeft},
        {FPSCounterPosition::TopCenter, {0.5f, 1.0f}, {0.0f, -1.0f}, TextAlignment::Top, false, {}, TextAlignment::Top},
        {FPSCounterPosition::BottomRight, {1.0f, 0.0f}, {-1.0f, 1.0f}, TextAlignment::BottomRight, true, {1.0f, 1.0f}, TextAlignment::BottomRight},
        {FPSCounterPosition::BottomLeft, {0.0f, 0.0f}, {1.0f, 0.0f}, TextAlignment::TopLeft, true, {0.0f, 1.0f}, TextAlignment::BottomLeft},
        {FPSCounterPosition::BottomCenter, {0.5f, 0.0f}, {0.0f, 0.0f}, TextAlignment::Bottom, true, {0.5f, 1.0f}, TextAlignment::Bottom},
    };
    TextPlacement placement;
    for (const Row& row : kRows) {
        if (row.position != position) continue;
        placement.placed = true;
        placement.dynamicAnchor = row.anchor;
        placement.dynamicPosition = {row.base.x * kScreenOffset + offset.x, row.base.y * kScreenOffset + offset.y};
        placement.alignment = row.alignment;
        placement.staticPlaced = row.staticPlaced;
        placement.staticAnchor = row.staticAnchor;
        placement.staticAlignment = row.staticAlignment;
    }
    return placement;
}

// Options and interval are copied here, so later changes to the settings do not reach a running
// measure.
FPSCounterMeasure::FPSCounterMeasure(const IFPSCounterSettings& settings, double now)
    : options_(settings.Options()), _updateInterval(settings.UpdateInterval()) {
    ResetProbingData(now);
}

// The extremes start at the opposite ends of the float range, so the first frame replaces both.
// Starting at 0 would pin the minimum there.
void FPSCounterMeasure::ResetProbingData(double now) {
    _minFrameTime = std::numeric_limits<float>::max();
    _maxFrameTime = -std::numeric_limits<float>::max();
    _accumulatedFrames = 0;
    _accumulatedTime = 0;
    _lastUpdateTime = now;
}

// Returns true when the interval has passed and the text was rebuilt, false while still gathering.
// Three frames of 10, 20 and 30 ms give a mean of 20 ms and so 50 FPS, a minimum of 33.3 FPS and a
// maximum of 100 FPS.
bool FPSCounterMeasure::Frame(float deltaTime, double now) {
    _accumulatedTime += deltaTime;
    _accumulatedFrames += 1;
    // The floor applies to the extremes, which are divided into 1 below; the sum above takes the
    // raw delta.
    const float dt = std::max(deltaTime, MinTime);
    _minFrameTime = std::min(_minFrameTime, dt);
    _maxFrameTime = std::max(_maxFrameTime, dt);
    // The current frame is already counted at this point, so the extremes hold real values
    // whenever the code goes on. An interval of 0 refreshes on every frame.
    if (now - _lastUpdateTime < _updateInterval) return false;
    _accumulatedTime = std::max(_accumulatedTime, MinTime);
    _accumulatedFrames = std::max(_accumulatedFrames, 1);
    // Rate is the inverse of time, so the longest frame gives the lowest rate and the shortest
    // gives the highest.
    _minFrameRate = 1.0f / _maxFrameTime;
    _maxFrameRate = 1.0f / _minFrameTime;
    // The rate comes from the mean frame time, not from a mean of the single rates, which would
    // give short frames too much weight.
    _frameTime = _accumulatedTime / static_cast<float>(_accumulatedFrames);
    _frameRate = 1.0f / _frameTime;
    // Half the spread between the extremes: 10 and 30 ms give 10 ms here, and 100 and 33.3 FPS
    // give 33.3 FPS on the next line.
    _frameTimeFlutuation = std::fabs(_maxFrameTime - _minFrameTime) * 0.5f;
    _frameRateFlutuation = std::fabs(1.0f / _minFrameTime - 1.0f / _maxFrameTime) * 0.5f;

    struct Line {
        FPSCounterOptions option;
        const char* color;
        const char* symbol;
        float first, second;
    } lines[] = {{FPSCounterOptions::FPS, "#80FF00FF", "\u03A3", _frameRate, _frameTime},
                 {FPSCounterOptions::MinFPS, "#FF8400FF", "\u21D3", _minFrameRate, _maxFrameTime},
                 {FPSCounterOptions::MaxFPS, "#00A0FFFF", "\u21D1", _maxFrameRate, _minFrameTime},
                 {FPSCounterOptions::FlutuationFPS, "#DCEC00FF", "\u223F", _frameRateFlutuation, _frameTimeFlutuation}};
    dynamicText_.clear();
    for (const auto& line : lines) {
        // The table sets the order of the lines; options that are off leave no gap.
        if (!Has(options_, line.option)) continue;
        // The second value is in seconds and is multiplied by 1000 for display, so 0.02 appears as
        // "20.0" ms.
        dynamicText_ += ColorText(fmt::format("{:.1f}", line.first), line.color) + " FPS " +
                        ColorText(fmt::format("{:.1f}", line.second * 1000.0f), line.color) + " ms " +
                        ColorText(line.symbol, line.color) + "\n";
    }
    // Each interval starts afresh, so one slow frame affects a single refresh.
    ResetProbingData(now);
    return true;
}

FPSCounterInitier::FPSCounterInitier(std::shared_ptr<const IFPSCounterSettings> settings, engine::ViewTree& views,
                                     const engine::FrameLoop& loop, ApplicationFacts facts)
    : settings_(std::move(settings)), views_(views), loop_(loop), facts_(std::move(facts)) {}

FPSCounterInitier::~FPSCounterInitier() = default;

// Builds the objects first and stores the member pointers last. If a step throws, the error is
// logged and measure_ stays null, which keeps Tick idle.
void FPSCounterInitier::Initialize() {
    if (root_ != nullptr) return;
    try {
        // The overlay's template: a full-screen canvas and the frame-rate text with the static
        // facts under it.
        engine::ViewObject& root = views_.CreateRoot("FPSCounter");
        root.AddComponent<engine::ui::Canvas>().sortingOrder = kSortingOrder;
        root.EnsureRectTransform().SetSize({720.0f, 1280.0f});
        engine::ViewObject& dynamicObject = root.CreateChild("DynamicInfo");
        auto& dynamicRect = dynamicObject.EnsureRectTransform();
        // One line of 28 units for each number shown.
        int lines = 0;
        for (FPSCounterOptions option : {FPSCounterOptions::FPS, FPSCounterOptions::MinFPS, FPSCounterOptions::MaxFPS,
                                         FPSCounterOptions::FlutuationFPS})
            lines += Has(settings_->Options(), option) ? 1 : 0;
        // At least one line is reserved: four numbers give a height of 112, and none still gives
        // 28.
        dynamicRect.SetSize({360.0f, 28.0f * static_cast<float>(std::max(lines, 1))});
        auto& dynamicText = dynamicObject.AddComponent<engine::ui::Text>();
        dynamicText.SetFontSize(20.0f);
        dynamicText.alignment = engine::ui::TextAlignment::TopLeft;
        engine::ViewObject& staticObject = dynamicObject.CreateChild("StaticInfo");
        auto& staticRect = staticObject.EnsureRectTransform();
        staticRect.SetSize({360.0f, 168.0f});
        // Anchored to the bottom centre of its parent with the pivot at its own top centre, so the
        // facts hang directly below the frame-rate text.
        staticRect.anchorMin = staticRect.anchorMax = {0.5f, 0.0f};
        staticRect.pivot = {0.5f, 1.0f};
        auto& staticText = staticObject.AddComponent<engine::ui::Text>();
        staticText.SetFontSize(20.0f);
        staticText.alignment = engine::ui::TextAlignment::TopLeft;

        const TextPlacement placement = PlaceTexts(settings_->Position(), settings_->Offset());
        if (placement.placed) {
            // Anchor and pivot are the same point, so anchoredPosition is the distance between the
            // text's corner or edge and the matching one of the canvas.
            dynamicRect.anchorMin = dynamicRect.anchorMax = dynamicRect.pivot = placement.dynamicAnchor;
            dynamicRect.anchoredPosition = placement.dynamicPosition;
            dynamicText.alignment = staticText.alignment = placement.alignment;
            // Comes after the shared alignment above, because it overrides it for the static text.
            if (placement.staticPlaced) {
                staticRect.anchorMin = staticRect.anchorMax = staticRect.pivot = placement.staticAnchor;
                staticText.alignment = placement.staticAlignment;
            }
        }
        // A negative size means the default of 20 stays for both texts.
        if (settings_->FontSize() >= 0) {
            dynamicText.SetFontSize(static_cast<float>(settings_->FontSize()));
            staticText.SetFontSize(static_cast<float>(settings_->FontSize()));
        }
        staticText.SetText(StaticText(settings_->Options(), facts_));
        // Starts on the same unscaled clock that Tick passes in; mixing clocks would make the
        // first interval wrong.
        measure_ = std::make_unique<FPSCounterMeasure>(*settings_, loop_.Time().unscaledTime);
        root_ = &root;
        dynamicInfoText_ = &dynamicText;
        staticInfoText_ = &staticText;
    } catch (const std::exception& e) {
        engine::log::Error("FPSCounterInitier: {}", e.what());
    }
}

void FPSCounterInitier::Tick() {
    // Covers a failed or missing Initialize as well as an overlay destroyed with its view tree,
    // after which the text pointers must not be used.
    if (!measure_ || !engine::ViewObject::IsAlive(root_)) return;
    const engine::FrameTime& time = loop_.Time();
    // Only a refresh with other numbers changes the text (and so the picture).
    if (measure_->Frame(time.unscaledDeltaTime, time.unscaledTime) && dynamicInfoText_->GetText() != measure_->DynamicText())
        dynamicInfoText_->SetText(measure_->DynamicText());
}

// The text belongs to the root's objects, so the stored pointer is given out just while the root
// lives. Callers should ask again instead of keeping the result.
const engine::ui::Text* FPSCounterInitier::DynamicInfoText() const {
    return engine::ViewObject::IsAlive(root_) ? dynamicInfoText_ : nullptr;
}

// Follows the same lifetime rule as DynamicInfoText.
const engine::ui::Text* FPSCounterInitier::StaticInfoText() const {
    return engine::ViewObject::IsAlive(root_) ? staticInfoText_ : nullptr;
}

}  // namespace Torvane::FPSCounter

namespace Installers {

void InstallFPSCounterSettings(engine::di::Container& container) {
    container.Bind<Torvane::FPSCounter::IFPSCounterSettings>().To<Torvane::FPSCounter::FPSCounterSettings>();
}

// Outside development builds IFPSCounterSettings can still be resolved, but no initier is bound
// and so no overlay appears.
void InstallFPSCounter(engine::di::Container& container, bool developmentBuild) {
    using namespace Torvane::FPSCounter;
    if (!developmentBuild) {
        InstallFPSCounterSettings(container);
        return;
    }
    auto settings = std::make_shared<FPSCounterSettings>();
    settings->_assetReference = "FPSCounter";
    settings->_options = FPSCounterOptions::FPS;
    settings->_position = FPSCounterPosition::BottomLeft;
    container.Bind<IFPSCounterSettings>().FromInstance(settings);
    // The lambda holds the shared settings, so the overlay reads the very instance bound above.
    // Its objects go into the persistent views, not those of a single scene.
    container.BindInterfacesTo<FPSCounterInitier>().FromFactory([settings](engine::di::Container& c) {
        return std::make_shared<FPSCounterInitier>(settings, c.Resolve<engine::SceneManager>()->PersistentViews(),
                                                   *c.Resolve<engine::FrameLoop>());
    }).AsSingle();
}

}  // namespace Installers
