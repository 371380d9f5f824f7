/*
 * Wires the hints into the map scene's container and reports their state as JSON. InstallHints
 * first builds the view objects: three presenters on one canvas and a hidden badge template under
 * its own root. It then binds factories that connect those objects to the services when they run,
 * so they capture pointers and shared state by value. The signal bus and the grid converter are
 * required, while services fetched with TryResolve may be absent and cost only what depends on
 * them. DumpHints reads the same objects back through the container.
 */
#include "guidance/hints/HintsInstaller.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/graphics/TextSpriteAssetsService.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "goals/requirements/FeatureRequirements.hpp"
#include "guidance/hard_tutorials/HardTutorials.hpp"
#include "guidance/hints/FieldHints.hpp"
#include "guidance/hints/HintsService.hpp"
#include "guidance/hints/SignalToHintConverter.hpp"
#include "ui/widgets/ViewBuilding.hpp"

namespace Guidance::Hints {
namespace {

using engine::di::Container;
using namespace UI::Widget::Build;

constexpr float kHintWidth = 400.0f;
constexpr float kHintHeight = 76.0f;
constexpr float kFontSize = 26.0f;

// One hint view: a dark rounded plate with a white text, faded as a group.
template <typename View>
View& BuildHintView(engine::ViewObject& parent, HintType type, engine::Color plate) {
    // The rim is 6 units larger than the plate, which leaves a border of 3 on each side. Rim,
    // plate and group all ignore raycasts, so the plate does not catch taps meant for what lies
    // below it.
    engine::ViewObject& root = Child(parent, "Hint", {}, {kHintWidth, kHintHeight});
    auto& view = root.AddComponent<View>();
    view._hintType = type;
    // Despite its name, _canvasRenderer holds the canvas group. The Animate methods change its
    // alpha, so rim, plate and text fade as one.
    view._canvasRenderer = &root.AddComponent<engine::ui::CanvasGroup>();
    view._canvasRenderer->blocksRaycasts = false;
    engine::ViewObject& rim = Child(root, "Rim", {}, {kHintWidth + 6.0f, kHintHeight + 6.0f});
    Panel(rim, engine::Color{0.98f, 0.86f, 0.45f, 1.0f}).raycastTarget = false;
    engine::ViewObject& back = Child(root, "Plate", {}, {kHintWidth, kHintHeight});
    Panel(back, plate).raycastTarget = false;
    view._text = &Label(root, "Text", {}, {kHintWidth - 24.0f, kHintHeight - 8.0f}, "", false, kFontSize);
    view._text->color = engine::Color::White();
    root.SetActive(false);
    return view;
}

// Equal anchors pin the presenter to one point of the canvas, and the position is an offset from
// it: the top one, with anchor (0.5, 1) and offset -190, sits 190 units below the middle of the
// top edge. SetTemplate must run before the first hint, because ShowHint does nothing without a
// template.
HintPresenterComponent& Presenter(engine::ViewObject& canvas, const char* name, engine::Vector2 anchor, engine::Vector2 at,
                                  HintType type, HintPresenterComponent::Template hintTemplate) {
    engine::ViewObject& object = Child(canvas, name, at, {kHintWidth, kHintHeight});
    engine::RectTransform& rect = object.EnsureRectTransform();
    rect.anchorMin = rect.anchorMax = anchor;
    auto& presenter = object.AddComponent<HintPresenterComponent>();
    presenter.SetTemplate(std::move(hintTemplate), type, static_cast<int>(kFontSize));
    return presenter;
}

// The service factory captures this list through a shared pointer, so it is still there if the
// factory runs after InstallHints has returned. It does not own the presenters.
struct HintPresenters {
    std::vector<HintPresenterComponent*> all;
};

}  // namespace

void InstallHints(engine::SceneBuildContext& scene) {
    Container& container = scene.container;
    engine::ViewBuildScope build;
    // Above the HUD and the windows (a refused purchase in the shop shows its hint over it),
    // below the hard tutorial's hand and popups.
    engine::ViewObject& canvas = scene.views.CreateRoot("Hints");
    canvas.AddComponent<engine::ui::Canvas>().sortingOrder = 35;
    FullSize(canvas);
    auto presenters = std::make_shared<HintPresenters>();
    presenters->all.push_back(&Presenter(canvas, "TopHintPresenter", {0.5f, 1.0f}, {0.0f, -190.0f}, HintType::Top,
                                         [](engine::ViewObject& parent) -> BaseHintView& {
                                             return BuildHintView<TopHintView>(parent, HintType::Top,
                                                                               engine::Color{0.16f, 0.36f, 0.22f, 0.94f});
                                         }));
    presenters->all.push_back(&Presenter(canvas, "CenterHintPresenter", {0.5f, 0.5f}, {0.0f, 60.0f}, HintType::Center,
                                         [](engine::ViewObject& parent) -> BaseHintView& {
                                             auto& view = BuildHintView<CenterHintView>(
                                                 parent, HintType::Center, engine::Color{0.32f, 0.12f, 0.10f, 0.94f});
                                             // Long enough to read: about two seconds in all.
                                             view.AppearanceDuration = 1.1f;
                                             view.DisappearanceDuration = 0.8f;
                                             // The animation takes _initialYOffset as the start
                                             // height and _moveSpeed as the end height, not as a
                                             // speed: the plate drifts from y = -30 to y = 40 in
                                             // 1.1 + 0.8 = 1.9 s.
                                             view._initialYOffset = -30.0f;
                                             view._moveSpeed = 40.0f;
                                             return view;
                                         }));
    presenters->all.push_back(&Presenter(canvas, "BottomHintPresenter", {0.5f, 0.0f}, {0.0f, 110.0f}, HintType::Bottom,
                                         [](engine::ViewObject& parent) -> BaseHintView& {
                                             // The type also sets the direction: an edge view that
                                             // is not Top slides up by its own height, here 76
                                             // units.
                                             return BuildHintView<EdgeHintView>(parent, HintType::Bottom,
                                                                                engine::Color{0.12f, 0.18f, 0.34f, 0.94f});
                                         }));

    container.BindInterfacesAndSelfTo<HintsService, IHintsService>()
        .FromFactory([presenters](Container& c) {
            HintsService::Services services;
            // The service gets raw pointers, so these objects have to outlive it. Without
            // localization the signal's text is shown as it is; without graphics or text sprites
            // the hint has no icons.
            services.SignalBus = c.Resolve<engine::SignalBus>().get();
            services.Localization = c.TryResolve<::Services::Localization::ILocalizationService>().get();
            services.Graphics = c.TryResolve<::Services::Graphics::IGraphicsProvider>().get();
            services.TextSprites = c.TryResolve<::Services::TextSpriteAssets::ITextSpriteAssetsService>().get();
            auto service = std::make_shared<HintsService>(services);
            // Construct is where a presenter registers with the service. Without a TweenManager
            // none registers, and the service then logs an error for each hint.
            if (auto tweens = c.TryResolve<engine::TweenManager>()) {
                for (HintPresenterComponent* presenter : presenters->all) presenter->Construct(service, *tweens);
            }
            return service;
        })
        .NonLazy();

    container.BindInterfacesAndSelfTo<SignalToHintConverter>()
        .FromFactory([](Container& c) {
            SignalToHintConverter::Services services;
            services.SignalBus = c.Resolve<engine::SignalBus>().get();
            auto configuration = c.TryResolve<::ConfigsData::ConfigurationProvider>();
            services.Configuration = configuration.get();
            auto requirements = c.TryResolve<::Game::RequirementSystem::RequirementsFactory>();
            if (requirements) {
                ::Game::RequirementSystem::Requirement* started =
                    &requirements->GetTutorialStartedWithId(::Tutorial::HardTutorial::HardTutorialType::MergeFive);
                // The requirement is a plain pointer obtained from the factory, so the shared
                // pointer is captured with it to keep the factory alive. Without the factory this
                // function stays unset.
                services.MergeFiveTutorialStarted = [requirements, started] { return started->IsSatisfied(); };
            }
            if (auto tutorials = c.TryResolve<::Tutorial::HardTutorial::HardTutorialsService>()) {
                // Held weakly, so the converter does not keep the tutorials service alive; once
                // that is gone the step id is an empty string.
                std::weak_ptr<::Tutorial::HardTutorial::HardTutorialsService> weak = tutorials;
                services.ActiveStepId = [weak] {
                    auto alive = weak.lock();
                    return alive ? alive->ActiveStepId() : std::string();
                };
            }
            // The configuration lives in the project container, which outlives this scene.
            return std::make_shared<SignalToHintConverter>(std::move(services));
        })
        .NonLazy();

    // The merge-bonus badge: a template under the field's own root, copied for each badge.
    engine::ViewObject& fieldRoot = scene.views.CreateRoot("FieldHints");
    // This template stays hidden and gets no tweens. The factory below does not clone it but
    // builds a fresh badge with the same function under the same root.
    FieldHintView* hintTemplate = &BuildFieldHintView(fieldRoot);
    engine::ViewObject* fieldRootPtr = &fieldRoot;
    // Not marked NonLazy: the handler's factory below asks for the controller and so brings it
    // into being.
    container.BindInterfacesAndSelfTo<FieldHintController, IFieldHintController>()
        .FromFactory([hintTemplate, fieldRootPtr](Container& c) {
            auto tweens = c.TryResolve<engine::TweenManager>();
            engine::TweenManager* tweenManager = tweens.get();
            FieldHintController::Factory factory = [fieldRootPtr, tweenManager]() -> FieldHintView& {
                FieldHintView& view = BuildFieldHintView(*fieldRootPtr);
                // A badge without tweens ends inside its own Show call, so it is counted but not
                // seen.
                if (tweenManager) view.SetTweens(*tweenManager);
                return view;
            };
            return std::make_shared<FieldHintController>(std::move(factory), *c.Resolve<::Game::Map::IGridCoordinatesConverter>(),
                                                         hintTemplate);
        });
    container.BindInterfacesTo<FieldHintsHandler>()
        .FromFactory([](Container& c) {
            return std::make_shared<FieldHintsHandler>(*c.Resolve<engine::SignalBus>(), *c.Resolve<IFieldHintController>());
        })
        .NonLazy();
}

nlohmann::ordered_json DumpHints(Container& map) {
    // The hints service decides whether there is a dump at all; the converter and the badge
    // controller just add their own keys when they are found.
    auto service = map.TryResolve<HintsService>();
    if (!service) return nullptr;
    nlohmann::ordered_json out;
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (const auto& hint : service->Shown())
        shown.push_back({{"text", hint.Text}, {"type", HintTypeName(hint.Type)}, {"icons", hint.Icons}});
    out["shown"] = std::move(shown);
    out["shownCount"] = service->ShownCount();
    nlohmann::ordered_json onScreen = nlohmann::ordered_json::array();
    // Entries are grouped by type in this order. A type without a handler gives a null pointer,
    // which the cast keeps null, and is skipped.
    for (HintType type : {HintType::Top, HintType::Center, HintType::Bottom}) {
        auto* presenter = dynamic_cast<HintPresenterComponent*>(service->HandlerFor(type));
        if (presenter == nullptr) continue;
        for (BaseHintView* view : presenter->Views()) {
            // Pooled views are not playing and are left out. The text is read from the label, so
            // it is the translated one.
            if (!view->IsPlaying() || view->_text == nullptr) continue;
            onScreen.push_back({{"text", view->_text->GetText()}, {"type", HintTypeName(type)}});
        }
    }
    out["onScreen"] = std::move(onScreen);
    if (auto converter = map.TryResolve<SignalToHintConverter>()) out["mergeFiveHints"] = converter->CurrentMergeFiveHints();
    if (auto field = map.TryResolve<FieldHintController>()) {
        nlohmann::ordered_json active = nlohmann::ordered_json::array();
        for (const auto& cell : field->ActiveCells())
            active.push_back(nlohmann::ordered_json::array({cell.GridCoordinates.x, cell.GridCoordinates.y}));
        // With four badges shown so far and one still up at cell (3, 7), this gives shownCount 4
        // and active [[3, 7]].
        out["mergeBonus"] = {{"shownCount", field->ShownCount()}, {"active", std::move(active)}};
    }
    return out;
}

}  // namespace Guidance::Hints
