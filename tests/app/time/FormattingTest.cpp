/*
 * Checks the texts made from durations and prices: the two largest units with localized suffixes,
 * a clock-style countdown, and prices with a decimal comma. The fixture feeds the localization
 * service from a map in memory, and the formatter takes its suffixes from that service. The
 * language is set before the formatter is initialized, and later changes reach the formatter until
 * it is disposed.
 */
#include "app/localization/LocalizationService.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/time/PriceFormat.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>

namespace {

using namespace std::chrono_literals;
using Core::TimeSpan;
using Core::Helpers::PriceFormatHelper;
using Core::Services::TimeFormatHelper;
using Core::Services::TimeFormatterService;
using Services::Localization::LocalizationPackage;
using Services::Localization::LocalizationService;

// Going from whole seconds to the finer TimeSpan loses nothing.
TimeSpan Span(std::chrono::seconds s) { return std::chrono::duration_cast<TimeSpan>(s); }

class TimeFormatterTest : public ::testing::Test {
protected:
    TimeFormatterTest() {
        files["Localization/en.json"] =
            R"({"UI/TIME_SUFFIX_DAY": "d", "UI/TIME_SUFFIX_HOUR": "h", "UI/TIME_SUFFIX_MINUTE": "m", "UI/TIME_SUFFIX_SECOND": "s"})";
        files["Localization/de.json"] =
            R"({"UI/TIME_SUFFIX_DAY": "T", "UI/TIME_SUFFIX_HOUR": "Std", "UI/TIME_SUFFIX_MINUTE": "Min", "UI/TIME_SUFFIX_SECOND": "Sek"})";
        // Declared before the services are built on this bus, and optional, so firing it without a
        // listener gives no warning.
        bus.DeclareSignal<Signals::Localization::LocalizationChangedSignal>().OptionalSubscriber();
        // Looks the address up in files and answers nullopt for an unknown one. The lambda holds
        // this, so files has to outlive the package.
        auto package = std::make_shared<LocalizationPackage>([this](const std::string& address) -> std::optional<std::string> {
            const auto it = files.find(address);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
        localization = std::make_shared<LocalizationService>(package, [] { return nullptr; }, [](const std::string&) {}, bus);
        localization->Initialize();
        localization->SetLanguage("en", false, false);
        formatter = std::make_unique<TimeFormatterService>(localization, bus);
        formatter->Initialize();
    }
    ~TimeFormatterTest() override {
        // The formatter goes first, as it depends on the localization service.
        formatter->Dispose();
        localization->Dispose();
    }

    // Members are destroyed in reverse order, so the files and the bus outlast the services that
    // use them.
    std::map<std::string, std::string> files;
    engine::SignalBus bus;
    std::shared_ptr<LocalizationService> localization;
    std::unique_ptr<TimeFormatterService> formatter;
};

TEST_F(TimeFormatterTest, BiggerTwoTimeFormatWritesTheTwoLargestUnits) {
    // The second unit is the next smaller one even when it is zero: 24 h 5 min reads "01d 00h",
    // not "01d 05m". Smaller units are dropped, so the 30 minutes in the first case vanish. Below
    // a minute only seconds remain, and zero or negative spans give no text.
    const std::pair<std::chrono::seconds, const char*> cases[] = {
        {48h + 5h + 30min, "02d 05h"},
        {24h + 5min, "01d 00h"},
        {5h + 30min, "05h 30m"},
        {5h, "05h 00m"},
        {30min + 10s, "30m 10s"},
        {1min, "01m 00s"},
        {59s, "59s"},
        {10s, "10s"},
        {24h * 120 + 1s, "120d 00h"},
        {0s, ""},
        {-5s, ""},
        {-(24h * 3), ""},
    };
    for (const auto& [duration, expected] : cases) {
        EXPECT_EQ(formatter->BiggerTwoTimeFormat(Span(duration)), expected) << duration.count() << " s";
    }
    // Part of a second never shows as a unit of its own.
    EXPECT_EQ(formatter->BiggerTwoTimeFormat(TimeSpan(9'999'999)), "");
    // 5,000,000 ticks are half a second; 61.5 s is cut to 61, not rounded up.
    EXPECT_EQ(formatter->BiggerTwoTimeFormat(Span(61s) + TimeSpan(5'000'000)), "01m 01s");
}

TEST_F(TimeFormatterTest, SuffixesFollowTheLanguageChoiceInTheOrderCallersUse) {
    // The language window announces the choice first and switches the texts after.
    localization->SaveLanguageAsCurrent("de");
    // The texts are still English when the choice is announced, so suffixes read only at that
    // moment would remain "d" and "h".
    localization->SetLanguage("de", true, false);
    EXPECT_EQ(formatter->BiggerTwoTimeFormat(Span(24h * 2 + 5h)), "02T 05Std");
    EXPECT_EQ(formatter->BiggerTwoTimeFormat(Span(70s)), "01Min 10Sek");

    // The fixture's destructor calls Dispose again, so a second call has to be harmless.
    formatter->Dispose();
    localization->SetLanguage("en", false, false);
    EXPECT_EQ(formatter->BiggerTwoTimeFormat(Span(70s)), "01Min 10Sek");  // no longer listening
}

TEST(TimeFormat, WritesAClockStyleCountdown) {
    // The hour field appears from one hour on, and hours are not wrapped into days: 4 days and 2 h
    // are 98 h. Negative spans show as zero.
    const std::pair<std::chrono::seconds, const char*> cases[] = {
        {1h + 5min + 9s, "01:05:09"},
        {5min + 9s, "05:09"},
        {59min + 59s, "59:59"},
        {1h, "01:00:00"},
        {23h + 59min + 59s, "23:59:59"},
        {25h, "25:00:00"},  // a day or more keeps counting hours
        {24h * 4 + 2h + 3min + 4s, "98:03:04"},
        {24h * 5 + 1h, "121:00:00"},
        {0s, "00:00"},
        {-1s, "00:00"},
        {-(25h), "00:00"},
    };
    for (const auto& [duration, expected] : cases) {
        EXPECT_EQ(TimeFormatHelper::TimeFormat(Span(duration)), expected) << duration.count() << " s";
    }
    // The 64-bit limit in ticks is 922,337,203,685 whole seconds: 256,204,778 hours with 2,885 s
    // left, which is 48 min 5 s.
    EXPECT_EQ(TimeFormatHelper::TimeFormat(TimeSpan::max()), "256204778:48:05");  // the longest span in hours
    EXPECT_EQ(TimeFormatHelper::TimeFormat(TimeSpan::min()), "00:00");
}

TEST(PriceFormat, TwoDecimalsWithCommaAndALeadingZero) {
    // Halves round away from zero, so 0.125 gives 0,13. As a double 2.675 lies slightly below its
    // written value, yet 2,68 is expected, so plain rounding of the binary value would fail. A
    // negative amount that rounds to zero loses its sign.
    const std::pair<double, const char*> decimals[] = {
        {4.99, "4,99"},       {0.99, "0,99"},   {1234.5, "1234,50"}, {0, "0,00"},       {-0.0, "0,00"},
        {0.125, "0,13"},      {2.675, "2,68"},  {9.995, "10,00"},    {99.999, "100,00"}, {0.004, "0,00"},
        {1e7, "10000000,00"}, {-4.5, "-4,50"},  {-0.001, "0,00"},    {19, "19,00"},     {0.1, "0,10"},
    };
    for (const auto& [price, expected] : decimals) {
        EXPECT_EQ(PriceFormatHelper::PriceFormat(price), expected) << price;
    }
    // 2.675f widened to double is about 2.67499995, which would round to 2,67; the float form has
    // to round from the shorter float digits.
    const std::pair<float, const char*> floats[] = {
        {4.99f, "4,99"}, {0.99f, "0,99"}, {1234.5f, "1234,50"}, {0.0f, "0,00"}, {0.125f, "0,13"}, {2.675f, "2,68"},
    };
    for (const auto& [price, expected] : floats) {
        EXPECT_EQ(PriceFormatHelper::PriceFormat(price), expected) << price;
    }
}

TEST(PriceFormat, NotANumberIsLoggedAndShownAsZero) {
    engine::log::LogCapture capture;
    EXPECT_EQ(PriceFormatHelper::PriceFormat(std::numeric_limits<double>::quiet_NaN()), "0,00");
    EXPECT_EQ(PriceFormatHelper::PriceFormat(std::numeric_limits<float>::infinity()), "0,00");
    // Infinity is treated like NaN, and each of the two calls logs one error.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "PriceFormat"), 2);
}

}  // namespace
