/*
 * Gives a call its own view of one player's documents, along with the name-to-handler table and an
 * integer argument reader. A read looks first at values set in this call, then at those already
 * loaded here, then at the storage's kept copy, and last at the stored text. Set only stages a
 * value; Write hands the staged ones to storage and relies on the caller having opened the
 * transaction.
 */
#include "server/Functions.hpp"

#include <limits>
#include <memory>

#include "server/Log.hpp"
#include "server/Storage.hpp"

namespace server {

PlayerDocuments::PlayerDocuments(Storage& storage, std::string playerId)
    : storage_(storage), playerId_(std::move(playerId)) {}

std::shared_ptr<const nlohmann::json> PlayerDocuments::Load(const std::string& name) {
    if (auto loaded = loaded_.find(name); loaded != loaded_.end()) return loaded->second;
    if (Storage::KeptDocument* kept = storage_.FindKept(playerId_, name)) return loaded_.emplace(name, kept->value).first->second;
    // A missing or unreadable document is remembered as null in loaded_, so a second read in the
    // same call neither queries nor parses again.
    nlohmann::json value;  // null: no such document
    if (auto text = storage_.LoadDocument(playerId_, name)) {
        auto parsed = ParseJsonBounded(*text);
        if (parsed) {
            value = std::move(*parsed);
        } else {
            log::Error("Backend: stored document \"{}\" of player {} is unreadable; using its default", name,
                       playerId_);
        }
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(value));
    storage_.Keep(playerId_, name, shared);
    return loaded_.emplace(name, std::move(shared)).first->second;
}

const nlohmann::json& PlayerDocuments::Get(const std::string& name) {
    if (auto changed = changed_.find(name); changed != changed_.end()) return changed->second;
    return *Load(name);
}

nlohmann::json PlayerDocuments::Served(const std::string& name, const ServableCheck& check) {
    bool sound = false;
    if (auto changed = changed_.find(name); changed != changed_.end()) return check(changed->second, sound);
    const auto stored = Load(name);
    Storage::KeptDocument* kept = storage_.FindKept(playerId_, name);
    // Comparing pointers ties the remembered form to the very value this call loaded. If the
    // storage now keeps another value, the form is built anew and not remembered.
    if (kept && kept->value == stored && kept->served) return *kept->served;
    nlohmann::json served = check(*stored, sound);
    if (sound && kept && kept->value == stored) kept->served = std::make_shared<const nlohmann::json>(served);
    return served;
}

void PlayerDocuments::Set(const std::string& name, nlohmann::json value) { changed_[name] = std::move(value); }

bool PlayerDocuments::HasChanges() const {
    // Setting a loaded document back to its stored value is no change, while a name that was set
    // without ever being loaded counts as one, since there is nothing to compare it with.
    for (const auto& [name, value] : changed_) {
        auto loaded = loaded_.find(name);
        if (loaded == loaded_.end() || *loaded->second != value) return true;
    }
    return false;
}

void PlayerDocuments::Write() {
    for (auto& [name, value] : changed_) {
        if (auto loaded = loaded_.find(name); loaded != loaded_.end() && *loaded->second == value) continue;
        storage_.SaveDocument(playerId_, name, value.dump());
        auto written = std::make_shared<const nlohmann::json>(std::move(value));
        storage_.Keep(playerId_, name, written);
        loaded_[name] = std::move(written);
    }
    changed_.clear();
}

void FunctionRegistry::Add(std::string name, FunctionHandler handler) { handlers_[std::move(name)] = std::move(handler); }

const FunctionHandler* FunctionRegistry::Find(std::string_view name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> IntArgument(const nlohmann::json& args, std::string_view name) {
    auto it = args.find(std::string(name));
    if (it == args.end()) return std::nullopt;
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // values. 9223372036854775808, one above the int64 maximum, gives none here instead of
    // wrapping to a negative number; 5.0 is a float and gives none as well.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

}  // namespace server
