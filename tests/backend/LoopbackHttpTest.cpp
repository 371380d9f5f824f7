/*
 * Checks a small HTTP client for the loopback address at two levels: its parsers run on fixed
 * texts, and its Connection talks to a real socket server in the same process. That server works
 * on its own thread, takes one connection at a time and hands out its answers in list order across
 * connections, so the Send calls of a test must follow that order. It reports back through request
 * texts kept under a mutex and two atomic counters. A test that depends on a connection being
 * closed waits for the second counter first.
 */
#include <gtest/gtest.h>

#include "platform/backend/LoopbackHttp.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace http = platform::backend::http;

TEST(LoopbackHttp, AnswerHeadsAreParsedOrRefused) {
    struct Case {
        const char* head;
        bool parsed;
        int status;
        std::optional<std::size_t> length;
        bool chunked;
        bool close;
    };
    // Each head comes without the blank line that ends it. HTTP/1.1 keeps the connection unless
    // told to close, HTTP/1.0 closes unless told Keep-Alive, and close wins when both are given.
    // Header names match in either case, and the space after the colon and the reason phrase may
    // be missing. The refused rows leave out the later fields, which are not compared for them.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12", true, 200, 12, false, false},
        {"HTTP/1.1 404 Not Found\r\ncontent-length:0\r\nConnection: close", true, 404, 0, false, true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", true, 200, std::nullopt, true, false},
        {"HTTP/1.0 200 OK", true, 200, std::nullopt, false, true},
        {"HTTP/1.0 200 OK\r\nConnection: Keep-Alive", true, 200, std::nullopt, false, false},
        {"HTTP/1.1 204", true, 204, std::nullopt, false, false},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\nConnection: Keep-Alive", true, 200, std::nullopt, false, true},
        // Two framings, two lengths, a length that is not a number, a broken status line or header.
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked", false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3", false},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1", false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999", false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip", false},
        {"HTTP/2 200 OK", false},
        {"HTTP/1.1 20x OK", false},
        {"HTTP/1.1 200 OK\r\nno colon here", false},
        {"HTTP/1.1 200 OK\r\nBad Name: x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto head = http::ParseResponseHead(c.head);
        // This must be an ASSERT, as the lines below read the parsed head and expect it to be
        // there exactly when the row says so.
        ASSERT_EQ(head.has_value(), c.parsed) << c.head;
        if (!head) continue;
        EXPECT_EQ(head->status, c.status) << c.head;
        EXPECT_EQ(head->contentLength, c.length) << c.head;
        EXPECT_EQ(head->chunked, c.chunked) << c.head;
        EXPECT_EQ(head->close, c.close) << c.head;
    }
}

TEST(LoopbackHttp, ChunkedBodiesAreJoinedWaitedForOrRefused) {
    // used has three meanings: a positive number is the bytes taken by a complete body, 0 asks for
    // more input, and no value refuses the bytes.
    struct Case {
        std::string bytes;
        std::optional<std::size_t> used;  // 0: more bytes needed
        std::string body;
        bool tooLarge;
    };
    // Two chunks of 4 and 3 bytes join to {"a":1}. The extension after the semicolon and the
    // trailer line are skipped, yet they count towards the bytes used.
    const std::string whole = "4\r\n{\"a\"\r\n3;ext=1\r\n:1}\r\n0\r\nTrailer: x\r\n\r\n";
    // The added "next" belongs to whatever follows and must not be counted. The two rows with 0
    // lack the last chunk or the blank line after it, and body stays empty until everything is
    // there. In "2\r\nabc" the line break is missing after two bytes, so the row is refused.
    // Sixteen f digits are the largest 64-bit number, so adding that size to a length already held
    // would wrap round and slip under the limit.
    const Case cases[] = {
        {whole + "next", whole.size(), "{\"a\":1}", false},
        {"4\r\n{\"a\"\r\n", 0, "", false},
        {"4\r\n{\"a\"\r\n0\r\n", 0, "", false},
        {"zz\r\n", std::nullopt, "", false},
        {"2\r\nabc\r\n0\r\n\r\n", std::nullopt, "", false},
        {"20\r\n", std::nullopt, "", true},  // 32 bytes over a limit of 16
        {"ffffffffffffffff\r\n", std::nullopt, "", true},
    };
    for (const auto& c : cases) {
        std::string body;
        bool tooLarge = false;
        EXPECT_EQ(http::DecodeChunked(c.bytes, 16, body, tooLarge), c.used) << c.bytes;
        EXPECT_EQ(body, c.body) << c.bytes;
        EXPECT_EQ(tooLarge, c.tooLarge) << c.bytes;
    }
}

