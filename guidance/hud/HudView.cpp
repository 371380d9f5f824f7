#include "guidance/hud/HudView.hpp"
#include "ui/widgets/RequestedSprites.hpp"

#include "guidance/hud/HudBadges.hpp"
#include "guidance/hud/WorkersHudView.hpp"
#include "guidance/hud/HudOffers.hpp"

#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/SpriteIcon.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <memory>

namespace Guidance::Hud {

std::string_view ToString(HudVisibilityType type) {
    switch (type) {
        case HudVisibilityType::None: return "None";
        case HudVisibilityType::StartupUI: return "StartupUI";
        case HudVisibilityType::DefaultUi: return "DefaultUi";
        case HudVisibilityType::DailyTasks: return "DailyTasks";
        case HudVisibilityType::DiscoveriesButton: return "DiscoveriesButton";
        case HudVisibilityType::Midas: return "Midas";
        case HudVisibilityType::Shop: return "Shop";
        case HudVisibilityType::OpenSecondLocation: return "OpenSecondLocation";
    }
    return "Unknown";
}

// ---- buttons ----

void OpenWindowHudButton::InjectMembers(engine::di::Container& container) {
    signalBus_ = container.TryResolve<engine::SignalBus>().get();
}

void OpenWindowHudButton::OnCreated() {
    if (_button) clickId_ = _button->onClick.Subscribe([this] { Press(); });
}

void OpenWindowHudButton::OnDestroyed() {
    if (_button && clickId_) _button->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

bool OpenWindowHudButton::Press() {
    auto type = ::Core::Ui::Factories::FindPresenterType(_windowName + "Presenter");
    if (!type) type = ::Core::Ui::Factories::FindPresenterType(_windowName);
    if (!type) {
        engine::log::Warning("HudView: the window '{}' is not in the game yet", _windowName);
        return false;
    }
    if (signalBus_ == nullptr) return false;
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = *type;
    signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
    if (_windowName == "ShopWindow") signal.WindowModel = std::make_shared<::Shop::ShopWindowModel>(_shopTabType);
    if (_windowModel) signal.WindowModel = _windowModel();
    signalBus_->Fire(signal);
    return true;
}

void EventHudButton::OnCreated() {
    if (_button) clickId_ = _button->onClick.Subscribe([this] { Clicked.Raise(); });
}

void EventHudButton::OnDestroyed() {
    if (_button && clickId_) _button->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

void DiscoveriesHudView::OnCreated() {
    if (_discoveriesButton) clickId_ = _discoveriesButton->onClick.Subscribe([this] { DiscoveriesClickEvent.Raise(); });
    if (_notificationContainer) _notificationContainer->SetActive(false);
}

void DiscoveriesHudView::OnDestroyed() {
    if (_discoveriesButton && clickId_) _discoveriesButton->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

void DiscoveriesHudView::UpdateDiscoveriesNotification(int count) {
    shown_ = count;
    if (_notificationContainer) _notificationContainer->SetActive(count > 0);
    if (_notificationAmount) _notificationAmount->SetText(std::to_string(count));
}

// ---- visibility ----

void HudVisibilityStep::AddRequirement(::Game::RequirementSystem::Requirement& requirement) {
    _requirement = &requirement;
    UpdateVisibility();
    if (!requirement.IsSatisfied()) {
        satisfiedId = requirement.Satisfied.Subscribe([this] {
            if (_requirement && satisfiedId) _requirement->Satisfied.Unsubscribe(satisfiedId);
            satisfiedId = 0;
            UpdateVisibility();
        });
    }
}

void HudVisibilityStep::UpdateVisibility() {
    const bool shown = _requirement && _requirement->IsSatisfied();
    for (engine::ViewObject* object : _stepObjects)
        if (engine::ViewObject::IsAlive(object)) object->SetActive(shown);
}

void HudVisibilityStep::Dispose() {
    if (_requirement && satisfiedId) _requirement->Satisfied.Unsubscribe(satisfiedId);
    satisfiedId = 0;
    _requirement = nullptr;
}

void HudVisibilityController::Initialize(std::shared_ptr<::Game::RequirementSystem::RequirementsFactory> shared) {
    using ::Tutorial::HardTutorial::HardTutorialType;
    if (!shared) return;
    factory_ = std::move(shared);
    auto& factory = *factory_;
    for (HudVisibilityStep& step : _visibilitySteps) {
        ::Game::RequirementSystem::Requirement* requirement = nullptr;
        switch (step._type) {
            case HudVisibilityType::StartupUI: requirement = &factory.GetTutorialStepPassedWithId("hard_merge3_4"); break;
            case HudVisibilityType::DefaultUi:
                requirement = &factory.GetTutorialStepPassedWithId("hard_building_generation_1");
                break;
            case HudVisibilityType::OpenSecondLocation:
                requirement = &factory.GetTutorialStartedWithId(HardTutorialType::UseStoryQuest);
                break;
            case HudVisibilityType::Shop: requirement = &factory.GetTutorialStartedWithId(HardTutorialType::OpenShop); break;
            case HudVisibilityType::DiscoveriesButton:
                requirement = &factory.GetTutorialStartedWithId(HardTutorialType::OpenDiscoveries);
                break;
            case HudVisibilityType::Midas: requirement = &factory.GetTutorialStartedWithId(HardTutorialType::UseMidas); break;
            case HudVisibilityType::DailyTasks:
                requirement = &factory.GetTutorialStartedWithId(HardTutorialType::DailyTask);
                break;
            case HudVisibilityType::None: break;
        }
        if (requirement == nullptr) {
            engine::log::Error("There is no requirement for {} in the dictionary!", ToString(step._type));
            continue;
        }
        step.AddRequirement(*requirement);
    }
}

bool HudVisibilityController::IsShown(HudVisibilityType type) const {
    for (const HudVisibilityStep& step : _visibilitySteps)
        if (step._type == type) return step._requirement && step._requirement->IsSatisfied();
    return false;
}

void HudVisibilityController::OnDestroyed() {
    for (HudVisibilityStep& step : _visibilitySteps) step.Dispose();
    factory_.reset();
}

// ---- view ----

void HudView::OnAwake() {
    if (_settingsButton) settingsId_ = _settingsButton->onClick.Subscribe([this] { ClickSettingsEvent.Raise(); });
    _siblingIndexMap.clear();
    if (_gameHud) {
        for (std::size_t i = 0; i < _gameHud->ChildCount(); ++i) _siblingIndexMap.push_back(&_gameHud->GetChild(i));
    }
}

void HudView::OnDestroyed() {
    if (_settingsButton && settingsId_) _settingsButton->onClick.Unsubscribe(settingsId_);
    settingsId_ = 0;
}

// ---- template ----

namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;

const Color kBar{0.10f, 0.16f, 0.32f, 0.85f};
const Color kEnergy{0.20f, 0.62f, 0.30f, 1.0f};
const Color kSoft{0.93f, 0.74f, 0.16f, 1.0f};
const Color kHard{0.62f, 0.28f, 0.80f, 1.0f};
const Color kLocation{0.85f, 0.45f, 0.20f, 1.0f};
const Color kLevel{0.22f, 0.50f, 0.90f, 1.0f};
const Color kButton{0.95f, 0.93f, 0.88f, 1.0f};
const Color kBadge{0.90f, 0.15f, 0.15f, 1.0f};
const Color kInk{0.16f, 0.12f, 0.10f, 1.0f};

// Anchors a child to the top (y > 0 of the parent's top edge downwards) or the bottom edge.
void AnchorTo(ViewObject& object, float anchorY) {
    auto& rect = object.EnsureRectTransform();
    rect.anchorMin = {0.5f, anchorY};
    rect.anchorMax = {0.5f, anchorY};
}

// A counter's frame with its icon: the colour stands in until the sprite (if any) is in.
ViewObject& CounterFrame(ViewObject& parent, const char* name, float x, float y, Color iconColor,
                         const char* sprite = nullptr) {
    ViewObject& frame = Child(parent, name, {x, y}, {160.0f, 64.0f});
    AnchorTo(frame, 1.0f);
    Panel(frame, kBar);
    ViewObject& icon = Child(frame, "Icon", {-52.0f, 0.0f}, {52.0f, 52.0f});
    Panel(icon, iconColor);
    if (sprite != nullptr) icon.AddComponent<::UI::Widget::SpriteIcon>()._sprite = sprite;
    return frame;
}

template <typename TCounter>
TCounter& AddCounter(ViewObject& frame) {
    auto& counter = frame.AddComponent<TCounter>();
    counter._icon = frame.Find("Icon");
    counter._vfxContainer = counter._icon;
    counter._counterLabel = &Label(frame, "Value", {22.0f, 0.0f}, {100.0f, 56.0f}, "0", false, 30.0f);
    return counter;
}

CurrencyCounter& Currency(ViewObject& parent, const char* name, float x, float y, Color color, ::Models::CurrencyType type,
                          ::Game::Vfx::VfxType vfx) {
    const char* sprite = type == ::Models::CurrencyType::Soft   ? ::UI::Sprites::kCoins
                         : type == ::Models::CurrencyType::Hard ? ::UI::Sprites::kGems
                                                                : ::UI::Sprites::kKeys;
    ViewObject& frame = CounterFrame(parent, name, x, y, color, sprite);
    auto& counter = AddCounter<CurrencyCounter>(frame);
    counter._currencyType = type;
    counter._vfxType = vfx;
    return counter;
}

OpenWindowHudButton& WindowButton(HudView& view, ViewObject& parent, const char* name, float y, const char* caption,
                                  const char* windowName, const char* icon) {
    // A column along the right edge, clear of the field's first columns.
    engine::ui::Button& button = ButtonChild(parent, name, {-62.0f, y}, {110.0f, 96.0f});
    auto& rect = button.Object().EnsureRectTransform();
    rect.anchorMin = {1.0f, 0.5f};
    rect.anchorMax = {1.0f, 0.5f};
    if (auto* image = button.Object().GetComponent<engine::ui::Image>()) {
        image->sprite.clear();
        image->color = kButton;
    }
    // The window's picture over its name, clear until its sprite is in.
    ViewObject& picture = Child(button.Object(), "Icon", {0.0f, 14.0f}, {58.0f, 58.0f});
    Panel(picture, Color{1.0f, 1.0f, 1.0f, 0.0f}).raycastTarget = false;
    picture.AddComponent<::UI::Widget::SpriteIcon>()._sprite = icon;
    Label(button.Object(), "Caption", {0.0f, -30.0f}, {110.0f, 30.0f}, caption, true, 20.0f).color = kInk;
    auto& opener = button.Object().AddComponent<OpenWindowHudButton>();
    opener._button = &button;
    opener._windowName = windowName;
    view._windowButtons.push_back(&opener);
    return opener;
}

}  // namespace

void BuildHudView(ViewObject& root, const StoryQuestsPanelBuilder& storyQuestsPanel) {
    using ::Game::Vfx::VfxType;
    using ::Models::CurrencyType;
    FullSize(root);
    auto& view = root.AddComponent<HudView>();

    ViewObject& game = Child(root, "GameHud", {}, {});
    FullSize(game);
    view._gameHud = &game;

    // Top row: level, energy, coins, gems; the location currency and settings below it.
    ViewObject& level = CounterFrame(game, "ProgressionHudView", -270.0f, -50.0f, kLevel);
    auto& progression = level.AddComponent<ProgressionHudView>();
    progression._crowIcon = level.Find("Icon");
    progression._levelLabel = &Label(*progression._crowIcon, "Level", {}, {52.0f, 52.0f}, "1", false, 28.0f);
    ViewObject& barBack = Child(level, "ProgressBack", {22.0f, -14.0f}, {96.0f, 12.0f});
    Panel(barBack, Color{0.05f, 0.08f, 0.16f, 1.0f});
    ViewObject& bar = Child(barBack, "ProgressBar", {-48.0f, 0.0f}, {96.0f, 12.0f});
    Panel(bar, kLevel);
    progression._progressBar = &bar;
    progression._experienceLabel = &Label(level, "Experience", {22.0f, 10.0f}, {100.0f, 30.0f}, "0/0", false, 20.0f);
    view._progressionHudView = &progression;

    ViewObject& energyFrame = CounterFrame(game, "EnergyCounter", -90.0f, -50.0f, kEnergy, ::UI::Sprites::kEnergy);
    auto& energy = AddCounter<EnergyCounter>(energyFrame);
    energy._vfxType = VfxType::UiEnergy;
    energy._counterLabel->Object().EnsureRectTransform().anchoredPosition = {4.0f, 8.0f};
    energy._maxEnergyLabel = &Label(energyFrame, "MaxEnergy", {56.0f, 8.0f}, {60.0f, 30.0f}, "/0", false, 20.0f);
    ViewObject& restore = Child(energyFrame, "EnergyRestore", {22.0f, -18.0f}, {100.0f, 24.0f});
    energy._energyRestoreContainer = &restore;
    energy._energyRestoreTimeLabel = &Label(restore, "RestoreTime", {}, {100.0f, 24.0f}, "", false, 18.0f);
    ViewObject& energyBadge = Child(energyFrame, "Badge", {72.0f, 26.0f}, {20.0f, 20.0f});
    Panel(energyBadge, kBadge);
    energyBadge.SetActive(false);
    energy._notificationBadge = &energyBadge;
    view._energyCounter = &energy;

    view._softCurrencyCounter = &Currency(game, "SoftCurrencyCounter", 90.0f, -50.0f, kSoft, CurrencyType::Soft,
                                          VfxType::UiSoftCurrency);
    view._hardCurrencyCounter = &Currency(game, "HardCurrencyCounter", 270.0f, -50.0f, kHard, CurrencyType::Hard,
                                          VfxType::UiHardCurrency);
    view._locationCurrencyCounter = &Currency(game, "LocationCurrencyCounter", 270.0f, -124.0f, kLocation,
                                              CurrencyType::Location, VfxType::UiLocationCurrency);

    engine::ui::Button& settings = ButtonChild(game, "SettingsButton", {-310.0f, -124.0f}, {64.0f, 64.0f});
    AnchorTo(settings.Object(), 1.0f);
    if (auto* image = settings.Object().GetComponent<engine::ui::Image>()) {
        image->sprite.clear();
        image->color = kButton;
    }
    Label(settings.Object(), "Caption", {}, {64.0f, 64.0f}, "...", false, 28.0f).color = kInk;
    view._settingsButton = &settings;

    // Bottom row: the feature buttons.
    view._marketButton = &WindowButton(view, game, "ShopButton", 220.0f, "TXT_HUD_SHOP", "ShopWindow", ::UI::Sprites::kShop);
    view._marketButton->_shopTabType = ::Shop::ShopTab::Energy;
    OpenWindowHudButton& daily = WindowButton(view, game, "DailyTasksButton", 110.0f, "TXT_HUD_DAILY_TASKS", "DailyTasksWindow", ::UI::Sprites::kTasks);
    OpenWindowHudButton& characters =
        WindowButton(view, game, "CharactersQuestsButton", 0.0f, "TXT_HUD_CHARACTERS", "CharactersQuestsWindow", ::UI::Sprites::kCharacters);
    OpenWindowHudButton& discoveries =
        WindowButton(view, game, "DiscoveriesButton", -110.0f, "TXT_HUD_DISCOVERIES", "DiscoveriesWindow", ::UI::Sprites::kDiscoveries);
    OpenWindowHudButton& wheel = WindowButton(view, game, "EnergyWheelButton", -220.0f, "TXT_HUD_ENERGY_WHEEL", "EnergyWheelWindow", ::UI::Sprites::kWheel);
    // The Midas button opens the mode's rules.
    OpenWindowHudButton& midasButton =
        WindowButton(view, game, "MidasButton", -330.0f, "TXT_HUD_MIDAS", "MidasTouchRulesWindow", ::UI::Sprites::kMidas);
    auto& discoveriesView = discoveries.Object().AddComponent<DiscoveriesHudView>();
    ViewObject& discoveriesBadge = Child(discoveries.Object(), "Badge", {46.0f, 38.0f}, {34.0f, 34.0f});
    Panel(discoveriesBadge, kBadge);
    discoveriesView._notificationContainer = &discoveriesBadge;
    discoveriesView._notificationAmount = &Label(discoveriesBadge, "Amount", {}, {34.0f, 34.0f}, "0", false, 20.0f);
    view._discoveriesHudView = &discoveriesView;
    BuildHudBadges(daily.Object(), characters.Object(), view._marketButton->Object());
    BuildEnergyBonusBadge(wheel.Object());
    ViewObject& workers = BuildWorkersHudView(game);
    ViewObject& offers = BuildHudOffersPanel(game);
    // The story quests' column at the left edge; the map scene starts it with its quests.
    view._storyQuestsPanel = storyQuestsPanel ? &storyQuestsPanel(game) : &Child(game, "StoryQuestsPanel", {}, {});

    ViewObject& runtime = Child(root, "RuntimeHud", {}, {});
    FullSize(runtime);
    view._runtimeHudView = &runtime;

    ViewObject& shadow = Child(game, "Shadow", {}, {});
    FullSize(shadow);
    Panel(shadow, Color{0.0f, 0.0f, 0.0f, 0.6f});
    shadow.SetActive(false);
    view._shadow = &shadow;
    // Each feature tutorial raises the element whose press opens what its first step waits for:
    // the shop opens from its button for the shop and the energy bonus tutorials (the shop then
    // points at the bonus), the Midas rules from the Midas button, a quest's popup from its entry
    // in the story-quest panel.
    view._hudShadowGroups = {{HudShadowType::OpenShopHardTutorial, &view._marketButton->Object()},
                             {HudShadowType::OpenDailyTasksHardTutorial, &daily.Object()},
                             {HudShadowType::UseStoryQuestHardTutorial, view._storyQuestsPanel},
                             {HudShadowType::OpenDiscoveriesHardTutorial, &discoveries.Object()},
                             {HudShadowType::EnergyBonusHardTutorial, &view._marketButton->Object()},
                             {HudShadowType::MidasHardTutorial, &midasButton.Object()}};

    ViewObject& midas = Child(root, "MidasModeHud", {}, {});
    FullSize(midas);
    engine::ui::Button& exit = ButtonChild(midas, "ExitMidasButton", {0.0f, 80.0f}, {200.0f, 90.0f}, "TXT_HUD_EXIT_MIDAS");
    AnchorTo(exit.Object(), 0.0f);
    auto& exitButton = exit.Object().AddComponent<EventHudButton>();
    exitButton._button = &exit;
    view._exitMidasTouchHudButton = &exitButton;
    midas.SetActive(false);
    view._midasModeHud = &midas;

    // What shows when: the level, coins and story quests (the first comes then) after the first
    // merges, the rest after the first building, each feature's button when its tutorial starts.
    auto& visibility = root.AddComponent<HudVisibilityController>();
    visibility._visibilitySteps = {
        {HudVisibilityType::StartupUI,
         {&level, &view._softCurrencyCounter->Object(), &view._hardCurrencyCounter->Object(), view._storyQuestsPanel}},
        {HudVisibilityType::DefaultUi, {&energyFrame, &settings.Object(), &characters.Object(), &wheel.Object(), &workers, &offers}},
        {HudVisibilityType::OpenSecondLocation, {&view._locationCurrencyCounter->Object()}},
        {HudVisibilityType::Shop, {&view._marketButton->Object()}},
        {HudVisibilityType::DiscoveriesButton, {&discoveries.Object()}},
        {HudVisibilityType::DailyTasks, {&daily.Object()}},
        {HudVisibilityType::Midas, {&midasButton.Object()}},
    };
    view._visibility = &visibility;
    view._foreshadow = &::Tutorial::HardTutorial::BuildForeshadow(root);
}

}  // namespace Guidance::Hud
