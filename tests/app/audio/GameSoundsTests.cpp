/*
 * Checks which sound or haptic each game signal leads to, with fakes that record requests instead
 * of playing them. Signals are fired on a bus; an audio handler turns them into manager calls, and
 * a vibration handler passes haptics through a service that can be switched off. Tables cover the
 * plain one-to-one cases, and separate tests cover music state, rewards, congratulation windows,
 * the rate limit on item spawns and disposal. Signals have to be declared on the bus before a
 * handler is initialized.
 */
#include "app/audio/AudioHandler.hpp"
#include "app/audio/VibrationService.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/NewLevelWindowModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Services::Vibration::HapticKind;
using Torvane::Audio::ChannelType;
namespace S = Signals;
namespace Rewards = Services::Rewards::RewardTypes;

struct PlayCall {
    ChannelType Channel;
    std::string Id;
    bool Loop;
};

// Records Play calls and ignores the rest. It applies no copy limit and reports channels as
// enabled, so what the tests see is the handler's own decision, before any rule of the real
// library.
class FakeAudioManager final : public Torvane::Audio::IAudioManager {
public:
    void Play(ChannelType channel, const std::string& soundId, bool loop) override {
        calls.push_back({channel, soundId, loop});
    }
    void Stop(ChannelType, const std::string&) override {}
    void StopAll(ChannelType) override {}
    void SetEnable(ChannelType, bool) override {}
    bool Enabled(ChannelType) const override { return true; }
    std::vector<PlayCall> calls;
};

class FakeHaptics final : public platform::haptics::IHaptics {
public:
    void Play(platform::haptics::HapticPattern pattern) override { played.push_back(pattern); }
    std::vector<platform::haptics::HapticPattern> played;
};

// A window type that is not in the handler's congratulation list; just its type identity is used.
struct WindowA {};

class AudioHandlerTest : public ::testing::Test {
protected:
    AudioHandlerTest() {
        Installers::DeclareSignals(bus);
        handler.Initialize();
    }
    // Disposing here also covers tests that have already disposed the handler, since a second call
    // is tolerated.
    ~AudioHandlerTest() override { handler.Dispose(); }

    engine::SignalBus bus;
    FakeAudioManager audio;
    // The fixed seed makes the choice among the hard-currency sounds the same on each run.
    engine::Random random{7};
    // Declared last because it takes the bus, the manager and the random source: it is built after
    // them and destroyed before them. The list holds the window types whose request plays the
    // congratulation sound.
    Services::Audio::AudioHandler handler{bus, audio, {Services::Progression::NewLevelWindowType()}, random};
};

TEST_F(AudioHandlerTest, EachEventPlaysItsSoundOnTheSoundChannel) {
    struct Row {
        const char* signal;
        std::function<void(engine::SignalBus&)> fire;
        const char* sound;
    };
    // Several signals share a sound, such as energy_action and item_generation, so a failure is
    // reported by the signal's name rather than by the sound.
    const std::vector<Row> table = {
        {"MergeResponseSuccess", [](auto& b) { b.Fire(S::Merge::MergeResponseSuccessSignal{}); }, "items_merge"},
        {"ChestOpened", [](auto& b) { b.Fire(S::MapItems::ChestOpenedSignal{}); }, "chest_open"},
        {"DialogueProgress", [](auto& b) { b.Fire(S::Dialogs::DialogueProgressSignal{}); }, "dialogue_popup_typing"},
        {"WindowOpen", [](auto& b) { b.Fire(S::UI::WindowOpenSignal{}); }, "popup_open"},
        {"CloseWindow", [](auto& b) { b.Fire(S::UI::CloseWindowSignal{}); }, "popup_close"},
        {"ButtonClick", [](auto& b) { b.Fire(S::UI::ButtonClickSignal{}); }, "button_click"},
        {"EnergySubtracted", [](auto& b) { b.Fire(S::UserProfile::EnergySubtractedSignal{}); }, "energy_action"},
        {"GenerationReady", [](auto& b) { b.Fire(S::MapItems::GenerationReadySignal{"r1"}); }, "energy_action"},
        {"EndBuild", [](auto& b) { b.Fire(S::MapItems::EndBuildSignal{"house"}); }, "success"},
        {"SpawnItems", [](auto& b) { b.Fire(S::Map::SpawnItemsSignal{}); }, "item_generation"},
        {"SpawnSingleItem", [](auto& b) { b.Fire(S::Map::SpawnSingleItemSignal{}); }, "item_generation"},
        {"StorePurchaseSuccess", [](auto& b) { b.Fire(S::Store::StorePurchaseSuccessSignal{}); }, "success"},
    };
    for (const auto& row : table) {
        // Cleared for each row, so a size of one proves that the signal plays exactly one sound
        // and nothing is left from the row before.
        audio.calls.clear();
        row.fire(bus);
        ASSERT_EQ(audio.calls.size(), 1u) << row.signal;
        EXPECT_EQ(audio.calls[0].Channel, ChannelType::Sound) << row.signal;
        EXPECT_EQ(audio.calls[0].Id, row.sound) << row.signal;
        EXPECT_FALSE(audio.calls[0].Loop) << row.signal;
    }
}