// A server on a loopback port that answers each request with the next canned answer, and closes
// the connection after it when the answer says so.
class CannedServer {
public:
    struct Answer {
        std::string bytes;
        bool closeAfter = false;
        bool silent = false;  // read the request, never answer
        // After the answer, read the next request and close without serving it (as the backend
        // does after an error answer, which it gives without "Connection: close").
        bool dropNext = false;
    };

    explicit CannedServer(std::vector<Answer> answers) : answers_(std::move(answers)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, which lets the system choose a free one. getsockname then reads
        // it back for Port(), so tests need no fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 4);
        // The thread starts last, when the socket already listens. A client can connect as soon as
        // the constructor returns, since the system holds the connection until accept is called.
        thread_ = std::thread([this] { Run(); });
    }
    // Shutting the listener down wakes a thread waiting in accept, which then gets a negative
    // result and leaves Run. A thread waiting in recv ends only when the client closes its side,
    // so the tests declare the server before the Connection, which is then destroyed first. The
    // join is required: destroying a thread that is still joinable ends the program.
    ~CannedServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int Port() const { return port_; }
    int Accepted() const { return accepted_; }
    // Waits (at most a second) until the server has closed `count` connections.
    bool WaitClosed(int count) const {
        for (int i = 0; i < 1000 && closed_ < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return closed_ >= count;
    }
    // Returns a copy made under the lock, since the server thread may still be adding entries.
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Run() {
        // The position runs on across connections: a client that connects again gets the next
        // answer, not the first one.
        std::size_t next = 0;
        while (next < answers_.size()) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            ++accepted_;
            std::string in;
            bool open = true;
            // Staying in this loop keeps the connection open for the next request, until an answer
            // asks for a close, the client leaves or the answers run out.
            while (open && next < answers_.size()) {
                std::size_t end;
                // The search comes before recv because in may already hold the start of the next
                // request, read together with the previous one.
                while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                    char buffer[4096];
                    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                    if (got <= 0) {
                        // The client left before sending a whole head. No answer is used up, so
                        // the next connection gets the one that was due.
                        open = false;
                        break;
                    }
                    in.append(buffer, static_cast<std::size_t>(got));
                }
                if (!open) break;
                std::size_t bodyLength = 0;
                // The test against end keeps a match inside the body from counting as a header.
                // The number starts 16 characters on, the length of the searched text, and stoul
                // stops at the line break.
                if (const auto at = in.find("Content-Length: "); at != std::string::npos && at < end)
                    bodyLength = std::stoul(in.substr(at + 16));
                while (in.size() < end + 4 + bodyLength) {
                    char buffer[4096];
                    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                    if (got <= 0) break;
                    in.append(buffer, static_cast<std::size_t>(got));
                }
                {
                    // The request is stored before its answer is sent, so once Send has returned
                    // an answer the test will find the request in Requests().
                    std::lock_guard lock(mutex_);
                    requests_.push_back(in.substr(0, end + 4 + bodyLength));
                }
                // Removes just this request: head, the 4 bytes of the blank line and body.
                // Anything after that belongs to the next one.
                in.erase(0, end + 4 + bodyLength);
                const Answer& answer = answers_[next++];
                if (answer.silent) {
                    char buffer[64];
                    // Keeps the connection open and discards input until the client closes, so the
                    // client meets a timeout and not a closed connection.
                    while (::recv(connection, buffer, sizeof buffer, 0) > 0) {}
                    break;
                }
                ::send(connection, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL);
                if (answer.closeAfter) break;
                if (answer.dropNext) {
                    // Waits for the head of the next request, so the close happens after the
                    // client has sent it. next is not advanced, which leaves the following answer
                    // for the repeated request.
                    while (in.find("\r\n\r\n") == std::string::npos) {
                        char buffer[4096];
                        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                        if (got <= 0) break;
                        in.append(buffer, static_cast<std::size_t>(got));
                    }
                    {
                        std::lock_guard lock(mutex_);
                        requests_.push_back("dropped: " + in);
                    }
                    break;
                }
            }
            ::close(connection);
            // Counted after the close, so WaitClosed returns true only when the connections are
            // really closed.
            ++closed_;
        }
    }

    std::vector<Answer> answers_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<int> closed_{0};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// The stated length tells the client where the body ends, so the connection can stay open after
