#pragma once
// A quicker way to the same document: JSON text read by a vectorised reader (simdjson) and built
// into the library's document type. For every text it takes, the document equals the one
// nlohmann's own parser makes, in its values and their number kinds (an integer without a sign
// is unsigned, one with a sign is signed, any fraction or exponent makes a float; a later
// duplicate key wins). It takes no part in errors: a text it does not take (malformed, a number
// beyond 64 bits, a container nested deeper than `maxDepth`, with the outermost at depth 1, an
// integer "-0") gives none, and the caller parses it the usual way, which reports exactly why.

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string_view>

namespace engine::json {

std::optional<nlohmann::json> ReadFast(std::string_view text, int maxDepth = std::numeric_limits<int>::max());

// What `nlohmann::json::parse(text, nullptr, false)` gives (a discarded value for a malformed
// text), by the quicker reader where it can.
nlohmann::json ParseOrDiscarded(std::string_view text);

}  // namespace engine::json
