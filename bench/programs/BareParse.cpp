// The yardstick of the whole-process start benchmark: a program that reads the files it is given
// and parses each with nlohmann's parser, nothing else. It prints the CPU it has spent since
// launch (milliseconds) once the last file is parsed, as the game logs its own at the map.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    std::size_t values = 0;
    for (int i = 1; i < argc; ++i) {
        // Read whole in one step, as a program that only parses would.
        std::ifstream in(argv[i], std::ios::binary | std::ios::ate);
        std::string text(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            std::fprintf(stderr, "%s: not JSON\n", argv[i]);
            return 1;
        }
        values += parsed.size();
    }
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    std::printf("%.3f ms of CPU since launch (%zu top-level values)\n",
                static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) * 1e-6, values);
    return 0;
}
