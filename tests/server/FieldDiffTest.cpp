/*
 * Exercises "updateFieldPartially", which takes a difference as JSON text and applies it to the
 * player's stored field. A difference lists removals and settings for cells and for each kind of
 * item, and the result has to be consistent: each item lies on a cell, each cell names an item,
 * and no runtime id is used in two kinds. The tests start from an empty difference, change parts
 * of it, send it and read the field back from the profile. One test covers what is applied and
 * logged, the other what is refused as a whole.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "ServerTestSupport.hpp"
#include "server/DesignData.hpp"

namespace servertest {
namespace {

// The fixture's start field: chest "7" at (1,2), element "5" on (-2,-1) and (-2,0); the field is
// [-2,2) x [-1,3).
class FieldDiffTest : public BackendFixture {
protected:
    FieldDiffTest() { LoginOk(); }

    // The complete shape with nothing to do in it: both lists for the cells and for every kind in
    // kFieldItemKinds. A case fills in only what it is about, so no other part can cause its
    // outcome.
    static json EmptyDiff() {
        json diff = {{"fieldDiff", {{"cells", {{"rem", json::array()}, {"set", json::array()}}}}},
                     {"itemDiff", json::object()}};
        for (const char* kind : server::kFieldItemKinds) {
            diff["itemDiff"][kind] = {{"rem", json::array()}, {"set", json::array()}};
        }
        return diff;
    }
    // Builds one cell; "r" is the runtime id that ties it to the item lying on it.
    static json C(int x, int y, const char* r) { return {{"x", x}, {"y", y}, {"r", r}}; }
    // The difference travels as text inside the arguments, which lets the tests send malformed
    // JSON too.
    server::Result<server::FunctionAnswer> Send(const std::string& text) {
        return Call("updateFieldPartially", {{"fieldDiff", text}});
    }
    json Field() { return Profile()["field"]; }
};

TEST_F(FieldDiffTest, AppliesRemThenSetForEveryKind) {
    // Starts before the call is sent, so that the warnings about unmatched removals are captured.
    BackendLogCapture log;
    json diff = EmptyDiff();
    auto& cells = diff["fieldDiff"]["cells"];
    // Clears all three cells of the start field. The fourth entry matches no cell and must not
    // stop the others.
    cells["rem"] = {C(-2, -1, "5"), C(-2, 0, "5"), C(1, 2, "7"), C(1, 1, "gone")};
    // Sets eleven cells. Building b1 covers two of them, so one runtime id may appear on several
    // cells, and (1,2) is taken again by the chest that was just removed from it.
    cells["set"] = {C(1, 2, "7"),  C(-2, -1, "b1"), C(-2, 0, "b1"), C(-1, -1, "c1"), C(0, -1, "k1"),
                    C(1, -1, "o1"), C(-1, 0, "e1"),  C(0, 0, "w1"),  C(1, 0, "m1"),   C(-2, 1, "n1"),
                    C(-1, 1, "h1")};
    auto& items = diff["itemDiff"];
    items["elements"]["rem"] = {{{"d", "50001"}, {"r", "5"}}};
    // No obstacle has this id: the item counterpart of the cell named "gone".
    items["obstacles"]["rem"] = {{{"d", "80001"}, {"r", "404"}}};
    // Removed and set again in one difference: the set wins.
    items["chests"]["rem"] = {{{"d", "60001"}, {"r", "7"}}};
    items["chests"]["set"] = {{{"d", "60001"}, {"r", "7"}, {"il", 3}, {"gs", 42}}};
    items["buildings"]["set"] = {{{"d", "20104"}, {"r", "b1"}, {"lgt", "2024-03-01T09:00:00.000Z"}, {"cmt", true}}};
    items["characters"]["set"] = {{{"d", "11001"}, {"r", "c1"}, {"extra", 1}}};
    items["collectables"]["set"] = {{{"d", "60001"}, {"r", "k1"}}};
    items["obstacles"]["set"] = {{{"d", "80001"}, {"r", "o1"}, {"il", 1}, {"gs", 2}, {"s", 1}}};
    items["elements"]["set"] = {{{"d", "50002"}, {"r", "e1"}}};
    items["specialWorkers"]["set"] = {{{"d", "40001"}, {"r", "w1"}}};
    items["boostersMirror"]["set"] = {{{"d", "30001"}, {"r", "m1"}}};
    items["mines"]["set"] = {{{"d", "81001"}, {"r", "n1"}, {"il", 0}, {"gs", 5}, {"s", 2}}};
    items["houses"]["set"] = {{{"d", "90001"}, {"r", "h1"}, {"il", 1}, {"gs", 2}, {"rsi", 1}, {"gsi", 0},
                               {"ngt", "2024-03-01T12:00:00.000Z"}, {"pg", true}}};

    auto result = Send(diff.dump());
    ASSERT_TRUE(result.ok()) << result.failure().errorMessage;
    // Success is an empty object; value_or turns a missing result into null, which would fail the
    // comparison instead of throwing.
    EXPECT_EQ(result.value().functionResult.value_or(nullptr), json::object());
    // Removals that name nothing are logged; the rest is applied.
    EXPECT_EQ(log.Count(spdlog::level::warn, "no cell at x=1 y=1"), 1);
    EXPECT_EQ(log.Count(spdlog::level::warn, "no item r=404"), 1);

    const json field = Field();
    // The cells come back ordered by x and then by y, whatever order they were sent in, and the
    // bounds stay those of the start field.
    EXPECT_EQ(field["field"], json::parse(R"({"left":-2,"right":2,"bottom":-1,"top":3,"cells":[
        {"x":-2,"y":-1,"r":"b1"},{"x":-2,"y":0,"r":"b1"},{"x":-2,"y":1,"r":"n1"},
        {"x":-1,"y":-1,"r":"c1"},{"x":-1,"y":0,"r":"e1"},{"x":-1,"y":1,"r":"h1"},
        {"x":0,"y":-1,"r":"k1"},{"x":0,"y":0,"r":"w1"},
        {"x":1,"y":-1,"r":"o1"},{"x":1,"y":0,"r":"m1"},{"x":1,"y":2,"r":"7"}]})"));
    json expectedItems = json::object();
    // Each kind now holds exactly what was set: element 5 is gone, and the chest has the values of
    // its set entry.
    for (const char* kind : server::kFieldItemKinds) expectedItems[kind] = items[kind]["set"];
    expectedItems["characters"][0].erase("extra");  // only the kind's own members are kept
    EXPECT_EQ(field["items"], expectedItems);

    // The next difference builds on the stored field: the character moves.
    json move = EmptyDiff();
    move["fieldDiff"]["cells"]["rem"] = {C(-1, -1, "c1")};
    move["fieldDiff"]["cells"]["set"] = {C(1, 1, "c1")};
    ASSERT_TRUE(Send(move.dump()).ok());
    const json cellsAfter = Field()["field"]["cells"];
    // One cell removed and one added leave the count at eleven.
    EXPECT_EQ(cellsAfter.size(), 11u);
    EXPECT_TRUE(std::find(cellsAfter.begin(), cellsAfter.end(), C(1, 1, "c1")) != cellsAfter.end());
    EXPECT_TRUE(std::find(cellsAfter.begin(), cellsAfter.end(), C(-1, -1, "c1")) == cellsAfter.end());
}

TEST_F(FieldDiffTest, InvalidDifferenceIsATransportFailureAndCommitsNothing) {
    const json before = Field();
    // Applies one change to a fresh empty difference and returns it as text, so no case sees the
    // change of another.
    auto with = [](auto change) {
        json diff = EmptyDiff();
        change(diff);
        return diff.dump();
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"runtime id in two kinds",
         with([](json& d) { d["itemDiff"]["elements"]["set"] = {{{"d", "50001"}, {"r", "7"}}}; })},
        {"item without a cell",
         with([](json& d) { d["itemDiff"]["characters"]["set"] = {{{"d", "11001"}, {"r", "c9"}}}; })},
        {"cell without an item", with([](json& d) { d["fieldDiff"]["cells"]["set"] = {C(0, 0, "ghost")}; })},
        {"item removed, its cells left",
         with([](json& d) { d["itemDiff"]["elements"]["rem"] = {{{"d", "50001"}, {"r", "5"}}}; })},
        {"cell right of the field", with([](json& d) {
             // The chest leaves its old cell, so it is simply moved. The right bound 2 is
             // exclusive, which makes x = 2 the first column outside.
             d["fieldDiff"]["cells"]["rem"] = {C(1, 2, "7")};
             d["fieldDiff"]["cells"]["set"] = {C(2, 2, "7")};
         })},
        {"cell below the field", with([](json& d) {
             d["fieldDiff"]["cells"]["rem"] = {C(1, 2, "7")};
             // The bottom bound -1 is inclusive, so y = -2 is the first row outside.
             d["fieldDiff"]["cells"]["set"] = {C(1, -2, "7")};
         })},
        {"not JSON", "{\"fieldDiff\":"},
        {"not an object", "[1,2]"},
        {"empty text", ""},
        {"unknown kind", with([](json& d) { d["itemDiff"]["dragons"] = {{"rem", json::array()}, {"set", json::array()}}; })},
        {"rem not a list", with([](json& d) { d["fieldDiff"]["cells"]["rem"] = json::object(); })},
        {"cell x not a number",
         with([](json& d) { d["fieldDiff"]["cells"]["set"] = {{{"x", "1"}, {"y", 2}, {"r", "7"}}}; })},
        {"cell without runtime id", with([](json& d) { d["fieldDiff"]["cells"]["set"] = {{{"x", 1}, {"y", 2}}}; })},
        {"item member of the wrong type",
         with([](json& d) { d["itemDiff"]["chests"]["set"] = {{{"d", "60001"}, {"r", "7"}, {"il", "3"}}}; })},
        {"malformed date", with([](json& d) {
             // Takes id 7 out of the chests, as otherwise the building would be refused for using
             // an id of another kind and the date would not be what is tested. The chest's cell
             // stays and serves the building.
             d["itemDiff"]["chests"]["rem"] = {{{"r", "7"}}};
             d["itemDiff"]["buildings"]["set"] = {{{"d", "20104"}, {"r", "7"}, {"lgt", "yesterday"}}};
         })},
        {"item without design id", with([](json& d) { d["itemDiff"]["chests"]["set"] = {{{"r", "7"}}}; })},
    };
    for (const auto& c : cases) {
        auto result = Send(c.text);
        // Fatal on purpose: failure() below is meaningful only for a result that is not ok.
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.failure().httpCode, 400) << c.what;
        EXPECT_EQ(result.failure().errorName, "InvalidFieldDiff") << c.what;
    }
    // The argument left out, and a sound difference passed as an object instead of text: both are
    // refused.
    for (const json& args : {json::object(), json({{"fieldDiff", EmptyDiff()}})}) {
        auto result = Call("updateFieldPartially", args);
        ASSERT_FALSE(result.ok()) << args.dump();
        EXPECT_EQ(result.failure().errorName, "InvalidFieldDiff");
    }
    // One comparison after the loop is enough, because a change stored by any of the cases would
    // still be visible here.
    EXPECT_EQ(Field(), before);

    // A sound difference is still taken afterwards.
    json move = EmptyDiff();
    move["fieldDiff"]["cells"]["rem"] = {C(1, 2, "7")};
    move["fieldDiff"]["cells"]["set"] = {C(1, 1, "7")};
    ASSERT_TRUE(Send(move.dump()).ok());
    // Ordered by x first, (1,1) comes after the two cells of element 5 at x = -2, so it is the
    // last one.
    EXPECT_EQ(Field()["field"]["cells"].back(), C(1, 1, "7"));
}

}  // namespace
}  // namespace servertest
