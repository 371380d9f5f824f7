#pragma once
// An index from a record's id to its position in the record list, built in list order (a later
// record with the same id replaces an earlier one). Positions rather than pointers, so a copied
// configuration keeps a valid index.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ConfigsData {

class IdIndex {
public:
    template <typename List, typename IdOf>
    void Build(const List& list, IdOf idOf) {
        positions_.clear();
        positions_.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) positions_.insert_or_assign(std::string(idOf(list[i])), i);
        built_ = true;
    }
    bool Built() const { return built_; }
    void Clear() {
        positions_.clear();
        built_ = false;
    }
    std::optional<std::size_t> Find(std::string_view id) const {
        const auto it = positions_.find(std::string(id));
        if (it == positions_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::unordered_map<std::string, std::size_t> positions_;
    bool built_ = false;
};

// The record with `id` in `list`, building `index` first when it was never built; null when none.
template <typename List, typename IdOf>
const typename List::value_type* LookUp(const List& list, IdIndex& index, std::string_view id, IdOf idOf) {
    if (!index.Built()) index.Build(list, idOf);
    const auto position = index.Find(id);
    if (!position || *position >= list.size()) return nullptr;
    return &list[*position];
}

}  // namespace ConfigsData
