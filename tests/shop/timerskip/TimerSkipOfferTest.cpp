/*
 * Runs a table of remaining times through TimerSkipOffer::For with the default timer configuration
 * and compares the price and the four visibility flags of each result. A failed check prints the
 * seconds of its row, which identifies the case.
 */
#include "shop/timerskip/TimerSkipWindow.hpp"

#include "data/config/SettingsConfigs.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using UI::Windows::TimerSkip::TimerSkipOffer;

TEST(TimerSkipOfferTest, TheTimeLeftDecidesBetweenFreePayAndAdOffers) {
    const Models::Timers::TimerConfiguration config;  // the defaults: 60 s free, 60 s per unit
    struct Case {
        double seconds;
        bool ad;
        int price;
        bool free, adIcon, pay, stop;
    };
    // The price counts started units once the free time is exceeded: 60.5 s takes 2 units of 60 s
    // and 121 s takes 3, while 60 s or less costs 0.
    for (const Case c : {
             Case{60.0, true, 0, true, false, false, false},  // exactly the free time: free, nothing else
             Case{10.0, false, 0, true, false, false, false},
             Case{60.5, false, 2, false, false, true, true},  // no ad: pay or stop only
             Case{61.0, true, 2, true, true, true, true},     // an ad shortens it for nothing
             Case{120.0, true, 2, true, true, true, true},
             Case{121.0, false, 3, false, false, true, true},
             Case{3600.0, false, 60, false, false, true, true},
         }) {
        // The half second of 60.5 has to survive this cast: cut down to 60 it would count as free.
        const auto left = std::chrono::duration_cast<Core::TimeSpan>(std::chrono::duration<double>(c.seconds));
        const TimerSkipOffer offer = TimerSkipOffer::For(left, config, c.ad);
        EXPECT_EQ(offer.price, c.price) << c.seconds;
        EXPECT_EQ(offer.freeShown, c.free) << c.seconds;
        EXPECT_EQ(offer.adIconShown, c.adIcon) << c.seconds;
        EXPECT_EQ(offer.payShown, c.pay) << c.seconds;
        EXPECT_EQ(offer.stopShown, c.stop) << c.seconds;
    }
}

}  // namespace
