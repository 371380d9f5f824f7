/*
 * Checks how a remote configuration fills its fields from a provider: which values overwrite a
 * field, which leave it alone, and how a failed fetch is tried again. Fields and attempt limits
 * are set before Construct, because Construct starts the fetch and may finish it before it
 * returns. The results are read from the configuration's fields, the flags given to its update
 * handlers and the provider's fetch count. Only the back-off test needs a scheduler, since its
 * waits pass over frames.
 */
#include "data/remote/RemoteConfig.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "support/TestSupport.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using namespace RemoteConfig;

// A provider whose fetches fail or succeed as told and are counted.
class ScriptedProvider final : public IRemoteConfigProvider {
public:
    engine::Task<bool> FetchFromServerAsync() override {
        ++fetches;
        // Stored before the result is returned, so a caller told true already finds the 9.
        if (succeed) values.SetValues(nlohmann::json{{"rateus_frequency", 9}});
        co_return succeed;
    }
    std::optional<RemoteValue> GetValue(std::string_view key, FieldType type) const override { return values.GetValue(key, type); }
    bool HasKey(std::string_view key) const override { return values.HasKey(key); }

    LocalRemoteConfigProvider values{""};
    bool succeed = false;
    int fetches = 0;
};

TEST(RemoteConfigTest, HeldValuesApplyAtOnceAndUnknownKeysLeaveFields) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "remote.json",
                           R"({"minimal_app_version": "1.2.0", "ad_inter_enabled": true, "ad_banner_minlevel": 4,
                               "ad_rewarded_enabled": "yes"})");
    LocalRemoteConfigProvider provider(dir.Path() / "remote.json");
    GameAdsRemoteConfig ads;
    // This field and the next are set by hand so that an overwrite by a missing or mistyped key
    // would show.
    ads.interMinLevel = 7;
    ads.rewardedEnabled = true;
    std::vector<bool> updates;
    ads.SubscribeOnUpdated([&](bool fromServer) { updates.push_back(fromServer); });
    ads.Construct(provider);  // the local fetch finishes at once
    EXPECT_EQ(ads.minimalAppVersion, "1.2.0");
    EXPECT_TRUE(ads.interEnabled);
    EXPECT_EQ(ads.bannerMinLevel, 4);
    EXPECT_EQ(ads.interMinLevel, 7);      // key unknown: unchanged
    EXPECT_TRUE(ads.rewardedEnabled);     // value of another type: unchanged
    EXPECT_EQ(updates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(ads.SetupData().fromServer);
}

TEST(RemoteConfigTest, NoAttemptsMeansNoFetchAndLateHandlersHearFalse) {
    ScriptedProvider provider;
    RateUsRemoteConfig rateUs;
    rateUs.requeryAttemptsCount = 0;
    rateUs.Construct(provider);
    EXPECT_EQ(provider.fetches, 0);
    std::vector<bool> heard;
    // Subscribing after the outcome is known still calls the handler at once; it hears false, as
    // nothing was fetched.
    rateUs.SubscribeOnUpdated([&](bool fromServer) { heard.push_back(fromServer); });
    EXPECT_EQ(heard, (std::vector<bool>{false}));
}

TEST(RemoteConfigTest, OfflineRetriesBackOffExponentiallyThenGiveUp) {
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current(scheduler);
    ScriptedProvider provider;
    RateUsRemoteConfig rateUs;
    rateUs.requeryAttemptsCount = 5;
    rateUs.exponentialBackoffCoefficient = 2;
    int reachabilityChecks = 0;
    std::vector<double> checkTimes;
    double now = 0.0;
    // The check reads now, which the loop moves on before each frame, so it records the time of
    // the frame it runs in. The first check happens inside Construct, at 0.
    rateUs.Construct(provider, [&] {
        ++reachabilityChecks;
        checkTimes.push_back(now);
        return false;
    });
    engine::FrameTime frame;
    for (int i = 1; i <= 40; ++i) {  // 20 s in half seconds
        now = 0.5 * i;
        frame.time = frame.unscaledTime = now;
        frame.frameCount = static_cast<std::uint64_t>(i);
        scheduler.RunFrame(frame);
    }
    // The single fetch is the one made before the first check; an attempt that finds the network
    // unreachable is used up without fetching.
    EXPECT_EQ(provider.fetches, 1);
    // Checked at once, then after waits of 1, 2, 4 and 8 s; then the attempts are used up.
    EXPECT_EQ(checkTimes, (std::vector<double>{0.0, 1.0, 3.0, 7.0, 15.0}));
    EXPECT_EQ(rateUs.rateUsFrequency, 0);
}

TEST(RemoteConfigTest, AReachableNetworkStartsTheNextAttemptAtOnce) {
    ScriptedProvider provider;
    RateUsRemoteConfig rateUs;
    rateUs.requeryAttemptsCount = 3;
    int checks = 0;
    rateUs.Construct(provider, [&] {
        // Fetch 1 fails, check 1 lets fetch 2 fail as well, check 2 turns the provider to success,
        // and fetch 3 brings the 9. No scheduler is current, so all of this has to happen inside
        // Construct.
        if (++checks == 2) provider.succeed = true;
        return true;
    });
    EXPECT_EQ(provider.fetches, 3);
    EXPECT_EQ(rateUs.rateUsFrequency, 9);
}

// The file is read only when it is a regular file of a sane size: a pipe there would block the
// start for ever, a link to an endless device would read until memory runs out.
TEST(RemoteConfigTest, APipeADeviceOrAHugeFileIsAFailedFetch) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "remote-config.json";
    // The padding alone is as long as the limit, so the whole text exceeds it. It is still valid
    // JSON, so a reader that ignored the size would change the level from 2 to 4.
    const std::string large = R"({"ad_banner_minlevel": 4, "pad": ")" +
                              std::string(LocalRemoteConfigProvider::kMaxFileBytes, 'x') + "\"}";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
        {"large file", [&] { testsupport::WriteFile(file, large); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // The cases share one path, and neither mkfifo nor create_symlink accepts an existing
        // name. This removes the link itself, not its target, and finding nothing on the first
        // pass is no error.
        std::filesystem::remove(file);
        make();
        LocalRemoteConfigProvider provider(file);
        GameAdsRemoteConfig ads;
        ads.requeryAttemptsCount = 1;
        ads.bannerMinLevel = 2;
        std::vector<bool> updates;
        ads.SubscribeOnUpdated([&](bool fromServer) { updates.push_back(fromServer); });
        engine::log::LogCapture capture;
        ads.Construct(provider);
        EXPECT_EQ(updates, (std::vector<bool>{false}));
        EXPECT_EQ(ads.bannerMinLevel, 2);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "remote-config.json is "), 1);
    }
}

}  // namespace
