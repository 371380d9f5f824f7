#pragma once
// A quicker way to the same document: JSON text read in one pass straight into the library's
// document type, plain text sixteen bytes at a time. For every text it takes, the document equals
// the one nlohmann's own parser makes, in its values and their number kinds (an integer without a
// sign is unsigned, one with a sign is signed, any fraction or exponent makes a float; a later
// duplicate key wins). It takes no part in errors: a text it does not take (malformed, a number
// beyond 64 bits or a float beyond the double's range, a container nested deeper than `maxDepth`,
// with the outermost at depth 1, or than 1024, an integer "-0") gives none, and the caller parses
// it the usual way, which reports exactly why.

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {

std::optional<nlohmann::json> ReadFast(std::string_view text, int maxDepth = std::numeric_limits<int>::max());

// What `nlohmann::json::parse(text, nullptr, false)` gives (a discarded value for a malformed
// text), by the quicker reader where it can.
nlohmann::json ParseOrDiscarded(std::string_view text);

// The members of a text that is one JSON object whose every value is a string, in the text's
// order, read without building a document (a table of texts, for instance). None when the text is
// anything else or the quicker reader does not take it: the caller then reads it the usual way.
// Duplicate keys are all given, in order, as in the text.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadStringMembers(std::string_view text);

// The member of `object` named `name`: the one of that exact name, or else the first in key order
// whose name equals it ignoring the case of ASCII letters. Null when there is none or `object` is
// not an object. A small object is walked once; in a larger one only the members that begin with
// the name's first letter, in either case, are looked at.
const nlohmann::json* FindMemberIgnoringCase(const nlohmann::json& object, std::string_view name);

}  // namespace engine::json
