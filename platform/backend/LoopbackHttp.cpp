/*
 * Carries one HTTP exchange at a time over a kept TCP connection to 127.0.0.1. Begin builds the
 * request and writes it, opening the socket when needed; Advance then reads without waiting and
 * lets TryParse examine the gathered bytes until the answer is complete or has failed. Send joins
 * the two with a blocking wait. Received bytes collect in in_, head_ holds the parsed head while
 * the body is awaited, and busy_ marks an exchange under way, so Advance needs a successful Begin
 * before it. A failed exchange closes the socket, while a successful one keeps it unless the
 * answer ends the connection.
 */
#include "platform/backend/LoopbackHttp.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>

namespace platform::backend::http {
namespace {

// An answer whose head has not ended within this many bytes is refused as malformed, which bounds
// what is gathered while looking for the end.
constexpr std::size_t kMaxHeadBytes = 16 * 1024;

// Folds ASCII letters only, so the result does not depend on the locale.
bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Compares whole list elements: "Keep-Alive, close" contains "close", but "closed" does not.
bool ContainsToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (IEquals(Trim(list.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// A line break inside a name or value would end its header line early and make the rest a line of
// its own.
bool Clean(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// Rounds to the nearest millisecond: 0.0026 s gives 3, and 0.0004 s gives 0, which does not wait.
// NaN gives 0 too, and large values are capped because converting a double beyond the int range is
// undefined.
int Millis(double seconds) {
    if (!(seconds > 0.0)) return 0;
    const double ms = seconds * 1000.0;
    return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms + 0.5);
}

// Waits until the socket can be read (or written); false on a timeout or an error.
bool Wait(int socket, short events, int millis) {
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, millis);
        if (ready < 0 && errno == EINTR) continue;
        // True also when the peer has closed the connection or the socket has an error; the
        // caller's next operation on the socket finds out which.
        return ready > 0;
    }
}

// An answer whose body no framing announces: what the status says it carries.
bool HasNoBody(int status) { return (status >= 100 && status < 200) || status == 204 || status == 304; }

}  // namespace

std::string_view ToString(Error error) {
    switch (error) {
    case Error::Success: return "success";
    case Error::Connection: return "connection failed";
    case Error::ConnectionTimeout: return "connection timed out";
    case Error::Write: return "write failed";
    case Error::ReadTimeout: return "read timed out";
    case Error::Read: return "read failed";
    case Error::Malformed: return "malformed answer";
    case Error::TooLarge: return "answer too large";
    }
    return "unknown";
}

// Takes the head without its closing empty line. None means that the answer cannot be trusted to
// show where its body ends, or is not HTTP/1.0 or 1.1.
std::optional<ResponseHead> ParseResponseHead(std::string_view head) {
    const auto lineEnd = head.find("\r\n");
    std::string_view status = head.substr(0, lineEnd);
    head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);
    // "HTTP/1.x NNN reason"
    if (status.size() < 12 || status.substr(0, 7) != "HTTP/1." || status[8] != ' ') return std::nullopt;
    const bool http10 = status[7] == '0';
    if (!http10 && status[7] != '1') return std::nullopt;
    ResponseHead result;
    // The three digits sit at positions 9 to 11, which the length check above guarantees to exist;
    // "HTTP/1.1 204" with no reason is just long enough.
    const char* digits = status.data() + 9;
    const auto [end, fault] = std::from_chars(digits, digits + 3, result.status);
    // Comparing `end` refuses "20x", where parsing stops after two digits, and the range check
    // refuses a signed value such as "-10".
    if (fault != std::errc() || end != digits + 3 || result.status < 100 || result.status > 999) return std::nullopt;
    if (status.size() > 12 && status[12] != ' ') return std::nullopt;
    // HTTP/1.1 keeps the connection by default and 1.0 does not; a Connection header can change
    // either.
    bool keepAlive = !http10;
    bool closes = false;
    while (!head.empty()) {
        const auto end = head.find("\r\n");
        const std::string_view line = head.substr(0, end);
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        // Refuses a blank before the colon, and with it a folded line that continues the header
        // above.
        if (name.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
        const std::string_view value = Trim(line.substr(colon + 1));
        if (IEquals(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The whole value has to be digits that fit: a sign, a list such as "5, 5" or an
            // overflowing number is refused.
            if (error != std::errc() || at != value.data() + value.size() || value.empty()) return std::nullopt;
            // A repeated length is accepted only if it agrees with the first.
            if (result.contentLength && *result.contentLength != length) return std::nullopt;
            result.contentLength = length;
        } else if (IEquals(name, "Transfer-Encoding")) {
            if (!IEquals(value, "chunked")) return std::nullopt;  // nothing else is ever sent here
            result.chunked = true;
        } else if (IEquals(name, "Connection")) {
            if (ContainsToken(value, "close")) closes = true;
            if (ContainsToken(value, "keep-alive")) keepAlive = true;
        }
    }
    // Both framings at once is how a request gets smuggled: refuse it.
    if (result.chunked && result.contentLength) return std::nullopt;
    // "close" wins when both tokens are present.
    result.close = closes || !keepAlive;
    return result;
}

// Returns the number of bytes used when the body is complete, 0 when more must arrive, and none
// when it is malformed or over the limit. It decodes from the start on each call and sets `body`
// only at the end. The body "5", "hello", "0" and an empty line, each closed by CRLF, takes 3 + 7
// + 3 + 2 = 15 bytes.
std::optional<std::size_t> DecodeChunked(std::string_view bytes, std::size_t limit, std::string& body,
                                         bool& tooLarge) {
    tooLarge = false;
    std::string decoded;
    std::size_t at = 0;
    for (;;) {
        const auto lineEnd = bytes.find("\r\n", at);
        // A size line may still be arriving, but one without an end after 64 bytes is taken as
        // malformed.
        if (lineEnd == std::string_view::npos) return bytes.size() - at > 64 ? std::nullopt : std::optional<std::size_t>(0);
        std::string_view sizeLine = bytes.substr(at, lineEnd - at);
        sizeLine = sizeLine.substr(0, sizeLine.find(';'));  // chunk extensions are ignored
        sizeLine = Trim(sizeLine);
        std::size_t size = 0;
        const auto [end, error] = std::from_chars(sizeLine.data(), sizeLine.data() + sizeLine.size(), size, 16);
        if (sizeLine.empty() || error != std::errc() || end != sizeLine.data() + sizeLine.size()) return std::nullopt;
        at = lineEnd + 2;
        if (size == 0) {
            // Trailers up to an empty line.
            for (;;) {
                const auto trailerEnd = bytes.find("\r\n", at);
                if (trailerEnd == std::string_view::npos) return 0;
                const bool last = trailerEnd == at;
                at = trailerEnd + 2;
                if (last) {
                    body = std::move(decoded);
                    return at;
                }
            }
        }
        // Tested by subtraction because adding a huge size could wrap round; the first test keeps
        // limit - size from going below zero. With a limit of 10 and 8 bytes decoded, a chunk of 3
        // is refused since 8 > 7, before its data has to arrive.
        if (size > limit || decoded.size() > limit - size) {
            tooLarge = true;
            return std::nullopt;
        }
        // The chunk counts only with its closing CRLF, hence the 2.
        if (bytes.size() - at < size + 2) return 0;
        if (bytes.substr(at + size, 2) != "\r\n") return std::nullopt;
        decoded.append(bytes.substr(at, size));
        at += size + 2;
    }
}

Connection::~Connection() { Close(); }

void Connection::Close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    // Bytes left from the old connection must not be read as the start of an answer on the next
    // one. A body therefore has to be moved out of in_ before closing.
    in_.clear();
}

bool Connection::Open(Error& error) {
    Close();
    // Non-blocking, so that connecting can be given a time limit with Wait.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0) {
        error = Error::Connection;
        return false;
    }
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            error = Error::Connection;
            Close();
            return false;
        }
        if (!Wait(socket_, POLLOUT, Millis(timeouts_.connectSeconds))) {
            error = Error::ConnectionTimeout;
            Close();
            return false;
        }
        // A writable socket only shows that the attempt has ended; SO_ERROR tells whether it
        // succeeded.
        int fault = 0;
        socklen_t length = sizeof fault;
        if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &fault, &length) != 0 || fault != 0) {
            error = Error::Connection;
            Close();
            return false;
        }
    }
    return true;
}

