// The backend's reader of a field difference ("updateFieldPartially"): any bytes are applied to a
// small stored field or refused with a reason; an accepted result stays inside the bounds.
#include "server/FieldDiff.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const nlohmann::json field = nlohmann::json::parse(R"({
      "field":{"left":0,"right":4,"bottom":0,"top":4,"cells":[{"x":0,"y":0,"r":"a"},{"x":1,"y":0,"r":"b"}]},
      "items":{"buildings":[],"characters":[],"chests":[],"collectables":[{"d":"A1","r":"a"},{"d":"A1","r":"b"}],
               "obstacles":[],"elements":[],"specialWorkers":[],"boostersMirror":[],"mines":[],"houses":[]}})");
    const server::FieldBounds bounds{0, 4, 0, 4};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = server::ApplyFieldDiff(field, text, bounds, "fuzz");
    if (result) {
        for (const auto& cell : (*result)["field"]["cells"]) {
            if (!bounds.Contains(cell["x"].get<int>(), cell["y"].get<int>())) __builtin_trap();
        }
    } else if (result.error().empty()) {
        __builtin_trap();
    }
    return 0;
}
