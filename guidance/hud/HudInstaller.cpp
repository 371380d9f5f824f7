/*
 * Wires the HUD into the dependency container, opens it, and reports its state as JSON. InstallHud
 * has to run before OpenHud, since it registers the template and the presenter that the opening
 * needs. HudPresenterProxy is the shared link to the live view: the bus handlers, the daily task
 * search, the fly item services and the dump ask it anew at each use and accept that there may be
 * no view. Tutorials can hide the HUD through a bus request, which switches its parts off and
 * remembers which ones to switch on again.
 */
#include "guidance/hud/HudInstaller.hpp"
#include "guidance/hud/WorkersHudView.hpp"

#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "goals/GoalsInstaller.hpp"
#include "goals/dailytasks/DailyTasksSearch.hpp"
#include "engine/view/ViewObject.hpp"
#include "guidance/hard_tutorials/TutorialStepIds.hpp"
#include "guidance/hud/HudBadges.hpp"
#include "guidance/hud/HudOffers.hpp"
#include "app/time/ITimeProvider.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Random.hpp"
#include "engine/tween/TweenManager.hpp"
#include "items/flyitems/UIFlyItems.hpp"
#include "items/flyitems/CollectingSigns.hpp"
#include "ui/widgets/SpriteIcon.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/IUiManager.hpp"

