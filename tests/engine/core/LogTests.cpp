#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

namespace {

// Counts how often the logger formats it.
struct Formatted {
    int* count;
};

}  // namespace

template <>
struct fmt::formatter<Formatted> : fmt::formatter<int> {
    auto format(const Formatted& f, fmt::format_context& ctx) const {
        ++*f.count;
        return fmt::formatter<int>::format(*f.count, ctx);
    }
};

namespace {

using engine::log::Level;

TEST(LogTest, LinesBelowTheLevelAreNeverFormattedUnlessSomeoneCaptures) {
    int count = 0;
    engine::log::Configure(Level::Warning);
    engine::log::Debug("{}", Formatted{&count});
    engine::log::Info("{}", Formatted{&count});
    EXPECT_EQ(count, 0);
    engine::log::Warning("{}", Formatted{&count});
    EXPECT_EQ(count, 1);
    {
        engine::log::LogCapture capture;
        engine::log::Debug("line {}", Formatted{&count});
        EXPECT_EQ(capture.Count(Level::Debug, "line 2"), 1);
    }
    engine::log::Debug("{}", Formatted{&count});
    EXPECT_EQ(count, 2) << "the capture's end restores the logger's level";
    engine::log::Configure(Level::Debug);
    engine::log::Debug("{}", Formatted{&count});
    EXPECT_EQ(count, 3);
    engine::log::Configure(Level::Info);
}

}  // namespace
