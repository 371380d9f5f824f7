/*
 * Reads parsed JSON through reader objects that know their place in the document, so an error can
 * name the exact spot. A reader keeps a link to its parent and builds its path text only when
 * asked, which spares successful reads that cost. Failures inside a reader throw JsonReadError,
 * while ParseJson returns its error as a value.
 */
#include "data/json/JsonReader.hpp"

#include <cctype>

#include "engine/core/FastJson.hpp"
#include "server/Util.hpp"

namespace Data::Json {

namespace {

// The first step below the root adds ": ", so a path without it is still the bare document name.
// The name itself must not contain ": ".
bool IsRootPath(const std::string& path) { return path.find(": ") == std::string::npos; }

}  // namespace

std::string_view TypeNameWithoutModule(std::string_view typeText) {
    const std::size_t comma = typeText.find(',');
    // Without a comma the count is npos and the whole text is taken. "Game.Chest, Game" gives
    // "Game.Chest". The result is a view into typeText and must not outlive it.
    std::string_view name = typeText.substr(0, comma);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    return name;
}

const nlohmann::json* JsonReader::Find(std::string_view name) const {
    return engine::json::FindMemberIgnoringCase(*value_, name);
}

void JsonReader::Fail(const std::string& path, std::string_view what) {
    throw JsonReadError(path + ": " + std::string(what));
}

const std::string& JsonReader::Path() const {
    if (!built_) {
        // Climbs the parents recursively, and each caches its own text. The parent must still be
        // valid when a path is first asked for.
        path_ = isIndex_ ? parent_->IndexPath(index_) : parent_->MemberPath(name_);
        built_ = true;
    }
    return path_;
}

std::string JsonReader::MemberPath(std::string_view name) const {
    const std::string& path = Path();
    // For a document "Shop", member Items gives "Shop: Items", its fourth entry "Shop: Items[3]"
    // and a member Xp of that "Shop: Items[3].Xp".
    return path + (IsRootPath(path) ? ": " : ".") + std::string(name);
}

std::string JsonReader::IndexPath(std::size_t index) const {
    const std::string& path = Path();
    return path + (IsRootPath(path) ? ": " : "") + "[" + std::to_string(index) + "]";
}

void JsonReader::ExpectObject() const {
    if (!value_->is_object()) Fail("expected an object");
}

const nlohmann::json& JsonReader::ListValues() const {
    if (value_->is_array()) return *value_;
    if (value_->is_object()) {
        // Json.NET wraps a list in an object with "$values" when it records type or reference
        // data, so both shapes are accepted. This name is matched exactly, unlike those given to
        // Find.
        const auto values = value_->find("$values");
        if (values != value_->end()) {
            if (!values->is_array()) Fail(MemberPath("$values"), "expected an array");
            return *values;
        }
    }
    Fail("expected an array");
}

void ReadDateTime(JsonReader& reader, Core::DateTime& out) {
    const nlohmann::json& v = reader.Value();
    if (!v.is_string()) reader.Fail("expected an ISO 8601 date-time text");
    const auto parsed = Core::DateTime::Parse(v.get_ref<const std::string&>());
    if (!parsed) reader.Fail("\"" + v.get<std::string>() + "\" is not an ISO 8601 date-time");
    // Assigned only after both checks, so a failed read leaves out as it was.
    out = *parsed;
}

tl::expected<nlohmann::json, std::string> ParseJson(std::string_view text, std::string_view documentName) {
    // Bounded like every reader of outside bytes: no document deeper than the limit, no number
    // beyond double (which the library reports as an exception of its own kind).
    std::string why;
    auto doc = server::ParseJsonBounded(text, server::kMaxJsonDepth, &why);
    if (!doc) return tl::unexpected(std::string(documentName) + ": " + why);
    return std::move(*doc);
}

}  // namespace Data::Json
