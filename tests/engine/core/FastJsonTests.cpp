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
    std::vector<std::string> texts = {
        R"({"a":1,"b":-1,"c":1.5,"d":1e3,"e":0,"f":18446744073709551615,"g":9223372036854775807,"h":-9223372036854775808})",
        R"([true,false,null,"x\u00e9\ud83d\ude00\n\"",[],{},[[1,[2,{"k":[3]}]]]])",
        R"({"dup":1,"dup":"later wins","z":{"y":{"x":[0.1,2.5e-3,-0.0,-0e1,-0.5]}}})",
        R"("a bare string")", "42", "  \n{\"spaced\" : [ 1 , 2 ] }\t ",
        // UTF-8 of two, three and four bytes, the edges of each range, escapes of all kinds.
        "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", \"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\"]",
        R"(["\"\\\/\b\f\n\r\t\u0000\u00FF\uffff\udbff\udfff", 1E+2, -1.5e-3, 0.0, 0, -7, 5e-324])",
    };
    // Whitespace of every kind between the tokens, in runs of any length, and after the text.
    for (int run = 0; run <= 40; ++run) {
        const std::string spaces(static_cast<std::size_t>(run), ' ');
        texts.push_back("{" + spaces + "\"a\"" + spaces + ":" + spaces + "[1,\n" + spaces + "\t2\r\n" + spaces +
                        "]" + spaces + "}" + spaces);
    }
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

// The member lookup against a walk over every member in key order, the way it used to be found.
const nlohmann::json* FindByWalking(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    if (auto exact = object.find(name); exact != object.end()) return &*exact;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) same = fold(key[i]) == fold(name[i]);
        if (same) return &*it;
    }
    return nullptr;
}

TEST(FastJson, FindsAMemberExactlyOrElseTheFirstIgnoringCase) {
    const auto object = nlohmann::json::parse(
        R"({"Abc": 1, "aBC": 2, "abc": 3, "Id": 4, "id2": 5, "ID": 6, "": 7, "_x": 8, "9Lives": 9,
            "\u00c9t\u00e9": 10, "zeta": 11, "Zeta": 12, "q": 13})");
    const char* names[] = {"abc", "ABC", "aBc", "Abc", "id", "iD", "Id2", "", "_X", "_x", "9lives", "9LIVES",
                           "\u00c9T\u00c9", "\u00e9t\u00e9", "ZETA", "zeta", "Q", "q", "qq", "absent", "A", "z"};
    // A small object is walked, a larger one searched in its tree: both find what the walk finds.
    nlohmann::json small = nlohmann::json::object();
    for (const char* key : {"Abc", "aBC", "abc", "ID", "Id", "", "zeta", "Zeta"}) small[key] = object[key];
    for (const nlohmann::json* searched : {&object, static_cast<const nlohmann::json*>(&small)}) {
        for (const char* name : names) {
            EXPECT_EQ(engine::json::FindMemberIgnoringCase(*searched, name), FindByWalking(*searched, name)) << name;
        }
    }
    EXPECT_EQ(engine::json::FindMemberIgnoringCase(object, "ABC")->get<int>(), 1);  // "Abc" comes first
    EXPECT_EQ(engine::json::FindMemberIgnoringCase(object, "abc")->get<int>(), 3);  // the exact name wins
    EXPECT_EQ(engine::json::FindMemberIgnoringCase(object, "iD")->get<int>(), 6);
    EXPECT_EQ(engine::json::FindMemberIgnoringCase(object, "ZETA")->get<int>(), 12);
    EXPECT_EQ(engine::json::FindMemberIgnoringCase(object, "absent"), nullptr);
    // Only ASCII letters fold: an accented capital is another letter.
    EXPECT_EQ(engine::json::FindMemberIgnoringCase(object, "\u00e9t\u00e9"), nullptr);
    for (const auto& notObject : {nlohmann::json::array({1}), nlohmann::json("abc"), nlohmann::json()}) {
        EXPECT_EQ(engine::json::FindMemberIgnoringCase(notObject, "abc"), nullptr);
    }
}

}  // namespace
