/*
 * Interns property names into process-wide ids and looks up or merges property values by those
 * ids. Both name functions share one table and take its mutex, so ids can be requested from
 * several threads.
 */
#include "engine/view/Material.hpp"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

}  // namespace

int ShaderPropertyId(std::string_view name) {
    PropertyNames& table = Names();
    // Held across lookup and insertion, so two threads asking for a new name cannot give it two
    // ids.
    std::lock_guard lock(table.mutex);
    const std::string key(name);
    if (auto it = table.ids.find(key); it != table.ids.end()) return it->second;
    // The id is the name's index: the first name gets 0, the next 1. Removing or reordering names
    // would break ids already handed out.
    const int id = static_cast<int>(table.names.size());
    table.names.push_back(key);
    table.ids.emplace(key, id);
    return id;
}

std::string ShaderPropertyName(int id) {
    PropertyNames& table = Names();
    std::lock_guard lock(table.mutex);
    if (id < 0 || static_cast<std::size_t>(id) >= table.names.size()) return {};
    return table.names[static_cast<std::size_t>(id)];
}

std::optional<float> ShaderProperties::FindFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
}

std::optional<Color> ShaderProperties::FindColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
}

// Where both sides set an id, the value of `other` wins; ids it lacks keep their value here.
void ShaderProperties::Merge(const ShaderProperties& other) {
    for (const auto& [id, value] : other.floats_) floats_[id] = value;
    for (const auto& [id, value] : other.colors_) colors_[id] = value;
}

}  // namespace engine