TEST_F(AudioHandlerTest, MusicStartsAfterLoadingAndReturnsWhenSwitchedOn) {
    bus.Fire(S::Audio::MusicStateChangeSignal{true});  // before loading: no track yet
    EXPECT_TRUE(audio.calls.empty());

    bus.Fire(S::LocalData::InitialLoadingFinishedSignal{});
    ASSERT_EQ(audio.calls.size(), 1u);
    EXPECT_EQ(audio.calls[0].Channel, ChannelType::Music);
    EXPECT_EQ(audio.calls[0].Id, "main_theme");
    EXPECT_TRUE(audio.calls[0].Loop);

    // Switching off makes no Play request; the handler keeps its current track, which is why
    // switching on below can request it again.
    bus.Fire(S::Audio::MusicStateChangeSignal{false});
    EXPECT_EQ(audio.calls.size(), 1u);
    bus.Fire(S::Audio::MusicStateChangeSignal{true});
    ASSERT_EQ(audio.calls.size(), 2u);
    EXPECT_EQ(audio.calls[1].Channel, ChannelType::Music);
    EXPECT_EQ(audio.calls[1].Id, "main_theme");
}

TEST_F(AudioHandlerTest, RewardsSoundByTheirExactClass) {
    // The signal carries the reward's class as a type_index. Such a key matches one class exactly
    // and knows nothing of base classes, so a derived reward does not inherit its parent's sound.
    auto apply = [this](std::type_index type) { bus.Fire(S::RewardApplySignal{type, nullptr}); };
    apply(typeid(Rewards::SoftCurrencyReward));
    apply(typeid(Rewards::EnergyCurrencyReward));
    apply(typeid(Rewards::HardCurrencyBonusReward));  // derived from the hard-currency reward: silent
    apply(typeid(Rewards::MapItemReward));
    apply(typeid(Rewards::ExperienceReward));
    ASSERT_EQ(audio.calls.size(), 2u);
    EXPECT_EQ(audio.calls[0].Id, "soft_currency_collect");
    EXPECT_EQ(audio.calls[1].Id, "energy_currency_collect");

    audio.calls.clear();
    std::set<std::string> drawn;
    // Thirty draws are plenty to see all three variants: if they are equally likely, the chance of
    // missing one is about 3 × (2/3)^30, or 0.002 percent. Comparing whole sets also rules out an
    // unexpected id.
    for (int i = 0; i < 30; ++i) apply(typeid(Rewards::HardCurrencyReward));
    ASSERT_EQ(audio.calls.size(), 30u);
    for (const auto& call : audio.calls) drawn.insert(call.Id);
    EXPECT_EQ(drawn, (std::set<std::string>{"hard_currency_collect_1", "hard_currency_collect_2",
                                            "hard_currency_collect_3"}));
}