bool Connection::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // May take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an error return
        // where a signal would be raised.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        // The write time applies to each wait for buffer space, not to the request as a whole.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Wait(socket_, POLLOUT, Millis(timeouts_.writeSeconds)))
            continue;
        return false;
    }
    return true;
}

Error Connection::Send(const Request& request, Response& response, std::size_t maxBodyBytes) {
    response = Response{};
    const Error begun = Begin(request, maxBodyBytes);
    if (begun != Error::Success) return begun;
    for (;;) {
        Error error = Error::Success;
        if (Advance(response, error) == Step::Done) return error;
        // The read time starts anew each time the socket runs dry, so here it limits the silence
        // between bytes rather than the whole answer.
        if (!Wait(socket_, POLLIN, Millis(timeouts_.readSeconds))) {
            Abandon();
            return Error::ReadTimeout;
        }
    }
}

Error Connection::Begin(const Request& request, std::size_t maxBodyBytes) {
    // A kept connection the server has closed (or written to unasked) is opened again first.
    if (socket_ >= 0 && (!in_.empty() || Wait(socket_, POLLIN, 0))) Close();
    // True when the request goes out on a connection kept from before, which is the one case in
    // which it may be written a second time.
    reused_ = socket_ >= 0;
    answered_ = false;
    head_.reset();
    maxBodyBytes_ = maxBodyBytes;

    // Kept in a member because Write may have to send the same bytes again during Advance.
    request_.clear();
    request_.reserve(256 + (request.body ? request.body->size() : 0));
    request_.append(request.method).append(" ").append(request.path).append(" HTTP/1.1\r\n");
    request_.append("Host: 127.0.0.1:").append(std::to_string(port_)).append("\r\n");
    for (const auto& [name, value] : request.headers) {
        // An unusable header is left out and the request still goes.
        if (name.empty() || !Clean(name) || !Clean(value) || name.find(':') != std::string::npos) continue;
        // These are written here from the port and the body; a second copy could contradict them.
        if (IEquals(name, "Host") || IEquals(name, "Content-Length") || IEquals(name, "Transfer-Encoding")) continue;
        request_.append(name).append(": ").append(value).append("\r\n");
    }
    if (request.body) request_.append("Content-Length: ").append(std::to_string(request.body->size())).append("\r\n");
    request_.append("\r\n");
    if (request.body) request_.append(*request.body);
    const Error error = Write();
    busy_ = error == Error::Success;
    return error;
}

