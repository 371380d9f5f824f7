// The extra worker's price texts from the title data's placeholders, and the panel the window
// chooses from the worker state.

#include "items/workers/ExtraWorkerOffer.hpp"
#include "items/workers/WorkerService.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Game::Workers;

// Each row pairs a text with its amount in cents, or with no value when the text must be refused.
// A comma is skipped, and a lone fraction digit counts as tenths, so "$1,234.5" gives 123450. A
// third fraction digit, a second point, a minus sign, an exponent or a missing number refuses the
// whole text.
TEST(ExtraWorkerOffer, PlaceholdersAreReadIntoWholeCentsOrRefused) {
    const struct {
        const char* text;
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"$1.99", 199}, {"$0.29", 29}, {"$0.05", 5}, {"$1,234.5", 123450}, {"$3", 300}, {" $2.00 ", 200},
        {"", std::nullopt}, {"$", std::nullopt}, {"$1.999", std::nullopt}, {"1.2.3", std::nullopt},
        {"$-1", std::nullopt}, {"free", std::nullopt}, {"$1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto price = ParsePriceText(c.text);
        // Both sides must agree on having a value before either is read. The assertion leaves the
        // test on a mismatch, so the dereference of c.cents below is reached only when it holds a
        // number.
        ASSERT_EQ(price.has_value(), c.cents.has_value());
        if (price) {
            EXPECT_EQ(price->Cents, *c.cents);
        }
    }
}

TEST(ExtraWorkerOffer, TheDiscountShowsItsCentsInTwoDigitsAndALongCurrencyOnItsOwnLine) {
    // The optional is dereferenced unchecked, which relies on the table above accepting these same
    // texts.
    PriceData price = *ParsePriceText("$1.99");
    EXPECT_EQ(DiscountPriceText(price), "1<sup><u><size=120%>99 $</size></u></sup>");
    // Five cents must show as 05, since a bare 5 would read as fifty.
    price = *ParsePriceText("$0.05");
    EXPECT_EQ(DiscountPriceText(price), "0<sup><u><size=120%>05 $</size></u></sup>");
    // Only the currency changes and the amount stays at 5 cents, so the moved and shrunken label
    // comes from the longer currency text alone.
    price.Currency = "EUR";
    EXPECT_EQ(DiscountPriceText(price), "0<sup><u><size=120%>05</size></u></sup><size=50%>\nEUR</size>");
    EXPECT_EQ(FullPriceText(*ParsePriceText("$1.99")), "1,99 $");
}

// A worker service driven by three flags that a test sets directly. Hiring is possible only when
// no hire is active and the worker has no work left, while hired is independent and records that a
// hire took place at some time.
class Workers final : public IWorkerService {
public:
    bool hired = false, active = false, freeOfWork = true;
    bool HasHiredExtraWorker() const override { return hired; }
    std::optional<Core::DateTime> ExtraWorkerExpirationDate() const override { return std::nullopt; }
    bool PassedExtraWorkerRequirements() const override { return true; }
    void Build(const std::string&, const std::string&) override {}
    void Degrade(const std::string&, int, const std::string&) override {}
    void Destroy(const std::string&, const std::string&) override {}
    void Restore(const std::string&, const std::string&) override {}
    void Finish(const std::string&, std::function<void()>) override {}
    void Stop(const std::string&) override {}
    bool CanHireExtraWorker() const override { return !active && freeOfWork; }
    bool HasExtraWorker() const override { return active; }
    bool IsExtraWorkerFreeOfWork() const override { return freeOfWork; }
    void HireExtraWorker() override {}
    void ApplyExtraWorkerExpiration(Core::DateTime) override {}
    bool SkipPaid(const std::string&, int, std::function<void(bool)>) override { return false; }
    bool SkipPending(const std::string&) const override { return false; }
};

TEST(ExtraWorkerOffer, TheWindowOffersARehireOnlyOnceTheHireHasEndedAndItsWorkIsDone) {
    const struct {
        bool hired, active, freeOfWork;
        ExtraWorkerPanel panel;
    } cases[] = {
        {false, false, true, ExtraWorkerPanel::FirstHire},
        {true, true, true, ExtraWorkerPanel::HasHired},
        {true, false, false, ExtraWorkerPanel::HasHired},  // ended, its work still running
        {true, false, true, ExtraWorkerPanel::Rehire},
    };
    for (const auto& c : cases) {
        // A new fake for each row keeps flags from carrying over.
        Workers workers;
        workers.hired = c.hired;
        workers.active = c.active;
        workers.freeOfWork = c.freeOfWork;
        EXPECT_EQ(ChooseExtraWorkerPanel(workers), c.panel);
    }
}

}  // namespace
