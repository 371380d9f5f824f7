#include "engine/core/FastJson.hpp"

#include <simdjson.h>

#include <cstdint>
#include <string>

namespace engine::json {
namespace {

using nlohmann::json;
using simdjson::dom::element;
using simdjson::dom::element_type;

bool Build(const element& from, json& into, int depth, int maxDepth) {
    switch (from.type()) {
    case element_type::OBJECT: {
        if (depth >= maxDepth) return false;
        into = json::object();
        auto& members = into.get_ref<json::object_t&>();
        const simdjson::dom::object object = from.get_object().value_unsafe();
        for (const auto field : object) {
            json& value = members[std::string(field.key)];  // a later duplicate replaces the earlier
            if (!Build(field.value, value, depth + 1, maxDepth)) return false;
        }
        return true;
    }
    case element_type::ARRAY: {
        if (depth >= maxDepth) return false;
        into = json::array();
        auto& items = into.get_ref<json::array_t&>();
        const simdjson::dom::array array = from.get_array().value_unsafe();
        items.reserve(array.size());
        for (const auto item : array) {
            items.emplace_back();
            if (!Build(item, items.back(), depth + 1, maxDepth)) return false;
        }
        return true;
    }
    case element_type::STRING: into = std::string(from.get_string().value_unsafe()); return true;
    case element_type::INT64: {
        // The reader gives every integer that fits in int64 as signed; nlohmann keeps those
        // without a minus sign as unsigned.
        const std::int64_t value = from.get_int64().value_unsafe();
        if (value >= 0) {
            into = static_cast<std::uint64_t>(value);
        } else {
            into = value;
        }
        return true;
    }
    case element_type::UINT64: into = from.get_uint64().value_unsafe(); return true;
    case element_type::DOUBLE: into = from.get_double().value_unsafe(); return true;
    case element_type::BOOL: into = from.get_bool().value_unsafe(); return true;
    case element_type::NULL_VALUE: into = nullptr; return true;
    }
    return false;
}

// The reader gives "-0" as the integer 0 with no sign left to see, where nlohmann keeps it
// signed; such a text (or one with "-0" inside a string) is left to nlohmann.
bool MayHoldMinusZero(std::string_view text) {
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        if (at + 2 >= text.size()) return true;
        const char next = text[at + 2];
        if (next != '.' && next != 'e' && next != 'E' && (next < '0' || next > '9')) return true;
    }
    return false;
}

// One reader per thread: it keeps its buffers (a padded copy of the text, the parsed tape) from
// one text to the next.
simdjson::dom::parser& Reader() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

}  // namespace

std::optional<nlohmann::json> ReadFast(std::string_view text, int maxDepth) {
    if (MayHoldMinusZero(text)) return std::nullopt;
    const auto parsed = Reader().parse(text.data(), text.size(), true);
    if (parsed.error() != simdjson::SUCCESS) return std::nullopt;
    nlohmann::json document;
    if (!Build(parsed.value_unsafe(), document, 0, maxDepth)) return std::nullopt;
    return document;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ReadStringMembers(std::string_view text) {
    const auto parsed = Reader().parse(text.data(), text.size(), true);
    if (parsed.error() != simdjson::SUCCESS) return std::nullopt;
    simdjson::dom::object object;
    if (parsed.value_unsafe().get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> members;
    members.reserve(object.size());
    for (const auto field : object) {
        std::string_view value;
        if (field.value.get_string().get(value) != simdjson::SUCCESS) return std::nullopt;
        members.emplace_back(std::string(field.key), std::string(value));
    }
    return members;
}

nlohmann::json ParseOrDiscarded(std::string_view text) {
    if (auto quick = ReadFast(text)) return std::move(*quick);
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace engine::json
