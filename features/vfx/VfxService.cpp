/*
 * Plays short bursts of sparks on the map and in the interface. VfxForMapItemHandler turns map
 * item signals into PlayVfxSignal, and VfxService answers that signal, whoever fires it, by taking
 * an effect from VfxItemsManager, placing it and starting its tweens. The manager builds effects
 * from templates registered out of the config and keeps returned ones in lists keyed by the type's
 * name. That name must be the same when an effect is taken and when it is returned.
 */
#include "features/vfx/VfxService.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "engine/di/Container.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"

#include <cmath>

namespace Game::Vfx {

namespace {

constexpr int kSparks = 8;
constexpr float kLifeTime = 0.6f;
constexpr int kSparkSortingOrder = 80;  // over the items
// Map sparks are measured in world units and interface sparks in the units of their rectangle,
// hence the very different numbers.
constexpr float kWorldSpark = 0.16f, kWorldReach = 0.55f;
constexpr float kUiSpark = 18.0f, kUiReach = 60.0f;

// A merge effect and the interface effect of the same currency share a colour; types not listed
// here come out white.
engine::Color ColourOf(VfxType type) {
    switch (type) {
        case VfxType::EnergyMerge:
        case VfxType::UiEnergy: return {0.45f, 0.95f, 0.35f, 1.0f};
        case VfxType::SoftMerge:
        case VfxType::UiSoftCurrency: return {1.0f, 0.85f, 0.2f, 1.0f};
        case VfxType::LocationMerge:
        case VfxType::UiLocationCurrency: return {1.0f, 0.6f, 0.2f, 1.0f};
        case VfxType::HardMerge:
        case VfxType::UiHardCurrency: return {0.35f, 0.85f, 1.0f, 1.0f};
        case VfxType::ItemGeneration: return {1.0f, 1.0f, 0.75f, 1.0f};
        default: return engine::Color::White();
    }
}

// Goes by the type's name, so a new interface type must start with "Ui". Otherwise its template is
// built from sprite renderers without a rectangle, and Play refuses it for an interface.
bool IsUi(VfxType type) { return ToString(type).substr(0, 2) == "Ui"; }

}  // namespace

void RegisterEffectTemplates(engine::TemplateRegistry& templates, const ConfigsData::VfxConfig& config) {
    for (const auto& entry : config.VfxData) {
        const std::string path(engine::TemplateRegistry::Normalize(entry.PrefabPath));
        // A template already registered under the path stays as it is. When two config entries
        // share a path, the first one decides whether it is an interface effect and which colour
        // it has.
        if (path.empty() || templates.Contains(path)) continue;
        const VfxType type = entry.VfxType;
        // The builder runs later, when an effect is instantiated, so it holds its own copy of the
        // type and no reference to the config entry.
        templates.Register(path, [type](engine::ViewObject& root) {
            // Play reads this life time back for its tweens, so the flight and the fade last as
            // long as the controller is told.
            root.AddComponent<Core::Effects::VFXController>()._lifeTime = kLifeTime;
            const bool ui = IsUi(type);
            if (ui) root.EnsureRectTransform();
            for (int i = 0; i < kSparks; ++i) {
                auto& spark = root.CreateChild("Spark");
                // Turns the square spark into a diamond.
                spark.SetLocalRotation(45.0f);
                if (ui) {
                    spark.EnsureRectTransform().sizeDelta = {kUiSpark, kUiSpark};
                    spark.AddComponent<engine::ui::Image>().color = ColourOf(type);
                } else {
                    auto& renderer = spark.AddComponent<engine::SpriteRenderer>();
                    renderer.size = {kWorldSpark, kWorldSpark};
                    renderer.color = ColourOf(type);
                    renderer.sortingOrder = kSparkSortingOrder;
                }
            }
        });
    }
}

void InstallVfx(engine::di::Container& container, engine::ViewTree& views) {
    using engine::di::Container;
    engine::ViewTree* tree = &views;
    // Gives null when no provider is bound. Then no templates are registered here, GetVfx logs an
    // error and returns null, and merges on the map fall back to DefaultMerge.
    const auto config = [](Container& c) -> std::shared_ptr<const ConfigsData::VfxConfig> {
        auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        return configs ? configs->GetConfiguration<ConfigsData::VfxConfig>() : nullptr;
    };
    container.Bind<VfxItemsManager>()
        .FromFactory([tree, config](Container& c) {
            auto templates = c.Resolve<engine::TemplateRegistry>();
            auto vfx = config(c);
            // Done while the manager is being made, so the templates are there before its first
            // GetVfx.
            if (vfx) RegisterEffectTemplates(*templates, *vfx);
            return std::make_shared<VfxItemsManager>(*tree, *templates, vfx);
        })
        .AsSingle();
    // This service and the handler below act only on signals, so they are created up front; made
    // on demand, they would miss whatever was fired before.
    container.BindInterfacesAndSelfTo<VfxService>()
        .FromFactory([](Container& c) {
            return std::make_shared<VfxService>(*c.Resolve<engine::SignalBus>(), *c.Resolve<VfxItemsManager>(),
                                                *c.Resolve<engine::TweenManager>());
        })
        .NonLazy();
    container.BindInterfacesAndSelfTo<VfxForMapItemHandler>()
        .FromFactory([config](Container& c) {
            return std::make_shared<VfxForMapItemHandler>(*c.Resolve<engine::SignalBus>(),
                                                          *c.Resolve<Map::View::IMapItemsCollectionService>(),
                                                          *c.Resolve<Map::IFieldConfiguration>(), config(c));
        })
        .NonLazy();
}

VfxItemsManager::VfxItemsManager(engine::ViewTree& views, const engine::TemplateRegistry& templates,
                                 std::shared_ptr<const ConfigsData::VfxConfig> config)
    : views_(views), templates_(templates), config_(std::move(config)) {}

// Hands out an active effect without a parent, which the caller then places. Null means the type
// has no path in the config, its template could not be instantiated, or the effect has no
// controller.
Core::Effects::VFXController* VfxItemsManager::GetVfx(VfxType type) {
    const std::string* path = config_ ? config_->GetPrefabPath(type) : nullptr;
    if (path == nullptr) {
        engine::log::Error("VfxItemsManager:: Error. VfxConfig don't have vfx type = {}", ToString(type));
        return nullptr;
    }
    const std::string id(ToString(type));
    engine::ViewObject* effect = nullptr;
    auto& parked = pool_[id];
    // A parked effect may have been destroyed meanwhile, leaving an empty handle. Such handles are
    // dropped until a live effect turns up or the list runs out.
    while (effect == nullptr && !parked.empty()) {
        effect = parked.back().Get();
        parked.pop_back();
    }
    if (effect == nullptr) {
        if (!poolRoot_.Get()) {
            auto& root = views_.CreateRoot(PoolRootName);
            // The inactive root hides whatever is parked under it, so Return need not switch each
            // effect off.
            root.SetActive(false);
            poolRoot_ = root.Handle();
        }
        effect = templates_.Instantiate(*path, views_);
        if (effect == nullptr) return nullptr;
        // Needed only for a new effect; one from the pool was given the manager when it was first
        // built.
        if (auto* controller = effect->GetComponent<Core::Effects::VFXController>()) controller->Construct(*this);
    }
    effect->SetParent(nullptr, false);
    effect->SetActive(true);
    auto* controller = effect->GetComponent<Core::Effects::VFXController>();
    if (controller == nullptr) {
        engine::log::Error("VfxItemsManager Error. Vfx with type: {} don't have VfxController component!", id);
        // Destroyed instead of parked, since every later use would fail in the same way.
        effect->Destroy();
        return nullptr;
    }
    return controller;
}

// The id must be the type's name, as in GetVfx, or the effect is parked where it is not looked
// for. Call it once for each effect handed out: the list is not checked for a handle already in
// it.
void VfxItemsManager::Return(const std::string& id, engine::ViewObject& effect) {
    if (effect.IsDestroyed()) return;
    engine::ViewObject* root = poolRoot_.Get();
    // Without the pool's root there is nowhere to park, so the effect is destroyed.
    if (root == nullptr) {
        effect.Destroy();
        return;
    }
    for (auto* poolable : effect.GetComponents<Game::ObjectsPool::IPoolable>()) poolable->Reset();
    effect.SetParent(root, false);
    pool_[id].push_back(effect.Handle());
}

// Uses find so that asking about an unknown id adds no list, and leaves out handles whose effect
// has been destroyed since it was parked.
std::size_t VfxItemsManager::PooledCount(const std::string& id) const {
    const auto it = pool_.find(id);
    if (it == pool_.end()) return 0;
    std::size_t live = 0;
    for (const auto& handle : it->second) live += handle.Get() != nullptr ? 1 : 0;
    return live;
}

VfxService::VfxService(engine::SignalBus& signalBus, VfxItemsManager& items, engine::TweenManager& tweens)
    : signalBus_(signalBus), items_(items), tweens_(tweens) {}

void VfxService::Initialize() {
    connection_ = signalBus_.Connect<Signals::PlayVfxSignal>([this](const Signals::PlayVfxSignal& s) { Play(s); });
}

void VfxService::Dispose() { connection_ = {}; }

void VfxService::Play(const Signals::PlayVfxSignal& signal) {
    Core::Effects::VFXController* controller = items_.GetVfx(signal.Type);
    if (controller == nullptr) return;
    engine::ViewObject& effect = controller->Object();
    const std::string id(ToString(signal.Type));
    // With no live parent the effect stays where GetVfx left it, at the top level, and a Game
    // signal's position then acts as a world position.
    const bool alive = signal.Parent != nullptr && engine::ViewObject::IsAlive(signal.Parent);
    if (signal.Category == VfxCategory::Game) {
        if (alive) {
            effect.SetParent(signal.Parent, false);
            effect.SetAsFirstSibling();
        }
        // Scale and position are local, so they are set after the parent; the world position can
        // be read only once both are in place.
        effect.SetLocalScale({1.0f, 1.0f, 1.0f});
        effect.SetLocalPosition(signal.Position);
        lastGamePosition_ = effect.Position();
    } else {
        if (alive) effect.SetParent(signal.Parent, false);
        // An effect built without a rectangle cannot be anchored. It goes back to the pool, so a
        // wrong type in a signal does not leave a stray effect behind.
        if (effect.Rect() == nullptr) {
            engine::log::Error("VfxService: the effect {} has no rectangle to be placed in an interface", id);
            items_.Return(id, effect);
            return;
        }
        effect.SetLocalScale({1.0f, 1.0f, 1.0f});
        effect.Rect()->anchoredPosition = {signal.Position.x, signal.Position.y};
    }
    controller->Initialize(id);
    // The sparks fly out from the middle and fade.
    const float life = controller->_lifeTime;
    for (std::size_t i = 0; i < effect.ChildCount(); ++i) {
        engine::ViewObject& spark = effect.GetChild(i);
        // The sparks share the full circle evenly. With eight they are 45 degrees apart: on the
        // map, spark 0 flies to (0.55, 0) and spark 2 to about (0, 0.55).
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(effect.ChildCount());
        const float reach = spark.Rect() != nullptr ? kUiReach : kWorldReach;
        // A reused spark still lies where its last flight ended and is faded out, so its place is
        // reset here and its alpha below before the new tweens start.
        spark.SetLocalPosition({0.0f, 0.0f, 0.0f});
        tweens_.Add(engine::tweens::LocalMove(spark, {std::cos(angle) * reach, std::sin(angle) * reach, 0.0f}, life));
        if (auto* renderer = spark.GetComponent<engine::SpriteRenderer>()) {
            renderer->color.a = 1.0f;
            tweens_.Add(engine::tweens::Fade(*renderer, 0.0f, life, engine::Ease::InQuad));
        } else if (auto* image = spark.GetComponent<engine::ui::Image>()) {
            image->color.a = 1.0f;
            tweens_.Add(engine::tweens::Fade(*image, 0.0f, life, engine::Ease::InQuad));
        }
    }
    // Counts only effects that really started; the failures above return before this.
    ++played_[id];
}

VfxForMapItemHandler::VfxForMapItemHandler(engine::SignalBus& signalBus,
                                           const Map::View::IMapItemsCollectionService& items,
                                           const Map::IFieldConfiguration& configs,
                                           std::shared_ptr<const ConfigsData::VfxConfig> config)
    : signalBus_(signalBus), items_(items), configs_(configs), config_(std::move(config)) {}

void VfxForMapItemHandler::Initialize() {
    connections_.push_back(signalBus_.Connect<Signals::Map::MapItemGeneratedOnMergeSuccessSignal>(
        [this](const Signals::Map::MapItemGeneratedOnMergeSuccessSignal& s) { PlayOn(s.RuntimeId, true); }));
    // Until the saved items are in place, generated items show no effect, so loading a field does
    // not set off a burst on every item. Merges are not held back by this flag.
    connections_.push_back(signalBus_.Connect<Signals::Tutorial::SavedItemsGenerationDoneSignal>([this] { loaded_ = true; }));
    connections_.push_back(signalBus_.Connect<Signals::Map::MapItemGeneratedSuccessSignal>(
        [this](const Signals::Map::MapItemGeneratedSuccessSignal& s) {
            if (loaded_) PlayOn(s.RuntimeId, false);
        }));
}

void VfxForMapItemHandler::Dispose() { connections_.clear(); }

void VfxForMapItemHandler::PlayOn(const std::string& runtimeId, bool merged) {
    Map::MapItems::BaseMapItemPresenter* presenter = items_.GetMapItem(runtimeId);
    // The item may already be gone when its signal arrives; then nothing is played.
    if (presenter == nullptr || !engine::ViewObject::IsAlive(&presenter->Object())) return;
    VfxType type = VfxType::ItemGeneration;
    if (merged) {
        const ConfigsData::ItemTypesData* chain = configs_.GetObjectProgression(presenter->DesignModelId());
        // The chain's own effect needs both a known progression and a config; if either is
        // missing, DefaultMerge is used.
        type = chain != nullptr && config_ ? config_->GetMergeVfxType(chain->Id) : VfxType::DefaultMerge;
    }
    // The zero position is relative to the item's object, which becomes the parent, so the burst
    // sits on the item and moves with it.
    signalBus_.Fire(Signals::PlayVfxSignal(type, VfxCategory::Game, {0.0f, 0.0f, 0.0f}, &presenter->Object()));
}

}  // namespace Game::Vfx
