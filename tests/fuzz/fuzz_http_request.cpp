// The backend's HTTP request handling: any bytes on a connection, parsed, routed and answered by
// a backend over the shipped design data, without a socket.
#include "server/GameServer.hpp"
#include "server/HttpService.hpp"
#include "server/Log.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

struct Backend {
    Backend() {
        server::log::SetLevel(spdlog::level::off);
        // The shipped design data: <root>/build/fuzz/tests/fuzz/<target> -> <root>/assets.
        const auto root = std::filesystem::canonical("/proc/self/exe").parent_path() / "../../../..";
        data = std::filesystem::temp_directory_path() / ("merge-fuzz-http-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        server::GameServer::Config config;
        config.dataDir = data;
        config.designDir = root / "assets";
        game = std::make_unique<server::GameServer>(std::move(config));
        service = std::make_unique<server::HttpService>(*game, server::HttpService::Settings{});
    }
    // A run leaves no backend storage behind in the temporary directory.
    ~Backend() {
        service.reset();
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    std::filesystem::path data;
    std::unique_ptr<server::GameServer> game;
    std::unique_ptr<server::HttpService> service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Backend backend;
    const std::string answer =
        backend.service->HandleRawRequests(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every answer that was written is a whole HTTP/1.1 status line.
    if (!answer.empty() && answer.rfind("HTTP/1.1 ", 0) != 0) __builtin_trap();
    return 0;
}
