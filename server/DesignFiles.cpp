#include "server/DesignFiles.hpp"

#include <fmt/format.h>

#include "engine/assets/SharedFiles.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/DesignRules.hpp"
#include "server/Log.hpp"
#include "server/Util.hpp"

#include <algorithm>

namespace server {

using nlohmann::json;

void DesignFail(const std::string& file, const std::string& what) {
    throw std::runtime_error(fmt::format("Backend: design file {}: {}", file, what));
}

std::optional<json> ReadOptionalDesignFile(const std::filesystem::path& designDir, const std::string& relative) {
    std::error_code ec;
    if (!std::filesystem::exists(designDir / relative, ec)) return std::nullopt;
    return ReadDesignFile(designDir, relative);
}

json ReadDesignFile(const std::filesystem::path& designDir, const std::string& relative) {
    // Embedded, the game reads the same files for its configuration: each is read and parsed
    // once per process.
    const auto text = engine::files::ReadSharedFile(designDir / relative);
    if (!text) DesignFail(relative, "cannot be read");
    std::string why;
    const auto shared = engine::files::SharedJson(*text, [&why](std::string_view bytes) -> std::shared_ptr<const json> {
        auto parsed = ParseJsonBounded(bytes, kMaxJsonDepth, &why);
        if (!parsed) return nullptr;
        return std::make_shared<const json>(std::move(*parsed));
    });
    if (!shared) DesignFail(relative, "is not a JSON object: " + why);
    if (!shared->is_object()) DesignFail(relative, "is not a JSON object");
    json doc = *shared;
    // The value rules every reader of the design files applies (DesignRules.hpp).
    const std::string name = std::filesystem::path(relative).filename().string();
    for (const DesignProblem& problem : ApplyDesignRules(name, doc)) {
        const std::string what = problem.text.substr(std::min(problem.text.size(), name.size() + 2));
        if (!problem.mended) DesignFail(relative, what);
        log::Error("Backend: design file {}: {}", relative, what);
    }
    return doc;
}

std::string IdText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return {};
}

}  // namespace server
