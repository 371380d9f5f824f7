// The shop's pack views: what each kind of pack shows and whether its buy button can be pressed
// (sold out, an ad or the wheel not yet available, and coming soon stay pressed-off even when
// the shop turns every view interactable again after a purchase).

#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewTree.hpp"
#include "shop/window/ShopWindow.hpp"

namespace {

using namespace ConfigsData::Store::Packs;
using Shop::ShopTab;

Core::DateTime Date(const char* text) { return Core::DateTime::Parse(text).value(); }

// One pack and what its view should show. An empty `price` or `left` means that the text is not
// compared, not that it must be blank.
struct Case {
    const char* name;
    std::shared_ptr<ConfigsData::Store::StorePack> pack;
    ShopTab tab;
    std::string price;
    std::string left;
    bool pressable;
};

// Returns the concrete kind rather than the base pack, so that the helpers below can still set
// fields such as LeftCount or NextAvailable before the pointer is stored as a StorePack.
template <typename Kind>
std::shared_ptr<Kind> Make(float price, Models::CurrencyType currency = Models::CurrencyType::Soft) {
    auto pack = std::make_shared<Kind>();
    pack->Id = "p";
    pack->Price.Amount = price;
    pack->Price.CurrencyType = currency;
    return pack;
}

TEST(ShopPackViewsTest, EachKindShowsItsPriceAndOnlyAvailablePacksCanBeBought) {
    // A fixed moment that the dates in the table are measured against, so the result does not
    // depend on when the test runs.
    const Core::DateTime now = Date("2024-05-01T12:00:00Z");
    // The count and the price decide the label together: a count of 0 gives "sold out" even at a
    // price of 40, while a price of 0 with one left gives "claim".
    auto market = [](int left, float price) {
        auto pack = Make<MarketPurchasePack>(price);
        pack->LeftCount = left;
        return pack;
    };
    // The boundary belongs to the ready side: an ad whose NextAvailable equals `now` can be
    // watched, and one ten minutes later cannot.
    auto ad = [&](const char* next) {
        auto pack = Make<AdPurchasePack>(0, Models::CurrencyType::Ads);
        pack->NextAvailable = Date(next);
        return pack;
    };
    // The wheel waits for its reset date in the same way: one hour before `now` it can be spun, 23
    // hours after it cannot.
    auto wheel = [&](const char* next) {
        auto pack = Make<EnergyBonusShopPackData>(0);
        pack->NextResetDate = Date(next);
        return pack;
    };
    const Case cases[] = {
        {"energy pack", Make<ConfigsData::Store::StorePack>(12.0f, Models::CurrencyType::Hard), ShopTab::Energy,
         "12 gems", "", true},
        {"market pack", market(2, 40), ShopTab::MarketSpecial, "40 coins", "2 left", true},
        {"free market pack", market(1, 0), ShopTab::MarketSpecial, "claim", "1 left", true},
        {"sold out", market(0, 40), ShopTab::MarketBuildings, "sold out", "0 left", false},
        {"ad ready", ad("2024-05-01T12:00:00Z"), ShopTab::Energy, "watch", "", true},
        {"ad waiting", ad("2024-05-01T12:10:00Z"), ShopTab::Energy, "", "", false},
        {"wheel ready", wheel("2024-05-01T11:00:00Z"), ShopTab::Energy, "spin", "", true},
        {"wheel waiting", wheel("2024-05-02T11:00:00Z"), ShopTab::Energy, "", "", false},
        {"coming soon", std::make_shared<ComingSoonPack>(), ShopTab::SoftCurrency, "soon", "", false},
        {"real money", Make<InAppPurchasePack>(0.99f, Models::CurrencyType::Real), ShopTab::HardCurrency, "$0.99", "",
         true},
    };
    engine::ViewTree views{"Shop"};
    engine::ViewObject& root = views.CreateRoot("Packs");
    // One view is refilled for all the cases, so Fill also has to undo what the previous pack left
    // behind. "ad ready" comes right after "sold out" and must be pressable again.
    Shop::ShopPackView& view = Shop::PackViews::Create(root);
    int clicks = 0;
    // Subscribed once, outside the loop; a subscription per case would count each click several
    // times.
    view.PurchaseClicked.Subscribe([&](Shop::ShopPackView&) { ++clicks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop::PackViews::Fill(view, *c.pack, c.tab, nullptr, nullptr, now);
        if (!c.price.empty()) {
            EXPECT_EQ(view.priceText->GetText(), c.price);
        }
        if (!c.left.empty()) {
            EXPECT_EQ(view.leftText->GetText(), c.left);
        }
        // This call comes after Fill on purpose: a pack that is unavailable has to keep its own
        // block, or this would make its button pressable.
        view.SetInteractable(true);  // as after a finished purchase
        // The counter runs on across the cases, so each one compares the difference made by its
        // own click, 1 or 0.
        const int before = clicks;
        view.buyButton->Click();
        EXPECT_EQ(clicks - before, c.pressable ? 1 : 0);
    }
}

}  // namespace

namespace {

// Each store picks the template of a pack by its kind; a kind the store does not sell gets none.
TEST(ShopPackViewsTest, EachStorePicksItsTemplateByThePacksKind) {
    using namespace ConfigsData::Store::Packs;
    using Shop::ShopTab;
    // A pack, the tab it is sold in and the template key expected for that pair.
    struct KeyCase {
        const char* name;
        std::shared_ptr<ConfigsData::Store::StorePack> pack;
        ShopTab tab;
        std::string key;
    };
    // The packs keep their default fields, so kind and tab are what varies between rows. The tab
    // matters as much as the kind: a regular pack gets "DefaultPack" among energy but no template
    // among gems, and a real money pack has one among gems but none in the market. An ad pack gets
    // the same key in both of its tabs.
    const KeyCase cases[] = {
        {"regular energy", std::make_shared<ConfigsData::Store::StorePack>(), ShopTab::Energy, "DefaultPack"},
        {"rewardless coins", std::make_shared<RewardlessPurchasePack>(), ShopTab::SoftCurrency, "DefaultPack"},
        {"energy bonus", std::make_shared<EnergyBonusShopPackData>(), ShopTab::Energy, "EnergyBonus"},
        {"ad in energy", std::make_shared<AdPurchasePack>(), ShopTab::Energy, "AdPack"},
        {"ad in the market", std::make_shared<AdPurchasePack>(), ShopTab::MarketSpecial, "AdPack"},
        {"coming soon", std::make_shared<ComingSoonPack>(), ShopTab::SoftCurrency, "ComingSoonPack"},
        {"real money", std::make_shared<InAppPurchasePack>(), ShopTab::HardCurrency, "HardCurrencyPack"},
        {"offer", std::make_shared<OfferPack>(), ShopTab::HardCurrency, "OfferPack"},
        {"market special", std::make_shared<MarketPurchasePack>(), ShopTab::MarketSpecial, "MarketPack"},
        {"market building", std::make_shared<MarketPurchasePack>(), ShopTab::MarketBuildings, "MarketPack"},
        {"regular pack among gems", std::make_shared<ConfigsData::Store::StorePack>(), ShopTab::HardCurrency, ""},
        {"real money in the market", std::make_shared<InAppPurchasePack>(), ShopTab::MarketBuildings, ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ViewKey is handed the pack through its StorePack base, so the kind has to be found from
        // the object itself and not from the pointer's declared type.
        EXPECT_EQ(Shop::PackViews::ViewKey(*c.pack, c.tab), c.key);
    }
}

}  // namespace
