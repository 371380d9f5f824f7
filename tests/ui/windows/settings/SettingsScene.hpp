/*
 * Builds a whole window environment in one object and lets a test move it forward frame by frame.
 * The constructor ties a manual clock to the frame loop, prepares configuration, localization and
 * templates, binds them all in the container and resolves the window manager from it. Opening a
 * window, directly or by signal, starts a task that advances only while the test calls Frames or
 * Seconds. Tests then look up the current view, click it and read the fakes, which are public
 * members. Member order matters here, because later members refer to earlier ones and are
 * destroyed before them.
 */
#pragma once
// The settings family of windows in a small UI scene: the real window manager, templates,
// presenters, localization (two tables) and vibration service, over a player profile, with the
// headless device stand-ins and recording fakes for audio, focus events and rewards.

#include "app/audio/AudioManager.hpp"
#include "app/audio/VibrationService.hpp"
#include "app/infrastructure/GameStateProvider.hpp"
#include "app/infrastructure/MonoEvents.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "platform/haptics/Haptics.hpp"
#include "support/PlayerProfile.hpp"
#include "support/TestSupport.hpp"
#include "ui/configuration/ViewConfiguration.hpp"
#include "ui/installers/UiInstaller.hpp"
#include "ui/manager/UiManager.hpp"
#include "ui/manager/ViewManagerConfiguration.hpp"
#include "ui/views/ViewContainer.hpp"
#include "ui/windows/settings/SettingsWindowsInstaller.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace settingstest {

using Core::Ui::Manager::LayerType;

// Playing and stopping do nothing; what counts is the record of SetEnable. An empty map proves
// that no channel was switched, and a channel never set reads as disabled.
class FakeAudioManager final : public Torvane::Audio::IAudioManager {
public:
    void Play(Torvane::Audio::ChannelType, const std::string&, bool) override {}
    void Stop(Torvane::Audio::ChannelType, const std::string&) override {}
    void StopAll(Torvane::Audio::ChannelType) override {}
    void SetEnable(Torvane::Audio::ChannelType channel, bool enable) override { enabled[channel] = enable; }
    bool Enabled(Torvane::Audio::ChannelType channel) const override {
        auto found = enabled.find(channel);
        return found != enabled.end() && found->second;
    }
    std::map<Torvane::Audio::ChannelType, bool> enabled;
};

// Nothing raises these events by itself. A test raises them to act as the operating system, for
// example focus with false when another app comes to the front.
class FakeMonoEvents final : public Core::IMonoEvents {
public:
    engine::Event<bool>& ApplicationFocusEvent() override { return focus; }
    engine::Event<bool>& ApplicationPauseEvent() override { return pause; }
    engine::Event<>& UpdateEvent() override { return update; }
    engine::Event<bool> focus, pause;
    engine::Event<> update;
};

class FakeRewards final : public Services::Rewards::IRewardDataProvider {
public:
    // The pointer leads into the map. It stays valid while the entry exists, since adding other
    // ids does not move map nodes. An unknown id, such as the empty one, gives nullptr.
    const ConfigsData::RewardData* GetRewardData(std::string_view rewardId) const override {
        auto found = rewards.find(std::string(rewardId));
        return found == rewards.end() ? nullptr : &found->second;
    }
    // Builds a reward of soft currency items, one per amount and in the same order: {10, 3} gives
    // two items. Adding an id a second time replaces its data.
    void Add(const std::string& id, std::vector<int> amounts) {
        ConfigsData::RewardData data;
        data.Id = id;
        for (int amount : amounts) {
            auto item = std::make_shared<Services::Rewards::RewardTypes::SoftCurrencyReward>();
            item->Amount = amount;
            data.RewardItems.push_back(item);
        }
        rewards[id] = std::move(data);
    }
    std::map<std::string, ConfigsData::RewardData> rewards;
};

// Wraps an object owned elsewhere for an API that wants a shared pointer. The aliasing constructor
// with an empty owner gives a non-null pointer that never deletes the object, so the object must
// outlive each copy.
template <typename T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