Error Connection::Write() {
    Error error = Error::Success;
    // Keeps the error from Open, so a refused or timed-out connection is not reported as a write
    // failure.
    if (socket_ < 0 && !Open(error)) return error;
    if (WriteAll(request_)) return Error::Success;
    Close();
    // The server may close a kept connection as the request goes out (after an error answer, or
    // idle too long): it then reads nothing more from it, so the request was not served, and it
    // goes once more on a new connection.
    if (!reused_) return Error::Write;
    reused_ = false;
    // Repeats at most once: the socket is closed, so this opens a new one, and with reused_
    // lowered a second failure is returned.
    return Write();
}

void Connection::Abandon() {
    Close();
    busy_ = false;
}

Connection::Step Connection::Advance(Response& response, Error& error) {
    error = Error::Success;
    // Without an exchange under way this is Done with an error; Waiting would leave the caller
    // polling for an answer that cannot come.
    if (!busy_) {
        error = Error::Connection;
        return Step::Done;
    }
    auto finish = [&](Error outcome) {
        busy_ = false;
        error = outcome;
        if (outcome != Error::Success) {
            // After a failure it is unknown where the next answer would start, so the connection
            // is not kept.
            Close();
            response = Response{};
        }
        return Step::Done;
    };
    char buffer[16 * 1024];
    for (;;) {
        // Parses before each read and again after it, so the loop goes on until the answer is
        // decided or the socket has nothing more.
        switch (TryParse(response, error)) {
        case Parse::Done: return finish(Error::Success);
        case Parse::Failed: return finish(error);
        case Parse::NeedMore: break;
        }
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            in_.append(buffer, static_cast<std::size_t>(got));
            // From the first byte on, the server is known to have taken up the request, so it is
            // not sent again.
            answered_ = true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Step::Waiting;
        // The end of the connection, or a broken one.
        if (got == 0 && head_ && !head_->chunked && !head_->contentLength && !HasNoBody(head_->status)) {
            // No framing: the body ran to the end of the connection.
            response.status = head_->status;
            // Moved out first, because Close clears in_.
            response.body = std::move(in_);
            Close();
            return finish(Error::Success);
        }
        if (!answered_ && reused_) {
            // Not a byte of an answer came on a kept connection: the server closed it as the
            // request arrived, without serving it. It goes once more, on a new connection.
            Close();
            reused_ = false;
            const Error again = Write();
            if (again != Error::Success) return finish(again);
            continue;
        }
        // Reached also when the connection ends inside a body with a known length or chunks: a
        // cut-off answer fails and is not handed over short.
        return finish(Error::Read);
    }
}