// it.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";

TEST(LoopbackHttp, AKeptConnectionCarriesRequestsAndIsOpenedAgainOnceTheServerClosedIt) {
    // The second answer is followed by a close that its head does not announce. The third has
    // neither a length nor chunks, so its body "none" ends where the connection does.
    CannedServer server({{kOk},
                         {"HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true},
                         {"HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\nnone", true}});
    http::Connection connection(server.Port(), {});
    http::Request post;
    post.method = "POST";
    post.path = "/v1/function/x";
    post.body = "{\"n\":1}";
    post.headers = {{"X-Request-Id", "7"}, {"X-Evil", "a\r\nAuthorization: stolen"}, {"Host", "elsewhere"}};
    http::Response response;
    ASSERT_EQ(connection.Send(post, response, 1024), http::Error::Success);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{}");
    ASSERT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::Success);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "abc");
    // The server closed after the chunked answer: the third request goes on a new connection.
    ASSERT_TRUE(server.WaitClosed(1));
    ASSERT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::Success);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "none");
    // Three requests on two connections: the first two shared one.
    EXPECT_EQ(server.Accepted(), 2);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
    // rfind with position 0 matches only at the start of the text, so this checks the first two
    // lines of the request.
    EXPECT_EQ(requests[0].rfind("POST /v1/function/x HTTP/1.1\r\n" + host, 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("X-Request-Id: 7\r\n"), std::string::npos);
    // The body {"n":1} is 7 bytes long, and the blank line right after the length shows that this
    // is the last header.
    EXPECT_NE(requests[0].find("Content-Length: 7\r\n\r\n{\"n\":1}"), std::string::npos);
    // A header with a line break is dropped whole, and the Host is always our own.
    EXPECT_EQ(requests[0].find("stolen"), std::string::npos);
    EXPECT_EQ(requests[0].find("elsewhere"), std::string::npos);
}

// The server closes a kept connection as the next request arrives, without serving it: the
// request goes once more on a new connection and is served there.
TEST(LoopbackHttp, ARequestThatMeetsAClosingConnectionGoesOnceMoreOnANewOne) {
    // The last flag of the first answer is dropNext: the 401 is served, then the login is read and
    // the connection closed without a reply.
    CannedServer server({{"HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\n{}", false, false, true}, {kOk}});
    http::Connection connection(server.Port(), {});
    http::Response response;
    ASSERT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::Success);
    EXPECT_EQ(response.status, 401);
    http::Request login;
    login.method = "POST";
    login.path = "/v1/login";
    login.body = "{}";
    ASSERT_EQ(connection.Send(login, response, 1024), http::Error::Success);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(server.Accepted(), 2);
    const auto requests = server.Requests();
    // Two Send calls leave three entries: the one answered with 401, the dropped login and the
    // same login sent again.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].rfind("dropped: POST /v1/login", 0), 0u) << requests[1];
    EXPECT_EQ(requests[2].rfind("POST /v1/login", 0), 0u);
}

TEST(LoopbackHttp, OversizedBrokenUnansweredAndUnreachableCallsFail) {
    // One answer for each Send below, in order: a length of 4096 over the limit of 1024, refused
    // though no body follows; 10 bytes promised but only 3 sent before the close; a head with no
    // status line; and silence.
    CannedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n"},
                         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true},
                         {"garbage\r\n\r\n"},
                         {"", false, true}});
    http::Connection connection(server.Port(), {1.0, 0.2, 1.0});
    http::Response response;
    EXPECT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::TooLarge);
    EXPECT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::Read);
    EXPECT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::Malformed);
    EXPECT_EQ(connection.Send(http::Request{}, response, 1024), http::Error::ReadTimeout);
    // response is reused for all the calls, so 0 shows that a failed call leaves no status from an
    // earlier answer.
    EXPECT_EQ(response.status, 0);

    // A port nobody listens on.
    http::Connection nowhere(1, {0.5, 0.5, 0.5});
    EXPECT_EQ(nowhere.Send(http::Request{}, response, 1024), http::Error::Connection);
}

}  // namespace
