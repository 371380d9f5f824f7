#pragma once
// The saved field's difference as the game sends it with "updateFieldPartially", and the
// transport failure a handler can answer with.
//
// A difference is {"fieldDiff":{"cells":{"rem":[C],"set":[C]}},"itemDiff":{kind:{"rem":[E],"set":[E]}}}
// with C = {"x","y","r"} and E = {"d","r",...kind members}. It is applied to a copy of the stored
// field the way the game applies it to its own copy: cells first ("rem" removes the first cell at
// the same x,y, "set" replaces the cell at x,y or appends one), then the ten kinds in order, each
// "rem" then "set" by runtime id. A "rem" naming nothing is logged and skipped. The result is
// accepted only when no runtime id is used twice across the kinds, the cells and the items name
// the same runtime ids, no cell is listed twice and every cell lies inside the field's bounds.

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/DesignData.hpp"
#include "server/Types.hpp"

namespace server {

// Thrown by a handler to answer the call with a transport failure rather than a function result;
// the call's changes are not committed.
class FunctionFailure : public std::runtime_error {
public:
    explicit FunctionFailure(Failure failure)
        : std::runtime_error(failure.errorMessage), failure_(std::move(failure)) {}
    const Failure& failure() const { return failure_; }

private:
    Failure failure_;
};

// Largest difference text accepted.
inline constexpr std::size_t kMaxFieldDiffBytes = 1024 * 1024;

// The runtime id of a cell or item entry as text ("r" written as a text or a whole number);
// empty when absent or of another type.
std::string RuntimeIdOf(const nlohmann::json& entry);

// Applies the difference text to a copy of `field` ({"field":{bounds,"cells"},"items":{ten
// lists}}) and checks the result against `bounds`. Returns the new field, its cells sorted by x
// then y, or the reason the difference is refused. `playerId` only names the player in the log.
tl::expected<nlohmann::json, std::string> ApplyFieldDiff(const nlohmann::json& field, std::string_view diffText,
                                                         const FieldBounds& bounds, std::string_view playerId);
// The same for a difference already read as a document (one the backend made itself).
tl::expected<nlohmann::json, std::string> ApplyFieldDiffDocument(const nlohmann::json& field, const nlohmann::json& diff,
                                                                 const FieldBounds& bounds, std::string_view playerId);

}  // namespace server
