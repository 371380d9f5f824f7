// The game's loopback HTTP client reading an answer: any bytes as the head of an answer, and as a
// chunked body, framed without a socket.
#include "platform/backend/LoopbackHttp.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    namespace http = platform::backend::http;
    const auto headEnd = bytes.find("\r\n\r\n");
    if (const auto head = http::ParseResponseHead(bytes.substr(0, headEnd))) {
        if (head->status < 100 || head->status > 999) __builtin_trap();
        if (head->chunked && head->contentLength) __builtin_trap();
    }
    std::string body;
    bool tooLarge = false;
    const auto used = http::DecodeChunked(headEnd == std::string_view::npos ? bytes : bytes.substr(headEnd + 4), 4096,
                                          body, tooLarge);
    if (used && *used > size) __builtin_trap();
    if (body.size() > 4096) __builtin_trap();
    return 0;
}
