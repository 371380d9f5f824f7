// merge-backend: the local game backend served over loopback HTTP.
//   merge-backend --port N --data-dir DIR [--design-dir DIR] [--skip-hard-tutorials]
//                 [--keep-alive SECONDS] [--region CODE] [--clock-offset-file FILE]

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "server/GameServer.hpp"
#include "server/HttpService.hpp"
#include "server/OffsetClock.hpp"
#include "server/Log.hpp"
#include "engine/core/ProgramHeap.hpp"

namespace {

std::filesystem::path DefaultDesignDir() {
#ifdef MERGE_DESIGN_DIR
    return MERGE_DESIGN_DIR;
#else
    // server/main.cpp sits one folder below the source tree's root, beside assets/.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
#endif
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local game backend over loopback HTTP"};
    int port = 0;
    std::string dataDir;
    std::string designDir = DefaultDesignDir().string();
    bool skipHardTutorials = false;
    int keepAlive = 5;
    std::string region = "none";
    std::string clockOffsetFile;
    app.add_option("--port", port, "TCP port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--data-dir", dataDir, "Folder of the database")->required();
    app.add_option("--design-dir", designDir, "The game's assets folder (Configs/, Server/)");
    app.add_flag("--skip-hard-tutorials", skipHardTutorials, "Mark the hard tutorials done for new players");
    app.add_option("--keep-alive", keepAlive, "Keep-alive time-out in seconds")->check(CLI::Range(1, 120));
    app.add_option("--region", region, "Country code the consent region lookup answers (none: no dialog)");
    app.add_option("--clock-offset-file", clockOffsetFile,
                   "File holding the seconds the clock runs off the system clock, read at each reading (tests)");
    CLI11_PARSE(app, argc, argv);

    // Termination signals are taken by one thread that stops the service; nothing else sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<server::GameServer> backend;
    try {
        server::GameServer::Config config;
        config.dataDir = dataDir;
        config.designDir = designDir;
        if (skipHardTutorials) config.skipHardTutorials = true;
        // The store front's receipt key is a setting of the machine, never an argument (a process
        // list shows arguments) or a file of the game.
        if (const char* key = std::getenv("MERGE_RECEIPT_KEY"); key != nullptr && *key != '\0') config.receiptKey = key;
        config.region = server::RegionSetting::ForCountry(region);
        if (!clockOffsetFile.empty()) config.clock = server::OffsetClock(clockOffsetFile);
        backend = std::make_unique<server::GameServer>(std::move(config));
    } catch (const std::exception& e) {
        server::log::Error("{}", e.what());
        return 1;
    }

    server::HttpService service(*backend, {port, static_cast<std::time_t>(keepAlive), 1024 * 1024});
    if (!service.Bind()) return 1;
    std::cout << "listening 127.0.0.1:" << service.Port() << std::endl;

    std::atomic<bool> stopping{false};
    std::atomic<bool> stopped{false};
    std::thread([&service, &stopping, &stopped, signals] {
        int received = 0;
        sigwait(&signals, &received);
        stopping = true;
        server::log::Info("Backend: stopping on signal {}", received);
        service.Stop();
        stopped = true;
    }).detach();
    service.Run();
    while (stopping && !stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server::log::Info("Backend: stopped");
    return 0;
}
