/*
 * Parses HTTP/1.x messages one at a time from a byte stream held in a string, strictly for
 * requests and more loosely for answers. Both readers advance a local cursor line by line, collect
 * headers under lower-cased names, then use those headers to find where the body ends. The
 * caller's position moves only on success, so repeated calls walk through consecutive messages of
 * one connection. The output object is reset at the start of each call and may be partly filled
 * after a failure. Later queries, such as the decoded path, work from the stored strings alone.
 */
#include "tests/fuzz/http/http_model.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace httpfuzz {

namespace {

constexpr size_t kLongestMethod = 16;
constexpr size_t kLongestTarget = 1024;
constexpr size_t kMostHeaders = 64;
constexpr size_t kLongestLength = 9;

std::string lower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which bytes above 0x7F give where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool token_char(unsigned char c)
{
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool text_char(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; }

std::string trimmed(std::string_view text)
{
    size_t from = 0;
    size_t to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return std::string(text.substr(from, to - from));
}

// The line that begins at `at` without its CRLF; false when no CRLF ends it.
bool line_at(const std::string& stream, size_t& at, std::string_view& line)
{
    // A lone CR or LF does not end a line. It stays inside, and the character checks on requests
    // then refuse it.
    const size_t end = stream.find("\r\n", at);
    if (end == std::string::npos)
        return false;
    // The view points into the stream and copies nothing, so it holds only while the stream is
    // alive and unchanged.
    line = std::string_view(stream).substr(at, end - at);
    at = end + 2;
    return true;
}

bool request_line(std::string_view line, Request& out)
{
    const size_t first = line.find(' ');
    if (first == std::string_view::npos || first == 0 || first > kLongestMethod)
        return false;
    const size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos)
        return false;
    out.method = std::string(line.substr(0, first));
    out.target = std::string(line.substr(first + 1, second - first - 1));
    // The version is all that follows the second space, so a third space ends up in it and fails
    // the comparison below.
    out.version = std::string(line.substr(second + 1));
    if (!std::all_of(out.method.begin(), out.method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return false;
    if (out.target.empty() || out.target[0] != '/' || out.target.size() > kLongestTarget)
        return false;
    if (!std::all_of(out.target.begin(), out.target.end(), [](char c) {
            return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
        }))
        return false;
    return out.version == "HTTP/1.1" || out.version == "HTTP/1.0";
}

bool header_line(std::string_view line, Headers& headers)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 1);
    // A blank before the colon, as in "Host : x", is refused here because a space is no token
    // character.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return token_char(static_cast<unsigned char>(c)); }))
        return false;
    if (!std::all_of(value.begin(), value.end(), [](char c) { return text_char(static_cast<unsigned char>(c)); }))
        return false;
    // The server's HTTP library takes no blank after a length's digits (it
    // answers 400 itself, before the register sees the request): such a
    // length is kept as it came, so that it does not read as a number.
    std::string kept = trimmed(value);
    // With "Content-Length: 5 " the trimmed "5" becomes "5 ", which all_digits later refuses in
    // read_request.
    if (lower(name) == "content-length" && !value.empty() && (value.back() == ' ' || value.back() == '\t'))
        kept += ' ';
    headers.emplace_back(lower(name), kept);
    return true;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length limit keeps the later conversion in range: nine digits give at most 999999999, which
// fits a 32-bit unsigned long.
bool all_digits(std::string_view text, size_t longest)
{
    return !text.empty() && text.size() <= longest
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The comparison is exact, so the name must be passed in lower case. The pointer refers into the
// vector and is lost if the headers change.
const std::string* header_of(const Headers& headers, std::string_view name)
{
    for (const auto& [key, value] : headers)
        if (key == name)
            return &value;
    return nullptr;
}

size_t Request::count(std::string_view name) const
{
    return static_cast<size_t>(
        std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; }));
}

bool Request::lets_close() const
{
    if (version == "HTTP/1.0")
        return true;
    for (const auto& [key, value] : headers) {
        if (key != "connection")
            continue;
        size_t from = 0;
        // Walks the comma-separated list: "keep-alive, Close" gives "keep-alive", then from is 11
        // and " Close" is trimmed and lowered to "close". The last item sets comma to the size, so
        // from passes it and the loop ends.
        while (from <= value.size()) {
            size_t comma = value.find(',', from);
            if (comma == std::string::npos)
                comma = value.size();
            if (lower(trimmed(std::string_view(value).substr(from, comma - from))) == "close")
                return true;
            from = comma + 1;
        }
    }
    return false;
}

std::string Request::path() const
{
    const std::string raw = target.substr(0, target.find('?'));
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Decodes "%2F" as 2 * 16 + 15 = 47, a '/'. A percent sign without two hex digits after
        // it, such as "%4" at the end, is kept as it stands.
        if (raw[i] == '%' && i + 2 < raw.size() && hex_digit(raw[i + 1]) >= 0 && hex_digit(raw[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(raw[i + 1]) * 16 + hex_digit(raw[i + 2]));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    // The cut comes after decoding, so "/a%00b" gives "/a".
    return out.substr(0, out.find('\0'));
}

bool read_request(const std::string& stream, size_t& at, Request& out)
{
    out = Request{};
    size_t next = at;
    std::string_view line;
    if (!line_at(stream, next, line) || !request_line(line, out))
        return false;
    for (;;) {
        if (!line_at(stream, next, line))
            return false;
        if (line.empty())
            break;
        // The limit is tested before the line is parsed, so 64 headers pass and a 65th fails the
        // request.
        if (out.headers.size() >= kMostHeaders || !header_line(line, out.headers))
            return false;
    }
    // Two Content-Length headers are refused even when their values agree.
    if (out.count("transfer-encoding") != 0 || out.count("content-length") > 1)
        return false;
    size_t length = 0;
    if (const std::string* value = out.header("content-length")) {
        if (!all_digits(*value, kLongestLength))
            return false;
        length = std::strtoul(value->c_str(), nullptr, 10);
    }
    // The subtraction can't wrap: next stands just after a CRLF found in the stream, so it is at
    // most the stream's size.
    if (stream.size() - next < length)
        return false;
    out.body = stream.substr(next, length);
    at = next + length;
    return true;
}

bool Answer::closes() const
{
    const std::string* connection = header("connection");
    return connection && lower(*connection).find("close") != std::string::npos;
}

bool read_answer(const std::string& stream, size_t& at, bool head, Answer& out)
{
    out = Answer{};
    size_t next = at;
    std::string_view line;
    // Twelve characters are the nine of "HTTP/1.1 " and three status digits. The size test comes
    // first so that the indexing after it stays in bounds. The reason phrase may be absent, but
    // anything after the digits must start with a space.
    if (!line_at(stream, next, line) || line.size() < 12
        || (line.substr(0, 9) != "HTTP/1.1 " && line.substr(0, 9) != "HTTP/1.0 ") || !all_digits(line.substr(9, 3), 3)
        || (line.size() > 12 && line[12] != ' '))
        return false;
    out.status = std::atoi(std::string(line.substr(9, 3)).c_str());
    for (;;) {
        if (!line_at(stream, next, line))
            return false;
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        out.headers.emplace_back(lower(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    // These answers have no body whatever their headers say, so a Content-Length on an answer to
    // HEAD must not consume bytes of the next answer.
    const bool bodiless = head || out.status / 100 == 1 || out.status == 204 || out.status == 304;
    const std::string* encoding = out.header("transfer-encoding");
    const std::string* length = out.header("content-length");
    if (bodiless) {
        // Nothing follows the header.
    } else if (encoding && lower(*encoding) == "chunked") {
        // Chunked coding is tried before Content-Length, so it decides the body's extent when both
        // are present.
        for (;;) {
            if (!line_at(stream, next, line))
                return false;
            // Chunk extensions are cut off at ';': "1a;x=1" leaves "1a", a chunk of 26 bytes.
            const std::string size(line.substr(0, line.find(';')));
            char* end = nullptr;
            const unsigned long n = std::strtoul(size.c_str(), &end, 16);
            if (size.empty() || *end != '\0' || stream.size() - next < n + 2)
                return false;
            if (n == 0) {
                // Trailer lines up to the blank one.
                while (line_at(stream, next, line) && !line.empty()) { }
                break;
            }
            out.body += stream.substr(next, n);
            // The two extra bytes are the line end after the chunk's data, which is not part of
            // the body.
            next += n + 2;
        }
    } else if (length) {
        if (!all_digits(*length, 18))
            return false;
        const size_t n = std::strtoull(length->c_str(), nullptr, 10);
        if (stream.size() - next < n)
            return false;
        out.body = stream.substr(next, n);
        next += n;
    } else {
        // With neither header to set the length, the body runs until the connection ends, so all
        // remaining bytes belong to it and no further answer can follow.
        out.body = stream.substr(next);
        next = stream.size();
    }
    at = next;
    return true;
}

}  // namespace httpfuzz
