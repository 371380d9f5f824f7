#include "engine/core/FastJson.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// What the library's own parser makes of a text, kind by kind: the quick reader must make the same.
void ExpectSameKinds(const json& quick, const json& reference, const std::string& where) {
    ASSERT_EQ(quick.type(), reference.type()) << where;
    if (reference.is_object()) {
        ASSERT_EQ(quick.size(), reference.size()) << where;
        for (auto it = reference.begin(); it != reference.end(); ++it) {
            ASSERT_TRUE(quick.contains(it.key())) << where << "." << it.key();
            ExpectSameKinds(quick.at(it.key()), *it, where + "." + it.key());
        }
    } else if (reference.is_array()) {
        ASSERT_EQ(quick.size(), reference.size()) << where;
        for (std::size_t i = 0; i < reference.size(); ++i)
            ExpectSameKinds(quick[i], reference[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(quick, reference) << where;
    }
}

TEST(FastJson, ReadsWhatTheLibraryReadsWithTheSameNumberKinds) {
    const std::vector<std::string> texts = {
        R"({"a":1,"b":-1,"c":1.5,"d":1e3,"e":0,"f":18446744073709551615,"g":9223372036854775807,"h":-9223372036854775808})",
        R"([true,false,null,"x\u00e9\ud83d\ude00\n\"",[],{},[[1,[2,{"k":[3]}]]]])",
        R"({"dup":1,"dup":"later wins","z":{"y":{"x":[0.1,2.5e-3,-0.0,-0e1,-0.5]}}})",
        R"("a bare string")", "42", "  \n{\"spaced\" : [ 1 , 2 ] }\t ",
        // UTF-8 of two, three and four bytes, the edges of each range, escapes of all kinds.
        "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", \"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\"]",
        R"(["\"\\\/\b\f\n\r\t\u0000\u00FF\uffff\udbff\udfff", 1E+2, -1.5e-3, 0.0, 0, -7, 5e-324])",
    };
    for (const auto& text : texts) {
        const auto quick = engine::json::ReadFast(text);
        ASSERT_TRUE(quick.has_value()) << text;
        const json reference = json::parse(text);
        ExpectSameKinds(*quick, reference, text);
        EXPECT_EQ(quick->dump(), reference.dump()) << text;
    }
}

TEST(FastJson, LeavesToTheLibraryWhatItCannotTake) {
    // Malformed texts, numbers past 64 bits (which the library reads as floats), and the integer
    // -0 (which the library keeps signed).
    for (const std::string text : {"", "{", "[1,]", "{\"a\":}", "nul", "{\"a\":1} trailing", "\"\\ud800\"",
                                   "\"tab\there\"", "\"\xff\"", "123456789012345678901234567890",
                                   "-0", "[1,-0]", "{\"a\":-0}",
                                   // ill-formed UTF-8: overlong, an encoded surrogate, past U+10FFFF,
                                   // cut short, a continuation byte alone
                                   "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
                                   "\"\xe2\x82\"", "\"\x80\"", "\"\xf0\x9f\x98",
                                   // escapes: a low surrogate alone, a high one without its low, unknown
                                   "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\x\"", "\"\\u12\"",
                                   // numbers out of the grammar, or past the double's range
                                   "01", "1.", ".5", "+1", "1e", "-", "[1e400]", "tru", "nulll"}) {
        EXPECT_FALSE(engine::json::ReadFast(text).has_value()) << text;
    }
}

TEST(FastJson, ReadsAnObjectOfStringsAsItsMembersInOrder) {
    using Members = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(engine::json::ReadStringMembers(R"({"b":"x\u00e9","a":"","b":"again"})"),
              (Members{{"b", "x\xc3\xa9"}, {"a", ""}, {"b", "again"}}));
    EXPECT_EQ(engine::json::ReadStringMembers("{}"), Members{});
    // Anything else is left to the usual reading.
    for (const std::string text : {"", "[\"a\"]", "\"a\"", R"({"a":1})", R"({"a":null})", R"({"a":{"b":"c"}})", "{\"a\":\"b\"",
                                   R"({"a":"\ud800"})"}) {
        EXPECT_FALSE(engine::json::ReadStringMembers(text).has_value()) << text;
    }
}

TEST(FastJson, StopsAtTheNestingLimit) {
    // The outermost container is at depth 1.
    EXPECT_TRUE(engine::json::ReadFast("[[[1]]]", 3).has_value());
    EXPECT_FALSE(engine::json::ReadFast("[[[1]]]", 2).has_value());
    EXPECT_FALSE(engine::json::ReadFast(R"({"a":{"b":{}}})", 2).has_value());
    EXPECT_TRUE(engine::json::ReadFast("7", 0).has_value());
    EXPECT_FALSE(engine::json::ReadFast(std::string(5000, '[') + std::string(5000, ']')).has_value());
}

}  // namespace