namespace Guidance::Hud {
namespace {

using engine::di::Container;

// The requirement gates of the HUD's visibility steps, for as long as the interface scene lives.
struct HudRequirements {
    std::shared_ptr<::Game::RequirementSystem::RequirementsFactory> Factory;
};

// The HUD hidden for a tutorial: every part of it but the foreshadow (which stands below the
// HUD and still darkens the field) is hidden, and shown again as it was.
class HudHiddenParts final : public engine::Component {
public:
    bool hiding = false;
    // Holds only the children that the current hide switched off. The pointers do not own them, so
    // each is checked for life before it is used again.
    std::vector<engine::ViewObject*> hidden;
};

// With an active child A and an inactive child B, hiding switches off A alone and showing brings
// back A alone; B stays as it was. The record is a component on the HUD's root, so it goes away
// with that HUD and a newly built one starts out not hidden.
void SetHudHidden(HudView& view, bool hide) {
    engine::ViewObject& root = view.Object();
    auto* parts = root.GetComponent<HudHiddenParts>();
    if (hide) {
        if (parts == nullptr) parts = &root.AddComponent<HudHiddenParts>();
        if (parts->hiding) return;  // already hidden
        parts->hiding = true;
        // The view's foreshadow may be unset; then no child matches the null pointer and all
        // active children are hidden.
        engine::ViewObject* foreshadow = view._foreshadow ? &view._foreshadow->Object() : nullptr;
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            engine::ViewObject& child = root.GetChild(i);
            if (&child == foreshadow || child.IsDestroyed() || !child.ActiveSelf()) continue;
            child.SetActive(false);
            parts->hidden.push_back(&child);
        }
        return;
    }
    // A show without an earlier hide changes nothing, so callers need not keep the two in pairs.
    if (parts == nullptr || !parts->hiding) return;
    for (engine::ViewObject* child : parts->hidden)
        if (engine::ViewObject::IsAlive(child)) child->SetActive(true);
    // Emptied so that the next hide records its own set and does not bring back parts from this
    // one.
    parts->hidden.clear();
    parts->hiding = false;
}

// Does not add the component when it is missing: a HUD that was never hidden has none.
bool IsHudHidden(const HudView& view) {
    const auto* parts = view.Object().GetComponent<HudHiddenParts>();
    return parts != nullptr && parts->hiding;
}

// Answers the map's question whether a window or popup is open, for as long as the interface
// scene lives.
class WindowLayersAnswer final : public engine::di::IInitializable {
public:
    explicit WindowLayersAnswer(Container& container) : container_(container) {}
    void Initialize() override {
        auto bus = container_.TryResolve<engine::SignalBus>();
        if (!bus) return;
        // The handler captures this pointer and the others capture the proxy, so none of them uses
        // the object itself. The container still has to outlive the connections.
        Container* container = &container_;
        // Taken once, but the view is requested from it inside each handler, because the HUD may
        // open after Initialize and may close again. Without a view the queries stay as the sender
        // filled them.
        auto proxy = container_.TryResolve<HudPresenterProxy>();
        foreshadow_ = bus->Connect<Signals::Tutorial::TutorialForeshadowQuery>([proxy](Signals::Tutorial::TutorialForeshadowQuery& q) {
            if (HudView* view = proxy ? proxy->GetHudView() : nullptr) q.Foreshadow = view->_foreshadow;
        });
        storyPanel_ = bus->Connect<Signals::Quests::StoryQuestsPanelQuery>([proxy](Signals::Quests::StoryQuestsPanelQuery& q) {
            HudView* view = proxy ? proxy->GetHudView() : nullptr;
            if (view != nullptr) q.Panel = view->_storyQuestsPanel;
        });
        hudShown_ = bus->Connect<Signals::Tutorial::HudShownRequest>([proxy](Signals::Tutorial::HudShownRequest& request) {
            HudView* view = proxy ? proxy->GetHudView() : nullptr;
            if (view == nullptr) return;
            SetHudHidden(*view, !request.Shown);
            // Set only when a view was there to act on, so the sender can tell an applied request
            // from one that came without a HUD.
            request.Handled = true;
        });
        // The manager is looked up at each query, not in Initialize, so it may become available
        // later. Without one the answer is left as it came.
        connection_ = bus->Connect<Signals::UI::WindowLayersEmptyQuery>([container](Signals::UI::WindowLayersEmptyQuery& query) {
            auto manager = container->TryResolve<::Core::Ui::Manager::IUiManager>();
            if (!manager) return;
            // Joined with the value already in the query, so a "not empty" given by an earlier
            // handler is kept. Both the window and the popup layer must be empty for the answer to
            // stay true.
            query.Empty = query.Empty && manager->IsEmptyLayer(::Core::Ui::Manager::LayerType::Window) &&
                          manager->IsEmptyLayer(::Core::Ui::Manager::LayerType::Popup);
        });
    }

private:
    Container& container_;
    engine::ScopedConnection connection_;
    engine::ScopedConnection foreshadow_;
    engine::ScopedConnection hudShown_;
    engine::ScopedConnection storyPanel_;
};

// The HUD's elements the daily task searches point at.
class DailyTaskSearchHud final : public ::Services::DailyTask::IDailyTaskSearchHud {
public:
    explicit DailyTaskSearchHud(std::shared_ptr<HudPresenterProxy> proxy) : proxy_(std::move(proxy)) {}
    // Maps a search target to its object in the live HUD. Null covers several cases alike: no HUD,
    // an element the view does not have, and an element that is not visible now, so a search is
    // not pointed at something hidden.
    engine::ViewObject* Element(::Services::DailyTask::SearchHudElement element) const override {
        using ::Services::DailyTask::SearchHudElement;
        HudView* view = proxy_ ? proxy_->GetHudView() : nullptr;
        if (view == nullptr) return nullptr;
        engine::Component* found = nullptr;
        switch (element) {
            case SearchHudElement::SoftCurrency: found = view->_softCurrencyCounter; break;
            case SearchHudElement::HardCurrency: found = view->_hardCurrencyCounter; break;
            case SearchHudElement::Energy: found = view->_energyCounter; break;
            case SearchHudElement::MarketButton: found = view->_marketButton; break;
            case SearchHudElement::CharactersQuestsButton:
                // The direct reference is preferred. The fallback goes by object name, so renaming
                // that button in the template would make this search come back empty.
                found = view->_charactersQuestsHudButton;
                // The characters button is one of the HUD's window buttons.
                if (found == nullptr)
                    for (auto* button : view->Object().GetComponentsInChildren<OpenWindowHudButton>(true))
                        if (button->Object().Name() == "CharactersQuestsButton") found = button;
                break;
        }
        return found != nullptr && found->Object().ActiveInHierarchy() ? &found->Object() : nullptr;
    }

private:
    std::shared_ptr<HudPresenterProxy> proxy_;
};

// Asks over the bus which tutorial step is active. It relies on the handlers writing StepId into
// this very query before Fire returns; if none answers, the field keeps its initial value.
std::string QueryActiveStep(engine::SignalBus* bus) {
    if (bus == nullptr) return {};
    Signals::Tutorial::ActiveHardTutorialStepQuery query;
    bus->Fire(query);
    return query.StepId;
}

}  // namespace

