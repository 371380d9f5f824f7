/*
 * Exercises the headless clipboard, link opener and settings page, both when they succeed and when
 * a test switches them to fail. The services come as one bundle, and binding that bundle must
 * offer those same objects from a container under their interfaces. Log output is read through a
 * capture created before the calls it watches. A table of addresses then pins down which strings
 * count as web addresses.
 */
#include "engine/core/Log.hpp"
#include "engine/device/DeviceServices.hpp"

#include <gtest/gtest.h>

namespace {

using engine::log::Level;

TEST(HeadlessDeviceServicesTest, RecordWhatTheyAreAskedWithoutLoggingCopiedText) {
    engine::log::LogCapture capture;
    const auto device = engine::device::MakeHeadlessDeviceServices();
    ASSERT_TRUE(device.Clipboard && device.LinkOpener && device.AppSettingsPage);

    EXPECT_TRUE(device.Clipboard->SetText("secret-id-123"));
    EXPECT_EQ(device.Clipboard->GetText(), "secret-id-123");
    // Zero matches for the copied text, though SetText and GetText both handled it: clipboard
    // content must stay out of the log.
    EXPECT_EQ(capture.Count("secret-id-123"), 0);

    EXPECT_TRUE(device.LinkOpener->OpenURL("https://example.org/a"));
    EXPECT_FALSE(device.LinkOpener->OpenURL(""));
    // The interface has no list of opened links, so the test casts down; this holds only while the
    // factory hands out a HeadlessLinkOpener.
    auto& links = static_cast<engine::device::HeadlessLinkOpener&>(*device.LinkOpener);
    // One entry after two calls: the refused empty address is logged as an error but not recorded
    // as opened.
    EXPECT_EQ(links.Opened(), (std::vector<std::string>{"https://example.org/a"}));
    EXPECT_EQ(capture.Count(Level::Error, "empty address"), 1);

    EXPECT_TRUE(device.AppSettingsPage->Open().has_value());
}

TEST(HeadlessDeviceServicesTest, FailuresAreReportedAsFailures) {
    engine::device::HeadlessLinkOpener links;
    links.failing = true;
    EXPECT_FALSE(links.OpenURL("https://example.org/a"));
    EXPECT_TRUE(links.Opened().empty());

    engine::device::HeadlessAppSettingsPage page;
    page.failure = "no activity";
    const auto opened = page.Open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), "no activity");
}

}  // namespace

#include "engine/di/Container.hpp"

namespace {

TEST(HeadlessDeviceServicesTest, BindsEachServiceUnderItsInterface) {
    const auto device = engine::device::MakeHeadlessDeviceServices();
    engine::di::Container container;
    engine::device::BindDeviceServices(container, device);
    container.Build();
    // Compares pointers, so a binding that made a second clipboard would fail even if it behaved
    // alike.
    EXPECT_EQ(container.TryResolve<engine::device::IClipboard>(), device.Clipboard);
    EXPECT_EQ(container.TryResolve<engine::device::ILinkOpener>(), device.LinkOpener);
    EXPECT_EQ(container.TryResolve<engine::device::IAppSettingsPage>(), device.AppSettingsPage);
    container.Dispose();
}

}  // namespace

namespace {

// Only plain web addresses go to the browser: a link from the design data could name a file, a
// script or anything else the system opens.
TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostPass) {
    struct Case {
        const char* url;
        bool web;
    };
    // The refusals cover an empty host (three slashes), a missing or longer scheme, and a blank or
    // newline anywhere in the string; upper case in the scheme is accepted.
    for (const Case& c : {Case{"https://example.org/merge-sample/privacyPolicy", true}, Case{"HTTP://Example.org", true},
                          Case{"http://127.0.0.1:8080/p?q=1#x", true}, Case{"", false}, Case{"https://", false},
                          Case{"https:///etc/passwd", false}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"example.org", false},
                          Case{"https://example.org/a b", false}, Case{"https://example.org/\n--flag", false},
                          Case{" https://example.org", false}, Case{"httpx://example.org", false}}) {
        EXPECT_EQ(engine::device::IsWebAddress(c.url), c.web) << '"' << c.url << '"';
    }
}

}  // namespace