class SettingsScene {
public:
    // The gaps are deliberate test input: the Instagram app link is empty and there is no Twitter
    // entry, while Facebook has both of its links.
    static constexpr const char* kLinks = R"({
        "FacebookWebPage": "https://example.org/fb-web", "FacebookAppPage": "fb://page",
        "InstagramWebPage": "https://example.org/ig-web", "InstagramAppPage": "",
        "PrivacyPolicy": "https://example.org/privacy", "TermsOfUse": "https://example.org/terms"})";

    // `install` binds more windows (and what they need) before the container is built.
    explicit SettingsScene(const std::string& links = kLinks,
                           const std::function<void(engine::di::Container&, engine::TemplateRegistry&)>& install = {})
        : loop(clock),
          current(scheduler),
          configSource(dataDir.Path()),
          configurations(configSource, dataDir.Path(), nullptr, 0.0),
          preferences(dataDir.Path() / "prefs.json") {
        Installers::DeclareSignals(*bus);
        // The loop calls these back once for each step. Tweens and coroutines therefore move on
        // simulated time alone, and views marked as destroyed are really removed in the render
        // phase.
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& time) { tweens->Update(time); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& time) { scheduler.RunFrame(time); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });

        // The links have to be on disk before the next line, which loads them from this same
        // folder. The check is an EXPECT because GoogleTest's ASSERT macros return from the
        // function and cannot be used in a constructor.
        testsupport::WriteFile(dataDir.Path() / "LinksConfiguration.json", links);
        EXPECT_TRUE(configurations.DeserializeConfigFromPersistentData("LinksConfiguration"));

        auto languages = std::make_shared<Models::Languages::LanguagesConfiguration>();
        // English comes first and German second; the language test picks German by that position.
        languages->Languages = {{"en", "English", "English", true}, {"de", "Deutsch", "German", false}};
        auto package = std::make_shared<Services::Localization::LocalizationPackage>(
            [](const std::string& address) -> std::optional<std::string> {
                // Two addresses are served from memory with one key each. The differing titles let
                // a test see that the language really changed; another address gives no text.
                if (address == "Localization/en.json") return R"({"TXT_SETTINGS_TITLE": "Settings"})";
                if (address == "Localization/de.json") return R"({"TXT_SETTINGS_TITLE": "Einstellungen"})";
                return std::nullopt;
            },
            &preferences);
        // The callback writes a language change back into the player profile. It holds a plain
        // pointer to it, which is valid because the profile is a member of the same scene.
        testsupport::PlayerProfile* p = &profile;
        localization = std::make_shared<Services::Localization::LocalizationService>(
            package, [languages] { return languages; },
            [p](const std::string& language) { p->language.CurrentLanguage = language; }, *bus);
        localization->Initialize();
        // Fixes the starting language, so tests can count on English whatever the machine is set
        // to.
        localization->SetLanguage("en", false, false);

        gameState = std::make_shared<Core::GameStateProvider>(*bus);
        // A fixed id that tests look for in the user id text, on the clipboard and in the log.
        gameState->UpdateBackendPlayerId("BACKEND42");
        vibration = std::make_shared<Services::Vibration::VibrationService>(profile.vibration, haptics);

        templates = std::make_shared<engine::TemplateRegistry>();
        // Templates must be registered before the view manager configuration is bound below, since
        // that looks three of them up by name straight away.
        Installers::RegisterViewManagerTemplates(*templates);
        Installers::RegisterSettingsWindowTemplates(*templates);
        auto viewConfiguration = std::make_shared<UI::ViewConfiguration>(*templates);

        container.Bind<engine::SignalBus>().FromInstance(bus);
        container.Bind<engine::TweenManager>().FromInstance(tweens);
        container.Bind<UI::ViewContainer::ViewContainerProxy>().FromInstance(proxy);
        container.Bind<engine::TemplateRegistry>().FromInstance(templates);
        container.Bind<Core::Ui::Configurations::IViewConfiguration>().FromInstance(viewConfiguration);
        container.Bind<Core::Ui::Configurations::IViewManagerConfiguration>().FromInstance(
            std::make_shared<Core::Ui::Configurations::ViewManagerConfiguration>(
                templates->Find(Installers::kViewContainerTemplate), templates->Find(Installers::kViewLayerTemplate),
                templates->Find(Installers::kWaitingScreenTemplate)));
        // The profile and the configurations are plain members of the scene, so the container gets
        // non-owning pointers to them. Both are declared before the container and are destroyed
        // after it.
        container.Bind<Models::UserProfileModel>().FromInstance(Unowned(profile.model));
        container.Bind<Services::Vibration::IVibrationService>().FromInstance(vibration);
        container.Bind<Services::Localization::ILocalizationService>().FromInstance(localization);
        container.Bind<ConfigsData::ConfigurationProvider>().FromInstance(Unowned(configurations));
        container.Bind<Core::IMonoEvents>().FromInstance(monoEvents);
        container.Bind<Torvane::Audio::IAudioManager>().FromInstance(audio);
        container.Bind<Core::GameStateProvider>().FromInstance(gameState);
        container.Bind<engine::device::IClipboard>().FromInstance(clipboard);
        container.Bind<engine::device::ILinkOpener>().FromInstance(links_);
        container.Bind<engine::device::IAppSettingsPage>().FromInstance(settingsPage);
        container.Bind<Services::Rewards::IRewardDataProvider>().FromInstance(rewards);
        Installers::BindSettingsWindowPresenters(container);
        // The extra bindings come after the standard ones and share the same template registry, so
        // a test can add both presenters and their templates. The default empty function is
        // skipped, as calling it would throw.
        if (install) install(container, *templates);
        Installers::InstallUiCore(container, views);
        container.Build();
        // The manager can be resolved only once the container is built.
        ui = container.Resolve<Core::Ui::Manager::UiManager>();

        // Takes the part of the application's window opener: a request sent over the bus is noted
        // in the list of shown types and then opened with the layer and model it carries. The
        // opening is a spawned task, so a test has to step frames after the click that caused it.
        showWindow = bus->Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& s) {
            shown.push_back(s.WindowType);
            opening.Spawn(s.OpenImmediate ? ui->OpenImmediate(s.WindowType, s.LayerType, s.WindowModel)
                                          : ui->Open(s.WindowType, s.LayerType, s.WindowModel));
        });
    }

    ~SettingsScene() {
        // The opening tasks run on the window manager, so they are stopped first, while it still
        // exists. The container is disposed next, then the scene's own pointer to the manager is
        // dropped. All this happens before members are destroyed, so the services are still alive.
        opening.Dispose();
        container.Dispose();
        ui.reset();
        localization->Dispose();
    }

    template <typename TPresenter>
    void Open(Core::Ui::Models::ModelPtr model = nullptr) {
        // Spawning starts the opening without waiting for it; the two frames carry it on, so
        // callers can normally ask for the view straight afterwards.
        opening.Spawn(ui->OpenImmediate(typeid(TPresenter), LayerType::Window, std::move(model)));
        Frames(2);
    }

    void Frames(int count, double step = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the step, so that the loop sees the new time in the same
            // frame.
            clock.Advance(step);
            loop.Step();
        }
    }
    // The cast cuts off the fraction, and the extra frame takes the time past the asked value: 1.0
    // gives 61 frames, about 1.017 s. A delay of exactly that length has then run out.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0) + 1); }

    // The view of the window now shown on the window layer, if it has that type.
    template <typename TView>
    TView* ViewOf() {
        // Without this flush, a view closed in the current frame could still be found in the tree.
        views.FlushDestroyed();
        engine::ViewObject* layer = ui->LayerContainer(LayerType::Window);
        return layer != nullptr ? layer->GetComponentInChildren<TView>() : nullptr;
    }

    // typeid(void) stands for an empty window layer, so tests can compare the result directly with
    // a presenter's type.
    std::type_index Current() const {
        const auto* info = ui->CurrentInfo(LayerType::Window);
        return info != nullptr ? info->Type : std::type_index(typeid(void));
    }

    // Keep this order. The loop takes the clock, the current scope takes the scheduler, and the
    // configuration source and preferences take the temporary folder, so each must exist before
    // its user. Destruction runs the other way.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::ViewTree views{"Ui"};
    testsupport::TempDir dataDir;
    ConfigsData::FolderConfigSource configSource;
    ConfigsData::ConfigurationProvider configurations;
    engine::FilePreferences preferences;
    testsupport::PlayerProfile profile{"en", {"en", "de"}};
    platform::haptics::DesktopHaptics haptics;
    std::shared_ptr<engine::SignalBus> bus = std::make_shared<engine::SignalBus>();
    std::shared_ptr<engine::TweenManager> tweens = std::make_shared<engine::TweenManager>();
    // Pointers without an initialiser here are filled in the constructor body, because they need
    // the bus, the preferences or each other.
    std::shared_ptr<engine::TemplateRegistry> templates;
    std::shared_ptr<UI::ViewContainer::ViewContainerProxy> proxy = std::make_shared<UI::ViewContainer::ViewContainerProxy>();
    std::shared_ptr<Services::Localization::LocalizationService> localization;
    std::shared_ptr<Core::GameStateProvider> gameState;
    std::shared_ptr<Services::Vibration::VibrationService> vibration;
    std::shared_ptr<FakeAudioManager> audio = std::make_shared<FakeAudioManager>();
    std::shared_ptr<FakeMonoEvents> monoEvents = std::make_shared<FakeMonoEvents>();
    std::shared_ptr<engine::device::HeadlessClipboard> clipboard = std::make_shared<engine::device::HeadlessClipboard>();
    std::shared_ptr<engine::device::HeadlessLinkOpener> links_ = std::make_shared<engine::device::HeadlessLinkOpener>();
    std::shared_ptr<engine::device::HeadlessAppSettingsPage> settingsPage =
        std::make_shared<engine::device::HeadlessAppSettingsPage>();
    std::shared_ptr<FakeRewards> rewards = std::make_shared<FakeRewards>();
    // Declared after the services bound into it, so it is destroyed before them.
    engine::di::Container container;
    std::shared_ptr<Core::Ui::Manager::UiManager> ui;
    engine::TaskScope opening{"SettingsScene"};
    engine::ScopedConnection showWindow;
    // Types requested by signal, in order. Windows opened with the scene's own Open do not appear
    // here.
    std::vector<std::type_index> shown;
};

}  // namespace settingstest