// Accepts a window's short name or its full presenter name: "Shop" is looked up as "ShopPresenter"
// first, while "ShopPresenter" fails as "ShopPresenterPresenter" and is found on the second try.
// True means that the type is known and the signal was sent, not that the window has opened.
bool OpenWindowByName(Container& container, const std::string& name) {
    auto type = ::Core::Ui::Factories::FindPresenterType(name + "Presenter");
    if (!type) type = ::Core::Ui::Factories::FindPresenterType(name);
    auto bus = container.TryResolve<engine::SignalBus>();
    if (!type || !bus) return false;
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = *type;
    signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
    bus->Fire(signal);
    return true;
}

void InstallHud(Container& container, engine::TemplateRegistry& templates, StoryQuestsPanelBuilder storyQuestsPanel) {
    // A template already registered is kept, together with the story panel builder it was
    // registered with; the builder passed to this call is then not used.
    if (!templates.Contains(kHudViewTemplate)) {
        templates.Register(kHudViewTemplate, [storyQuestsPanel](engine::ViewObject& root) { BuildHudView(root, storyQuestsPanel); });
    }
    // One instance for all: the presenter receives this proxy, and the users of the view reach it
    // through the same object. Separate proxies would not know of the open HUD.
    container.BindInterfacesAndSelfTo<HudPresenterProxy, IHudPresenter>().AsSingle();
    // This object works only through its bus connections, so it is created up front and not on a
    // first request.
    container.BindInterfacesTo<WindowLayersAnswer>()
        .FromFactory([](Container& c) { return std::make_shared<WindowLayersAnswer>(c); })
        .NonLazy();
    container.Bind<::Services::DailyTask::IDailyTaskSearchHud>().FromFactory([](Container& c) {
        return std::shared_ptr<::Services::DailyTask::IDailyTaskSearchHud>(std::make_shared<DailyTaskSearchHud>(c.Resolve<HudPresenterProxy>()));
    });
    container.Bind<HudRequirements>().FromFactory([](Container& c) {
        auto holder = std::make_shared<HudRequirements>();
        // Sharing the factory keeps the HUD's gates and the map's on the same requirement objects.
        holder->Factory = ::Goals::SharedRequirementsFactory(c);  // the map scene's gates are these
        return holder;
    });
    // Rewards fly to the HUD's counters.
    container.BindInterfacesAndSelfTo<::Game::FlyItems::UIFlyItemService, ::Game::FlyItems::IUIFlyItemService>()
        .FromFactory([](Container& c) {
            ::Game::FlyItems::UIFlyItemService::Settings settings;
            if (auto configs = c.TryResolve<::ConfigsData::ConfigurationProvider>()) {
                if (auto fly = configs->GetConfiguration<::ConfigsData::FlyItemConfig>()) {
                    // Zero or less counts as not set, so the service's own default stays. The same
                    // holds for the speed below, and for both when the configuration is missing.
                    if (fly->FlyItemData.FlyItemAmount > 0) settings.FlyItemAmount = fly->FlyItemData.FlyItemAmount;
                    if (fly->FlyItemData.FlyItemMaxSpeed > 0.0f) settings.FlyItemMaxSpeed = fly->FlyItemData.FlyItemMaxSpeed;
                }
            }
            auto proxy = c.Resolve<HudPresenterProxy>();
            // The HUD's transform is passed as a function and read when needed, because this
            // service can be created before the HUD is open.
            return std::make_shared<::Game::FlyItems::UIFlyItemService>(
                *c.Resolve<engine::TweenManager>(), [proxy] { return proxy->RuntimeHudTransform(); }, settings,
                [] { return engine::Random::Shared().Range(-1.0f, 1.0f); });
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<::Game::FlyItems::UIFlyItemsHandler>()
        .FromFactory([](Container& c) {
            // The bus, the fly item service and the proxy are handed over as references, which do
            // not keep them alive: the container must hold them for as long as the handler works.
            // The reward provider is made here and passed as a shared pointer.
            return std::make_shared<::Game::FlyItems::UIFlyItemsHandler>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<::Game::FlyItems::IUIFlyItemService>(), *c.Resolve<HudPresenterProxy>(),
                // The rewards come from the title data; the map scene has its own provider over it.
                std::make_shared<::Services::Rewards::RewardDataProvider>(*c.Resolve<TitleData::TitleDataProvider>()));
        })
        .NonLazy();
    // Signs of amounts gained or spent rise where it happened.
    container.BindInterfacesAndSelfTo<::Game::FlyItems::CollectingSignService>()
        .FromFactory([](Container& c) {
            auto proxy = c.Resolve<HudPresenterProxy>();
            return std::make_shared<::Game::FlyItems::CollectingSignService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::TweenManager>(), [proxy] { return proxy->RuntimeHudTransform(); });
        })
        .NonLazy();
    ::Core::Ui::Factories::BindPresenter<HudPresenter>(
        container, [](Container& c, ::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model) {
            HudPresenter::Services services;
            auto bus = c.Resolve<engine::SignalBus>();
            services.SignalBus = bus.get();
            // The profile is optional and may be null; the bus, the proxy and the requirements use
            // Resolve, as the HUD cannot do without them.
            services.UserProfile = c.TryResolve<::Models::UserProfileModel>().get();
            services.Proxy = c.Resolve<HudPresenterProxy>();
            services.Requirements = c.Resolve<HudRequirements>()->Factory;
            engine::SignalBus* rawBus = bus.get();
            // A function and not a value, because the active step changes while the HUD is open.
            services.ActiveStepId = [rawBus] { return QueryActiveStep(rawBus); };
            // The presenter keeps this pointer in its callback, so the container must outlive it.
            Container* container = &c;
            services.OpenWindow = [container](const std::string& name) { return OpenWindowByName(*container, name); };
            return std::make_shared<HudPresenter>(view, std::move(model), std::move(services));
        });
}

