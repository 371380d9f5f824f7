#pragma once
// The HUD's view: the counters, the buttons that open the feature windows, the tutorial shadow,
// the root under which flying icons live, and the visibility steps that show HUD parts as the
// hard tutorials reach their points.
//
// Buttons open their windows by window name through the window requests (ShowWindowSignal): a
// name is a presenter's class name without its "Presenter" ending ("ShopWindow" opens
// ShopWindowPresenter). A window whose presenter is not in the game logs that once per press and
// nothing opens.

#include "engine/core/Event.hpp"
#include "engine/view/Component.hpp"
#include "goals/requirements/FeatureRequirements.hpp"
#include "guidance/HardTutorialType.hpp"
#include "guidance/hard_tutorials/TutorialPresentation.hpp"
#include "guidance/hud/HudCounters.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/handlers/WindowRequests.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Guidance::Hud {

enum class HudShadowType : std::int32_t {
    None = 0,
    UseStoryQuestHardTutorial = 1,
    OpenDiscoveriesHardTutorial = 2,
    OpenShopHardTutorial = 3,
    EnergyBonusHardTutorial = 4,
    OpenDailyTasksHardTutorial = 5,
    MidasHardTutorial = 6,
};

enum class HudVisibilityType : std::int32_t {
    None = 0,
    StartupUI = 1,
    DefaultUi = 2,
    DailyTasks = 3,
    DiscoveriesButton = 4,
    Midas = 5,
    Shop = 6,
    OpenSecondLocation = 7,
};

std::string_view ToString(HudVisibilityType type);

// A button that opens a window by name (ShowWindowSignal on the window layer).
class OpenWindowHudButton final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    engine::ui::Button* _button = nullptr;
    std::string _windowName;
    // The shop's start tab, for the shop's button.
    ::Shop::ShopTab _shopTabType = ::Shop::ShopTab::None;
    // Makes the window's model at each press (unset: the window opens without one).
    std::function<::Core::Ui::Models::ModelPtr()> _windowModel;

    void InjectMembers(engine::di::Container& container) override;
    void SetSignalBus(engine::SignalBus* signalBus) { signalBus_ = signalBus; }
    // True when a window request went out.
    bool Press();

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::SignalBus* signalBus_ = nullptr;
    engine::Event<>::Id clickId_ = 0;
};

// A button that only raises its event (the presenter decides what it does).
class EventHudButton final : public engine::Component {
public:
    engine::ui::Button* _button = nullptr;
    engine::Event<> Clicked;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Event<>::Id clickId_ = 0;
};

// The discoveries button: raises its event; shows the count of uncollected discoveries.
class DiscoveriesHudView final : public engine::Component {
public:
    engine::ui::Button* _discoveriesButton = nullptr;
    engine::ui::Text* _notificationAmount = nullptr;
    engine::ViewObject* _notificationContainer = nullptr;
    engine::Event<> DiscoveriesClickEvent;

    void UpdateDiscoveriesNotification(int count);
    int ShownCount() const { return shown_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Event<>::Id clickId_ = 0;
    int shown_ = 0;
};

struct HudVisibilityStep {
    HudVisibilityType _type = HudVisibilityType::None;
    std::vector<engine::ViewObject*> _stepObjects;
    ::Game::RequirementSystem::Requirement* _requirement = nullptr;
    engine::Event<>::Id satisfiedId = 0;

    // Keeps the requirement, applies the visibility, and waits for it when not met yet.
    void AddRequirement(::Game::RequirementSystem::Requirement& requirement);
    void UpdateVisibility();
    void Dispose();
};

class HudVisibilityController final : public engine::Component {
public:
    std::vector<HudVisibilityStep> _visibilitySteps;

    // Gives every step its requirement from the factory (an unknown type is logged and left as
    // the template has it). The controller keeps the factory: the requirements live as long as
    // the steps that wait for them.
    void Initialize(std::shared_ptr<::Game::RequirementSystem::RequirementsFactory> factory);
    // Whether the objects of a type are shown (false for a type without a step).
    bool IsShown(HudVisibilityType type) const;

protected:
    void OnDestroyed() override;

private:
    std::shared_ptr<::Game::RequirementSystem::RequirementsFactory> factory_;
};

// One HUD element raised above the tutorial shadow for a feature tutorial.
struct HudUiShadowGroup {
    HudShadowType type = HudShadowType::None;
    engine::ViewObject* uiPart = nullptr;
};

class HudView final : public ::Core::Ui::Views::BaseView {
public:
    DiscoveriesHudView* _discoveriesHudView = nullptr;
    EventHudButton* _charactersQuestsHudButton = nullptr;
    EventHudButton* _enterMidasTouchHudButton = nullptr;
    EventHudButton* _exitMidasTouchHudButton = nullptr;
    engine::ui::Button* _settingsButton = nullptr;
    ProgressionHudView* _progressionHudView = nullptr;
    EnergyCounter* _energyCounter = nullptr;
    CurrencyCounter* _hardCurrencyCounter = nullptr;
    CurrencyCounter* _softCurrencyCounter = nullptr;
    CurrencyCounter* _locationCurrencyCounter = nullptr;
    engine::ViewObject* _runtimeHudView = nullptr;
    OpenWindowHudButton* _marketButton = nullptr;
    // The story quests' column (a direct child of the game HUD, started by the map scene).
    engine::ViewObject* _storyQuestsPanel = nullptr;
    std::vector<OpenWindowHudButton*> _windowButtons;  // every button that opens a window by name
    engine::ViewObject* _gameHud = nullptr;
    engine::ViewObject* _midasModeHud = nullptr;
    engine::ViewObject* _shadow = nullptr;
    std::vector<HudUiShadowGroup> _hudShadowGroups;
    std::vector<engine::ViewObject*> _siblingIndexMap;
    HudVisibilityController* _visibility = nullptr;
    // The hard tutorials' darkness, below every HUD element.
    ::Tutorial::HardTutorial::ForeshadowFieldTutorialUtility* _foreshadow = nullptr;

    engine::Event<> ClickSettingsEvent;

protected:
    void OnAwake() override;
    void OnDestroyed() override;

private:
    engine::Event<>::Id settingsId_ = 0;
};

// Builds the story quests panel as a full-size child of the game HUD root and returns its object
// (the panel is the interface's; the composition root hands its builder over).
using StoryQuestsPanelBuilder = std::function<engine::ViewObject&(engine::ViewObject& gameHud)>;

// The template of the HUD view ("Prefabs/UI/HudView"), built in code; without a panel builder the
// panel's place holds an empty object.
void BuildHudView(engine::ViewObject& root, const StoryQuestsPanelBuilder& storyQuestsPanel = {});

}  // namespace Guidance::Hud
