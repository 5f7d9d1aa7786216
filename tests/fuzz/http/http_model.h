// A second reading of one HTTP/1.x connection for the HTTP fuzz target, made
// apart from the server's library: the client's requests read strictly (a
// form every HTTP/1.x server takes as a request, nothing looser), and the
// server's answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httpfuzz {

using Headers = std::vector<std::pair<std::string, std::string>>;  // names in lower case

// The first value of a header, or null.
const std::string* header_of(const Headers& headers, std::string_view name);

struct Request {
    std::string method;
    std::string target;   // as sent
    std::string version;  // "HTTP/1.1" or "HTTP/1.0"
    Headers headers;
    std::string body;

    const std::string* header(std::string_view name) const { return header_of(headers, name); }
    size_t count(std::string_view name) const;
    // The client lets the connection end after the answer: "Connection:
    // close", or HTTP/1.0.
    bool lets_close() const;
    // The path the server's handler is given: the target up to '?',
    // percent-decoded, up to a NUL the decoding gives.
    std::string path() const;
};

// Reads the request that begins at `at`. True, with `at` past it, when a
// whole request of the strict form stands there: a request line of an
// upper-case method, a target that begins with '/' and HTTP/1.0 or 1.1; header
// lines of a token, a colon and printable text; CRLF line ends; at most one
// Content-Length of digits and no Transfer-Encoding; and the whole body. False
// for anything else, and for a request that is not all there.
bool read_request(const std::string& stream, size_t& at, Request& out);

struct Answer {
    int status = 0;
    Headers headers;
    std::string body;

    const std::string* header(std::string_view name) const { return header_of(headers, name); }
    // The server ends the connection after it ("Connection: close").
    bool closes() const;
};

// Reads the answer that begins at `at`; `head` when it answers a HEAD request
// (no body follows its header). False when no whole answer stands there.
bool read_answer(const std::string& stream, size_t& at, bool head, Answer& out);

}  // namespace httpfuzz
