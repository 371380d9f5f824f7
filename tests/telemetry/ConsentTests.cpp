// The consent decision (stored choices, region lookup, fallback) and the region answer reader.

#include "engine/core/FrameTime.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "support/TestSupport.hpp"
#include "telemetry/gdpr/GdprController.hpp"

#include <gtest/gtest.h>

namespace {

using namespace GDPR;

// One device: its preferences file survives a "restart" (a new controller over the same file).
struct Device {
    // Declared first because the preferences file lies inside it, and destroyed last for the same
    // reason.
    testsupport::TempDir temp;
    engine::FilePreferences preferences{temp.Path() / "prefs.json"};
    engine::Scheduler scheduler;
    // Makes the scheduler above the current one for as long as the device lives, so it has to come
    // after it.
    engine::Scheduler::ScopedCurrent current{scheduler};
    double time = 0;
    std::uint64_t frames = 0;
    int lookups = 0;
    // How the lookup answers: none = never; else (status, body) on the next frame.
    std::optional<std::pair<int, std::string>> answer;

    void Frame(double seconds = 0.1) {
        time += seconds;
        engine::FrameTime frame;
        frame.time = frame.unscaledTime = time;
        frame.deltaTime = frame.unscaledDeltaTime = static_cast<float>(seconds);
        frame.frameCount = ++frames;
        scheduler.RunFrame(frame);
        // Answers are handed over once the scheduler's frame is done, and never from within the
        // request itself, so the code under test sees them arrive asynchronously.
        for (auto& pending : due) pending();
        due.clear();
    }

    // Each call stands for one start of the app over the same stored preferences. The
    // subscriptions are made before Initialize, so that a value announced during it is not missed.
    std::unique_ptr<GdprController> Controller() {
        auto task = std::make_unique<WWWTask>(
            [this](double, std::function<void(int, std::string)> done) {
                ++lookups;
                // The answer is copied when the request is made. Without one, done is never called
                // and the task has to end by its own time limit.
                if (answer) due.push_back([done, a = *answer] { done(a.first, a.second); });
            },
            [] { return 0.1; });
        auto controller = std::make_unique<GdprController>(std::make_unique<PreferencesDataStorage>(preferences),
                                                           std::move(task));
        controller->ShareAdvertisementDataValueSet.Subscribe([this](bool v) { announcedAds = v; });
        controller->ShareAnalyticsDataValueSet.Subscribe([this](bool v) { announcedAnalytics = v; });
        controller->Initialize();
        return controller;
    }

    // Runs GetGdprState to its answer (at most `maxFrames` frames).
    std::optional<bool> Decide(GdprController& controller, int maxFrames = 100) {
        std::optional<bool> result;
        engine::TaskScope scope("test");
        // The lambda captures nothing and takes pointers instead. Its closure is a temporary that
        // is gone after this statement, while parameters are copied into the coroutine and stay
        // valid when it resumes.
        scope.Spawn([](GdprController* c, std::optional<bool>* out) -> engine::Task<void> {
            auto state = c->GetGdprState();
            const bool value = co_await state;
            *out = value;
        }(&controller, &result));
        // With 0.1 s per frame the default of 100 frames allows ten seconds; if there is no answer
        // by then, the result is empty.
        for (int i = 0; i < maxFrames && !result; ++i) Frame();
        return result;
    }

