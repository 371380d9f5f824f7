// The profile's wire models refuse numbers their members cannot hold, instead of casting them
// (a cast out of range is undefined); the reading error fails the call like any unreadable answer.

#include "backend/profile/ProfileClientModels.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::json;

TEST(ProfileClientModelsTest, NumbersBeyondTheirMembersAreRefused) {
    const char* cases[] = {
        R"({"profile":{"progress":{"level":4.44e19}}})",
        R"({"profile":{"progress":{"experience":5000000000}}})",
        R"({"profile":{"tutorials":{"hard":[0,5000000000]}}})",
        R"({"profile":{"currency":{"VirtualCurrency":{"SC":1e12}}}})",
        R"({"profile":{"drones":{"fieldDrones":[{"Position":{"x":1e300,"y":0}}]}}})",
        R"({"profile":{"fireflies":{"collected":-3000000000}}})",
    };
    for (const char* text : cases) {
        ClientApi::Models::UserProfileResponse response;
        EXPECT_THROW(from_json(json::parse(text), response), std::exception) << text;
    }
    // In range they read as they stand.
    ClientApi::Models::UserProfileResponse response;
    from_json(json::parse(R"({"profile":{"progress":{"level":7},"tutorials":{"hard":[0,7]},
                                         "currency":{"VirtualCurrency":{"SC":2147483647}}}})"),
              response);
    EXPECT_EQ(response.Model.Progress.Level, 7);
    EXPECT_EQ(response.Model.TutorialModel.HardTutorialSteps, (std::vector<int>{0, 7}));
    EXPECT_EQ(response.Model.CurrencyModel.VirtualCurrency.at("SC"), 2147483647);
}

}  // namespace
