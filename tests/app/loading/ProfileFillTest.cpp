// The profile document read and filled into the player models: the members that are absent,
// partial or damaged.

#include "app/loading/ProfileFill.hpp"

#include "app/helpers/GridCoordinatesConverter.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/ConfigSource.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "data/ConfigTestSupport.hpp"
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

// A field saved before the map's start point moved (its grid began at the old start point): it
// takes the map's bounds and every saved item stays on its grid cell; a field already in the
// map's bounds is taken as it is.
class FieldBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map now starts at (-2, -3) and reaches (3, 2).
        json cells = json::array();
        for (int x = -2; x <= 3; ++x)
            for (int y = -3; y <= 2; ++y) cells.push_back({{"crd", {{"X", x}, {"Y", y}}}, {"lid", "1"}, {"p", true}});
        configs_.Write("MapData.json", json{{"MinX", -2}, {"MinY", -3}, {"Cells", cells}, {"LockIconsPositions", json::object()}}.dump());
        ASSERT_TRUE(configs_.Load()) << configs_.provider.LastError();
    }
    void TearDown() override { Helpers::GridCoordinatesConverter::SetFieldSize({0, 0}); }
    Core::Loading::UserProfileFill Fill() {
        return Core::Loading::UserProfileFill({profile_.model, configs_.provider, titleData_, time_});
    }
    std::string ItemAt(int x, int y) const {
        const auto& field = profile_.model.FieldModel;
        const auto* cell = field.GetCell(x - field.MinX(), y - field.MinY());
        return cell ? cell->RuntimeId : "<none>";
    }

    configtest::SampleConfigs configs_;
    NoTitleData titleClient_;
    TitleData::TitleDataProvider titleData_{titleClient_};
    FixedTime time_;
    testsupport::PlayerProfile profile_;
};

TEST_F(FieldBoundsTest, AFieldSavedBeforeTheStartPointMovedKeepsEveryItemOnItsCell) {
    const json saved = json::parse(R"({"field":{"left":0,"right":4,"bottom":0,"top":3,
        "cells":[{"x":0,"y":0,"r":"a"},{"x":3,"y":2,"r":"b"},{"x":1,"y":1,"r":"c"}]},"items":{}})");
    engine::log::LogCapture capture;
    Fill().InitializeField(saved);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "field start point"), 0);
    const auto& field = profile_.model.FieldModel;
    EXPECT_EQ(field.MinX(), -2);
    EXPECT_EQ(field.MinY(), -3);
    EXPECT_EQ(field.MaxX(), 4);
    EXPECT_EQ(field.MaxY(), 3);
    EXPECT_EQ(ItemAt(0, 0), "a");
    EXPECT_EQ(ItemAt(3, 2), "b");
    EXPECT_EQ(ItemAt(1, 1), "c");
    EXPECT_EQ(ItemAt(-2, -3), "");  // the map's new cells are there, empty
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "become the map's"), 1);
}

TEST_F(FieldBoundsTest, AFieldInTheMapsBoundsIsTakenAsItIs) {
    const json saved = json::parse(R"({"field":{"left":-2,"right":4,"bottom":-3,"top":3,
        "cells":[{"x":-2,"y":-3,"r":"a"},{"x":2,"y":0,"r":"b"}]},"items":{}})");
    engine::log::LogCapture capture;
    Fill().InitializeField(saved);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "become the map's"), 0);
    EXPECT_EQ(ItemAt(-2, -3), "a");
    EXPECT_EQ(ItemAt(2, 0), "b");
    EXPECT_EQ(profile_.model.FieldModel.MaxX(), 4);
}

}  // namespace