    std::vector<std::function<void()>> due;
    std::optional<bool> announcedAds, announcedAnalytics;
};

TEST(Consent, ARegionThatNeedsTheDialogShowsItAndAgreeingSkipsTheLookupNextTime) {
    Device device;
    device.answer = {{200, R"({"country": "x", "minAge": 16, "dialogType": "gdpr"})"}};
    {
        auto controller = device.Controller();
        // True means that the dialog has to be shown.
        EXPECT_EQ(device.Decide(*controller), true);
        EXPECT_TRUE(device.preferences.HasKey("DialogShown"));
        EXPECT_EQ(device.preferences.GetString("Zone"), "x");
        EXPECT_EQ(device.preferences.GetInt("Offline"), 0);
        EXPECT_EQ(controller->Model().MinAge, 16);
        EXPECT_FALSE(device.announcedAnalytics.has_value());  // nothing decided until the player answers
        // The two choices differ on purpose, so that swapping ads and analytics anywhere on the
        // way would be noticed.
        controller->AcceptPrivacyPolicy(false, true);
        EXPECT_EQ(device.announcedAds, false);
        EXPECT_EQ(device.announcedAnalytics, true);
    }
    // Cleared so that the values checked below can only come from the second controller.
    device.announcedAds.reset();
    device.announcedAnalytics.reset();
    auto again = device.Controller();
    const int lookups = device.lookups;
    EXPECT_EQ(device.Decide(*again), false);
    // The stored acceptance settles the second start: there is no new lookup, and the saved
    // choices are announced again.
    EXPECT_EQ(device.lookups, lookups);
    EXPECT_EQ(device.announcedAds, false);
    EXPECT_EQ(device.announcedAnalytics, true);
    EXPECT_EQ(device.preferences.GetInt("AcceptPrivacyPolicy"), 1);
}

TEST(Consent, AnswersWithoutADialogShareAndAFailedLookupSharesNothingAndIsRepeated) {
    struct Case {
        const char* name;
        std::optional<std::pair<int, std::string>> answer;
        // Whether both kinds of data are shared without asking. A valid answer that calls for no
        // dialog shares them; an error, an unreadable body or silence does not.
        bool shares;
    } cases[] = {
        {"dialog type none", {{200, R"({"country": "x", "minAge": 16, "dialogType": "none"})"}}, true},
        {"country none", {{200, R"({"country": "none", "minAge": 16, "dialogType": "gdpr"})"}}, true},
        {"no dialog type", {{200, R"({"country": "x"})"}}, true},
        {"server error", {{500, R"({"country": "x", "dialogType": "gdpr"})"}}, false},
        {"not reached", {{0, ""}}, false},
        {"not an object", {{200, "[1]"}}, false},
        {"wrong member kind", {{200, R"({"country": 3, "dialogType": "gdpr"})"}}, false},
        {"never answers", std::nullopt, false},
    };
    for (const auto& c : cases) {
        Device device;
        device.answer = c.answer;
        auto controller = device.Controller();
        const double start = device.time;
        EXPECT_EQ(device.Decide(*controller), false) << c.name;
        // Time moves in steps of 0.1 s, so the limit may be passed by about a frame.
        EXPECT_LE(device.time - start, WWWTask::kWaitLimitSeconds + 0.15) << c.name;
        EXPECT_FALSE(device.preferences.HasKey("DialogShown")) << c.name;
        // An empty optional equals neither true nor false, so this also requires that a value was
        // announced.
        EXPECT_EQ(device.announcedAds, c.shares) << c.name;
        EXPECT_EQ(device.announcedAnalytics, c.shares) << c.name;
        // The next start asks again: only the first-run mark was stored.
        auto next = device.Controller();
        const int lookups = device.lookups;
        device.Decide(*next);
        // Counted from after the second controller was made: a result reached without the player's
        // answer is not stored as a decision, even when it allowed sharing.
        EXPECT_EQ(device.lookups, lookups + 1) << c.name;
    }
}

TEST(Consent, FirstRunIsTrueOnceAndALateAcceptanceSubscriberIsCalledAtOnce) {
    testsupport::TempDir temp;
    engine::FilePreferences preferences(temp.Path() / "prefs.json");
    PreferencesDataStorage storage(preferences);
    GdprModel model(storage);
    EXPECT_TRUE(model.FirstRun());
    // The first call leaves the mark that makes the second one false.
    EXPECT_FALSE(model.FirstRun());
    model.SetShareAdvertisementData(true);
    model.SetAcceptPrivacyPolicy(true);
    std::optional<std::pair<bool, bool>> got;
    // False means that nothing was left to wait for: the callback has already run inside the call.
    // Analytics was never set and reads as false.
    EXPECT_FALSE(model.SubscribePrivacyPolicyAccepted([&](bool a, bool b) { got = {a, b}; }));
    EXPECT_EQ(got, (std::pair<bool, bool>{true, false}));
}

TEST(GdprResponseReader, RefusesAnythingButTheSmallFlatObject) {
    EXPECT_TRUE(ParseGdprResponse(R"({"country":"de","minAge":16,"dialogType":"gdpr","offline":true})"));
    // The body says offline is true and the result still has false, so that member is not taken
    // from the answer.
    EXPECT_FALSE(ParseGdprResponse(R"({"country":"de","minAge":16,"dialogType":"gdpr","offline":true})")->offline);
    // Besides broken text these are a fractional and a negative age, a list in place of a string,
    // objects nested nine deep, and a well-formed flat object whose country alone is 17,408
    // characters.
    const std::string bad[] = {"", "null", "\"text\"", "{", R"({"minAge": 1.5})", R"({"minAge": -1})",
                               R"({"dialogType": ["gdpr"]})", R"({"a":{"b":{"c":{"d":{"e":{"f":{"g":{"h":{"i":1}}}}}}}}})",
                               "{\"country\":\"" + std::string(17 * 1024, 'x') + "\"}"};
    for (const auto& body : bad) EXPECT_FALSE(ParseGdprResponse(body)) << body.substr(0, 40);
}

}  // namespace
