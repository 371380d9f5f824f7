#pragma once

#include <algorithm>
#include <vector>

namespace Extensions {

class ListExtensions {
public:
    // True when the list is absent or has no elements.
    template <typename T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        return list == nullptr || list->empty();
    }

    // Appends, in order, each element of `other` that `list` does not yet hold (so duplicates
    // inside `other` are added once). Returns `list`.
    template <typename T>
    static std::vector<T>& Union(std::vector<T>& list, const std::vector<T>& other) {
        for (const T& element : other) {
            if (std::find(list.begin(), list.end(), element) == list.end()) list.push_back(element);
        }
        return list;
    }
};

}  // namespace Extensions
