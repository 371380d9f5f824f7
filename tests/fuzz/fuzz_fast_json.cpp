// The quick JSON reader against the library's own parser: any bytes as the text. Whatever the
// quick reader takes, the library takes too and makes the same document of, printed alike.
#include "engine/core/FastJson.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto quick = engine::json::ReadFast(text, 64);
    if (!quick) return 0;
    const auto reference = nlohmann::json::parse(text, nullptr, false);
    if (reference.is_discarded()) __builtin_trap();
    if (*quick != reference || quick->dump() != reference.dump()) __builtin_trap();
    return 0;
}