TEST_F(AudioHandlerTest, CongratulationWindowsPlayOnTheRequest) {
    bus.Fire(S::UI::ShowWindowSignal{Services::Progression::NewLevelWindowType(), {}, nullptr, false});
    bus.Fire(S::UI::ShowWindowSignal{typeid(WindowA), {}, nullptr, false});
    // Two windows were requested but only the listed type sounds, and it does so on the request,
    // before the window opens.
    ASSERT_EQ(audio.calls.size(), 1u);
    EXPECT_EQ(audio.calls[0].Id, "congratulation");
    // The later open signal brings the ordinary popup sound, so a congratulation window causes two
    // sounds in all.
    bus.Fire(S::UI::WindowOpenSignal{Services::Progression::NewLevelWindowType()});
    EXPECT_EQ(audio.calls.back().Id, "popup_open");
}

TEST_F(AudioHandlerTest, ADisposedHandlerHearsNothing) {
    handler.Dispose();
    bus.Fire(S::UI::ButtonClickSignal{});
    bus.Fire(S::LocalData::InitialLoadingFinishedSignal{});
    EXPECT_TRUE(audio.calls.empty());
    // Zero subscribers shows that the handler left the bus, rather than staying subscribed and
    // ignoring what it receives.
    EXPECT_EQ(bus.SubscriberCount<S::UI::ButtonClickSignal>(), 0u);
    handler.Dispose();  // tolerated
}

class VibrationTest : public ::testing::Test {
protected:
    VibrationTest() {
        Installers::DeclareSignals(bus);
        vibrationModel.IsVibrationActive = true;
        handler.Initialize();
    }
    ~VibrationTest() override { handler.Dispose(); }

    engine::SignalBus bus;
    FakeHaptics haptics;
    Models::VibrationDataModel vibrationModel;
    Services::Vibration::VibrationService service{vibrationModel, haptics};
    // A hand-moved clock that the handler reads through the lambda. It must stand before the
    // handler, so that it already holds 10.0 when the handler is constructed.
    double now = 10.0;
    Services::Vibration::VibrationHandler handler{bus, service, [this] { return now; }};
};

TEST_F(VibrationTest, EachEventPlaysItsHaptic) {
    using P = platform::haptics::HapticPattern;
    struct Row {
        const char* signal;
        std::function<void(engine::SignalBus&)> fire;
        P haptic;
    };
    const std::vector<Row> table = {
        {"DiscoveryRewardCollected", [](auto& b) { b.Fire(S::Discoveries::DiscoveryRewardCollectedSignal{"d1"}); },
         P::LightImpact},
        {"GullClick", [](auto& b) { b.Fire(S::EasterEggs::GullClickSignal{}); }, P::Selection},
        {"ChestOpened", [](auto& b) { b.Fire(S::MapItems::ChestOpenedSignal{}); }, P::LightImpact},
        {"CharacterQuestsReadyToComplete", [](auto& b) { b.Fire(S::Quests::CharacterQuestsReadyToCompleteSignal{"q1"}); },
         P::Selection},
        {"LockedLocationClicked", [](auto& b) { b.Fire(S::Location::LockedLocationClickedSignal{}); }, P::Selection},
        {"StartBuild", [](auto& b) { b.Fire(S::MapItems::StartBuildSignal{}); }, P::Selection},
        {"FireflyTapped", [](auto& b) { b.Fire(S::Fireflies::FireflyTappedSignal{}); }, P::LightImpact},
        {"FireflyFell", [](auto& b) { b.Fire(S::Fireflies::FireflyFellSignal{}); }, P::MediumImpact},
        {"NotEnoughSpace", [](auto& b) { b.Fire(S::Map::NotEnoughSpaceSignal{}); }, P::Failure},
        {"ItemDragStarted", [](auto& b) { b.Fire(S::MapItems::ItemDragStartedSignal{}); }, P::LightImpact},
        {"MapItemGeneratedOnMergeSuccess", [](auto& b) { b.Fire(S::Map::MapItemGeneratedOnMergeSuccessSignal{}); },
         P::MediumImpact},
        {"ItemCollected", [](auto& b) { b.Fire(S::MapItems::ItemCollectedSignal{}); }, P::LightImpact},
        {"EndBuild", [](auto& b) { b.Fire(S::MapItems::EndBuildSignal{"house"}); }, P::Success},
        {"MapItemDegrade", [](auto& b) { b.Fire(S::MapItems::MapItemDegradeSignal{}); }, P::Success},
        {"NotEnoughCurrencyInStore", [](auto& b) { b.Fire(S::Store::NotEnoughCurrencyInStoreSignal{}); }, P::Failure},
        {"StorePurchaseSuccess", [](auto& b) { b.Fire(S::Store::StorePurchaseSuccessSignal{}); }, P::Success},
        {"StorePurchaseFailure", [](auto& b) { b.Fire(S::Store::StorePurchaseFailureSignal{}); }, P::Failure},
    };
    for (const auto& row : table) {
        haptics.played.clear();
        row.fire(bus);
        ASSERT_EQ(haptics.played.size(), 1u) << row.signal;
        EXPECT_EQ(haptics.played[0], row.haptic) << row.signal;
    }
}