Connection::Parse Connection::TryParse(Response& response, Error& error) {
    if (!head_) {
        const std::size_t headEnd = in_.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (in_.size() <= kMaxHeadBytes) return Parse::NeedMore;
            error = Error::Malformed;
            return Parse::Failed;
        }
        head_ = ParseResponseHead(std::string_view(in_).substr(0, headEnd));
        if (!head_) {
            error = Error::Malformed;
            return Parse::Failed;
        }
        // From here in_ holds only body bytes, and head_ keeps later calls from parsing the head
        // again.
        in_.erase(0, headEnd + 4);
    }
    if (head_->chunked) {
        bool tooLarge = false;
        const auto used = DecodeChunked(in_, maxBodyBytes_, response.body, tooLarge);
        if (!used) {
            error = tooLarge ? Error::TooLarge : Error::Malformed;
            return Parse::Failed;
        }
        // Zero cannot be a finished body, since the shortest one, a zero chunk and an empty line,
        // takes 5 bytes.
        if (*used == 0) return Parse::NeedMore;
        in_.erase(0, *used);
    } else if (head_->contentLength || HasNoBody(head_->status)) {
        // A status that carries no body counts as length 0 when none is given, so the answer is
        // complete at once.
        const std::size_t length = head_->contentLength.value_or(0);
        // Judged by the announced length, before the body is gathered.
        if (length > maxBodyBytes_) {
            error = Error::TooLarge;
            return Parse::Failed;
        }
        if (in_.size() < length) return Parse::NeedMore;
        if (in_.size() == length) {
            // The usual case, nothing after the answer: its bytes are handed over, not copied.
            response.body = std::move(in_);
            // A moved-from string has unspecified contents, so it is emptied explicitly.
            in_.clear();
        } else {
            response.body = in_.substr(0, length);
            // Bytes beyond the answer stay in in_, which makes the next Begin open a new
            // connection.
            in_.erase(0, length);
        }
    } else {
        // The body runs to the end of the connection (see Advance).
        if (in_.size() <= maxBodyBytes_) return Parse::NeedMore;
        // An unframed body is not completed here; it either outgrows the limit or ends with the
        // connection.
        error = Error::TooLarge;
        return Parse::Failed;
    }
    response.status = head_->status;
    // The body is already in the response, so closing loses nothing of it; the next Begin then
    // opens a new connection.
    if (head_->close) Close();
    return Parse::Done;
}

}  // namespace platform::backend::http
