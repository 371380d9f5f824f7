#pragma once
// A JSON value that may be absent, held read-only and shared. A backend function answers with one,
// so that an answer built from a document the backend keeps (its title data) reaches the caller
// without a copy of the document; an answer built for the call is moved in, not copied. It reads
// like std::optional<nlohmann::json>.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>

namespace engine::json {

class SharedValue {
public:
    SharedValue() = default;
    SharedValue(std::nullopt_t) {}
    SharedValue(nlohmann::json value) : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}
    SharedValue(std::optional<nlohmann::json> value) {
        if (value) value_ = std::make_shared<const nlohmann::json>(std::move(*value));
    }
    // Shares `value` (null: no value); it must not change while it is shared.
    SharedValue(std::shared_ptr<const nlohmann::json> value) : value_(std::move(value)) {}

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const nlohmann::json& operator*() const { return *value_; }
    const nlohmann::json* operator->() const { return value_.get(); }
    // A copy of the value, or `fallback` when there is none.
    nlohmann::json value_or(nlohmann::json fallback) const { return value_ ? *value_ : std::move(fallback); }
    const std::shared_ptr<const nlohmann::json>& Shared() const { return value_; }

private:
    std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace engine::json