TEST_F(VibrationTest, ItemSpawnsAreLimitedToOneHapticPerFifthOfASecond) {
    bus.Fire(S::Map::SpawnItemsSignal{});  // just after construction: none
    EXPECT_TRUE(haptics.played.empty());
    now += 0.25;
    bus.Fire(S::Map::SpawnItemsSignal{});
    now += 0.1;
    bus.Fire(S::Map::SpawnSingleItemSignal{});  // 0.1 s later: dropped, and the time stays
    // The clock is now at 10.50 and the last haptic was at 10.25, a gap of 0.25 s. Had the dropped
    // spawn at 10.35 moved the stored time, the gap would be 0.15 s and this spawn would be
    // dropped too. Both spawn signals share the one limit.
    now += 0.15;
    bus.Fire(S::Map::SpawnSingleItemSignal{});  // 0.25 s after the last haptic
    ASSERT_EQ(haptics.played.size(), 2u);
    EXPECT_EQ(haptics.played[0], platform::haptics::HapticPattern::MediumImpact);
    now += 0.2;  // exactly the interval: not more than it
    bus.Fire(S::Map::SpawnItemsSignal{});
    EXPECT_EQ(haptics.played.size(), 2u);
}

TEST_F(VibrationTest, WithHapticsSwitchedOffNothingReachesTheDevice) {
    service.SetActive(false);
    // The switch is written into the model itself, so the model and the service cannot disagree
    // about it.
    EXPECT_FALSE(vibrationModel.IsVibrationActive);
    EXPECT_FALSE(service.IsActive());
    bus.Fire(S::Store::StorePurchaseFailureSignal{});
    bus.Fire(S::MapItems::ChestOpenedSignal{});
    // Moves well past the spawn interval, so the silence that follows comes from the switch and
    // not from the rate limit.
    now += 1.0;
    bus.Fire(S::Map::SpawnItemsSignal{});
    service.Haptic(HapticKind::HeavyImpact);
    EXPECT_TRUE(haptics.played.empty());

    service.SetActive(true);
    // None is a valid request that plays nothing even with haptics on, so the single entry below
    // comes from Warning.
    service.Haptic(HapticKind::None);
    service.Haptic(HapticKind::Warning);
    ASSERT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(haptics.played[0], platform::haptics::HapticPattern::Warning);
}

}  // namespace

// The explicit music request starts the main theme even before any loading has finished, and a
// second request is the same request again (the music channel keeps one copy).
TEST_F(AudioHandlerTest, APlayMusicRequestStartsTheMainTheme) {
    bus.Fire(S::Audio::PlayMusicSignal{});
    ASSERT_EQ(audio.calls.size(), 1u);
    EXPECT_EQ(audio.calls[0].Channel, ChannelType::Music);
    EXPECT_EQ(audio.calls[0].Id, "main_theme");
    EXPECT_TRUE(audio.calls[0].Loop);
    // The request itself sets the current track. That is why switching music on now plays the
    // theme, whereas the same signal on a fresh handler plays nothing.
    EXPECT_EQ(handler.CurrentMusicId(), "main_theme");
    // Switched on again afterwards, the same theme plays.
    bus.Fire(S::Audio::MusicStateChangeSignal{true});
    ASSERT_EQ(audio.calls.size(), 2u);
    EXPECT_EQ(audio.calls[1].Id, "main_theme");
}
