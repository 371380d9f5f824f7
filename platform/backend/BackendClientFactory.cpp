/*
 * Chooses the backend transport from the options: a URL gives the HTTP client, and no URL gives a
 * game server inside this process, wrapped in a client with the same interface.
 */
#include "engine/core/Log.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"
#include "platform/backend/HttpBackendClient.hpp"
#include "server/GameServer.hpp"
#include "server/Util.hpp"

#include <chrono>

namespace platform::backend {

std::unique_ptr<IBackendClient> MakeBackendClient(engine::FrameLoop& loop, const BackendClientOptions& options) {
    if (!options.url.empty()) {
        HttpBackendClient::Settings settings;
        settings.url = options.url;
        settings.requestTimeoutSeconds = options.requestTimeoutSeconds;
        return HttpBackendClient::Create(loop, std::move(settings));
    }
    // Exceptions from building the embedded server end here as a logged error and a null result,
    // so callers must check the pointer.
    try {
        server::GameServer::Config config;
        config.dataDir = options.dataDir;
        config.designDir = options.designDir;
        config.region = server::RegionSetting::ForCountry(options.regionCountry);
        // An empty key leaves the server config's own default in place.
        if (!options.receiptKey.empty()) config.receiptKey = options.receiptKey;
        if (options.clockOffsetSeconds != 0.0) {
            // The cast cuts to whole milliseconds: 1.5 becomes 1500 ms, 0.0004 becomes 0. A
            // negative offset sets the clock back.
            const auto offset = std::chrono::milliseconds(static_cast<std::int64_t>(options.clockOffsetSeconds * 1000.0));
            // The offset is captured by value because the clock outlives this function.
            config.clock = [offset] { return server::SystemNow() + offset; };
            engine::log::Info("Embedded backend: its clock runs {} s ahead", options.clockOffsetSeconds);
        }
        auto server = std::make_shared<server::GameServer>(std::move(config));
        return std::make_unique<EmbeddedBackendClient>(loop, std::move(server),
                                                       EmbeddedBackendClient::Settings{options.latencySeconds});
    } catch (const std::exception& e) {
        engine::log::Error("Embedded backend: could not be opened: {}", e.what());
        return nullptr;
    }
}

}  // namespace platform::backend
