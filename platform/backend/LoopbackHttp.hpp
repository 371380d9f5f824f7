#pragma once
// A small HTTP/1.1 client for the one server this game talks to over a socket: a merge-backend on
// 127.0.0.1. One connection, kept alive between requests and opened again when the server has
// closed it; a request that meets a kept connection just as the server closes it goes once more,
// on a new one (the server serves nothing on a connection it is closing). One request at a time,
// either waited for or driven by the caller's own poll. Answers are framed by Content-Length, by
// chunks, or by the end of the connection, and refused past a size limit.
//
// It is ours rather than a general HTTP library's because the game then loads no TLS, compression
// or HTTP library at start: a headless or embedded run needs none of them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::backend::http {

enum class Error {
    Success,
    Connection,         // could not connect, or the connection broke
    ConnectionTimeout,  // no connection within the connect timeout
    Write,              // the request could not be written
    ReadTimeout,        // no answer byte within the read timeout
    Read,               // the connection ended inside an answer
    Malformed,          // the bytes are not an HTTP answer
    TooLarge,           // the answer's body is over the limit
};

std::string_view ToString(Error error);

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method = "GET";
    std::string path = "/";
    Headers headers;  // names or values holding CR or LF are dropped, never sent
    std::optional<std::string> body;
};

struct Response {
    int status = 0;
    std::string body;
};

// The status line and headers of an answer, without the blank line that ends them.
struct ResponseHead {
    int status = 0;
    std::optional<std::size_t> contentLength;
    bool chunked = false;
    bool close = false;  // "Connection: close", or an HTTP/1.0 answer without keep-alive
};
std::optional<ResponseHead> ParseResponseHead(std::string_view head);

// Decodes a whole chunked body (chunk sizes, data, the last zero chunk and its trailers) from
// `bytes`. Returns the bytes used, 0 when more are needed, or none when the framing is broken or
// the body passes `limit` (then `tooLarge` says which).
std::optional<std::size_t> DecodeChunked(std::string_view bytes, std::size_t limit, std::string& body,
                                         bool& tooLarge);

class Connection {
public:
    struct Timeouts {
        double connectSeconds = 5.0;
        double readSeconds = 10.0;  // per wait for bytes, as the answer comes in
        double writeSeconds = 10.0;
    };

    Connection(int port, Timeouts timeouts) : port_(port), timeouts_(timeouts) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void SetTimeouts(Timeouts timeouts) { timeouts_ = timeouts; }
    // Sends the request with "Host: 127.0.0.1:<port>" and reads its answer, waiting for it.
    Error Send(const Request& request, Response& response, std::size_t maxBodyBytes);

    // The same exchange without waiting for the answer. Begin sends the request (opening the
    // connection when needed: on loopback neither the connect nor the write waits in practice);
    // then, while Socket() is readable, Advance reads what has come, never waiting, until it says
    // the answer is complete (with Error::Success) or has failed. One exchange at a time.
    Error Begin(const Request& request, std::size_t maxBodyBytes);
    enum class Step { Waiting, Done };
    Step Advance(Response& response, Error& error);
    // Gives up the exchange under way (its connection is closed).
    void Abandon();
    int Socket() const { return socket_; }

private:
    enum class Parse { NeedMore, Done, Failed };
    // Frames the answer from the bytes read so far.
    Parse TryParse(Response& response, Error& error);
    // Writes the request's bytes, on a new connection when none is open.
    Error Write();
    bool Open(Error& error);
    void Close();
    bool WriteAll(std::string_view bytes);

    int port_;
    Timeouts timeouts_;
    int socket_ = -1;
    std::string in_;  // bytes read and not used yet
    // The exchange under way.
    bool busy_ = false;
    bool reused_ = false;    // it went on a connection kept from an earlier one
    bool answered_ = false;  // a byte of its answer came
    std::size_t maxBodyBytes_ = 0;
    std::string request_;    // its bytes, for the one repeat on a new connection
    std::optional<ResponseHead> head_;
};

}  // namespace platform::backend::http
