// The profile document read and filled into the player models: the members that are absent,
// partial or damaged.

#include "app/loading/ProfileFill.hpp"

#include "app/time/ITimeProvider.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/ConfigSource.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "support/PlayerProfile.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class NoTitleData final : public TitleData::ITitleDataClientApi {
public:
    void GetTitleDataModel(std::function<void(const json&)>, std::function<void(const std::string&)> fail) override {
        if (fail) fail("none");
    }
};

class FixedTime final : public Core::Services::ITimeProvider {
public:
    Core::DateTime CurrentTime() const override { return Core::DateTime::FromUnixMilliseconds(1'700'000'000'000); }
};

class ProfileFillTest : public ::testing::Test {
protected:
    Core::Loading::UserProfileFill Fill() { return Core::Loading::UserProfileFill({profile_.model, configs_, titleData_, time_}); }

    testsupport::TempDir dir_;
    ConfigsData::FolderConfigSource source_{dir_.Path()};
    ConfigsData::ConfigurationProvider configs_{source_, dir_.Path(), nullptr, 0.0};
    NoTitleData titleClient_;
    TitleData::TitleDataProvider titleData_{titleClient_};
    FixedTime time_;
    testsupport::PlayerProfile profile_;
};

// A special worker's work read without "SkipEndDate" keeps it unknown and is written back so,
// never as the minimum date.
TEST_F(ProfileFillTest, ASpecialWorkersWorkWithoutSkipEndDateStaysWithoutOne) {
    ClientApi::Models::WorkerClientModel wire;
    from_json(json::parse(R"({"works":[{"WorkerId":"sw","ItemRuntimeId":"i1","EndDate":"2026-01-02T03:04:05.000Z"}]})"),
              wire);
    Fill().InitializeWorkers(wire);
    const auto works = profile_.model.WorkersModel.WorksInProgress();
    ASSERT_EQ(works.size(), 1u);
    EXPECT_EQ(works[0].WorkerId, "sw");
    EXPECT_FALSE(works[0].SkipEndTime.has_value());
    const json back = json(ClientApi::WorkerExtensions::Convert(profile_.model.WorkersModel));
    EXPECT_TRUE(back["works"][0]["SkipEndDate"].is_null()) << back.dump();
}

// Absent and damaged members of the whole document: each falls back to its default, with a log
// line, and the rest is read. A member nested far too deep is refused before anything copies it
// recursively (it used to overflow the stack at every start).
TEST_F(ProfileFillTest, AbsentOrTooDeepMembersFallBackToTheirDefaults) {
    json profile = json::parse(R"({"currency":{"VirtualCurrency":{"SC":12}},"locations":{"unlockedLocations":["1"]}})");
    json deep = json::object();
    json* cursor = &deep;
    for (int i = 0; i < 100000; ++i) cursor = &((*cursor)["a"] = json::object());
    profile["field"] = std::move(deep);
    json tutorials = json::array();
    json* inner = &tutorials;
    for (int i = 0; i < 100; ++i) {
        inner->push_back(json::array());
        inner = &inner->back();
    }
    profile["tutorials"] = {{"hard", std::move(tutorials)}};

    engine::log::LogCapture capture;
    ClientApi::Models::UserProfileClientModel model;
    from_json(profile, model);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "deeper than"), 2);
    auto missing = [&](const char* name) {
        return std::find(model.MissingMembers.begin(), model.MissingMembers.end(), name) != model.MissingMembers.end();
    };
    EXPECT_TRUE(missing("field"));
    EXPECT_TRUE(missing("tutorials"));
    EXPECT_TRUE(missing("progress"));
    EXPECT_FALSE(missing("currency"));
    EXPECT_TRUE(model.FieldModel.is_null());
    EXPECT_EQ(model.LocationModel.UnlockedLocations, std::vector<std::string>{"1"});

    // No "progress": a first-level player, not level 0.
    Fill().InitializeUserProgress(model.Progress);
    EXPECT_EQ(profile_.model.LevelModel.Level(), 1);
}

}  // namespace
