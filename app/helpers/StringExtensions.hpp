#pragma once

#include <string>

namespace Extensions {

class StringExtensions {
public:
    // True when the text is absent or empty.
    static bool IsNullOrEmpty(const std::string* value) { return value == nullptr || value->empty(); }
    static bool IsNullOrEmpty(const std::string& value) { return value.empty(); }
};

}  // namespace Extensions