// Does nothing without a UI manager. Each opening gets a new model.
void OpenHud(Container& container) {
    auto manager = container.TryResolve<::Core::Ui::Manager::IUiManager>();
    if (!manager) return;
    // The manager owns the opening; the returned task only reports its end.
    (void)manager->Open<HudPresenter>(::Core::Ui::Manager::LayerType::Hud, std::make_shared<HudModel>());
}

// Takes a snapshot of the HUD for inspection. With no live view the result is JSON null, not an
// empty object. Keys keep the order in which they are written here.
nlohmann::ordered_json DumpHud(Container& container) {
    auto proxy = container.TryResolve<HudPresenterProxy>();
    HudView* view = proxy ? proxy->GetHudView() : nullptr;
    if (view == nullptr) return nullptr;
    nlohmann::ordered_json out;
    // Both tests are needed: a tutorial hide switches off the root's children and leaves the root
    // active, so the hierarchy test alone would still say the HUD is shown.
    out["shown"] = view->Object().ActiveInHierarchy() && !IsHudHidden(*view);
    out["midasMode"] = view->_midasModeHud && view->_midasModeHud->ActiveSelf();
    out["shadow"] = view->_shadow && view->_shadow->ActiveInHierarchy();
    nlohmann::ordered_json visible = nlohmann::ordered_json::array();
    // Lists the direct children only, by name and in child order; what is visible inside them is
    // not examined.
    if (view->_gameHud) {
        for (std::size_t i = 0; i < view->_gameHud->ChildCount(); ++i) {
            const auto& child = view->_gameHud->GetChild(i);
            if (!child.IsDestroyed() && child.ActiveInHierarchy()) visible.push_back(child.Name());
        }
    }
    out["visible"] = std::move(visible);
    // A missing counter gives a null entry. "value" is how far the count has got and "balance" is
    // its target, so 100 against 150 means that a count is running or that the change is waiting
    // for its icons.
    auto counter = [](const ResourceCounter* c) {
        nlohmann::ordered_json entry;
        if (c == nullptr) return entry;
        entry["value"] = c->CounterValue();
        entry["balance"] = c->CurrentResourceBalance;
        entry["label"] = c->_counterLabel ? c->_counterLabel->GetText() : "";
        entry["pulses"] = c->UpdateAnimationsPlayed();
        return entry;
    };
    nlohmann::ordered_json counters;
    counters["soft"] = counter(view->_softCurrencyCounter);
    counters["hard"] = counter(view->_hardCurrencyCounter);
    counters["location"] = counter(view->_locationCurrencyCounter);
    auto energy = counter(view->_energyCounter);
    // Checked again because the entry is null without an energy counter, and the fields below read
    // from that counter.
    if (view->_energyCounter) {
        energy["max"] = view->_energyCounter->MaxEnergy();
        const auto* restore = view->_energyCounter->_energyRestoreContainer;
        // Tests the container's own flag, which follows energy below the maximum, so it stays true
        // while the HUD around it is hidden.
        energy["restoring"] = restore && restore->ActiveSelf();
        energy["restoreTime"] = view->_energyCounter->_energyRestoreTimeLabel
                                    ? view->_energyCounter->_energyRestoreTimeLabel->GetText()
                                    : "";
    }
    counters["energy"] = std::move(energy);
    if (const auto* progression = view->_progressionHudView) {
        counters["level"] = {{"level", progression->CurrentLevel()},
                             {"experience", progression->_experienceLabel ? progression->_experienceLabel->GetText() : ""},
                             {"fill", progression->BarFill()},
                             {"pulses", progression->UpdateAnimationsPlayed()}};
    }
    out["counters"] = std::move(counters);
    if (view->_discoveriesHudView) out["discoveriesBadge"] = view->_discoveriesHudView->ShownCount();
    out["badges"] = DumpHudBadges(view->Object());
    // The pictures of the buttons and counters: each sprite and whether it shows yet.
    nlohmann::ordered_json icons = nlohmann::ordered_json::object();
    // Keyed by sprite name: icons with the same sprite share one entry, which tells the state of
    // the last one visited.
    for (const auto* icon : view->Object().GetComponentsInChildren<::UI::Widget::SpriteIcon>(true))
        icons[icon->_sprite] = icon->Shown();
    out["icons"] = std::move(icons);
    out["workers"] = DumpWorkersHud(view->Object());
    // Offers are reported relative to the current time, so without a time provider the key is left
    // out.
    if (auto time = container.TryResolve<::Core::Services::ITimeProvider>())
        out["offers"] = DumpHudOffers(view->Object(), time->CurrentTime());
    // The service is bound as a single instance, so these totals come from the one that the reward
    // handler uses.
    if (auto fly = container.TryResolve<::Game::FlyItems::UIFlyItemService>()) {
        out["flyingIcons"] = {{"inFlight", fly->IconsInFlight()}, {"landed", fly->IconsLanded()}};
    }
    return out;
}

}  // namespace Guidance::Hud
