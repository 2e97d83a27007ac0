/*
 * Parses the head of an HTTP/1.x request as its bytes arrive. Feed gathers bytes into line_ up to
 * each LF, drops a trailing CR, and hands the line to TakeLine. TakeLine skips a few leading empty
 * lines, sends the first other line to TakeRequestLine and the following ones to TakeHeader, and
 * ends the head at the first empty line. Every refusal goes through Fail, which records a status
 * and reason and stops Feed; Reset clears everything except the limits before the next request.
 * DecodeBase64 and ParseBasicCredentials turn an Authorization value into a user and a password.
 */
#include "export/http_request.h"

#include <cstdint>

namespace airv::exports {

namespace {

// Empty lines a client may send before a request line (some send CR LF after
// a request body); more is not a client speaking HTTP.
constexpr int kMaxLeadingEmptyLines = 4;

// Visible ASCII except the separators listed; space, control characters and bytes from 0x7F up are
// refused.
bool IsTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    return std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsTokenChar(c)) return false;
    return true;
}

// ASCII only, with no locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Only spaces and tabs are removed; a CR inside the text stays.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

void HttpRequestParser::Reset() {
    state_ = State::Incomplete;
    request_ = {};
    line_.clear();
    sawRequestLine_ = false;
    started_ = false;
    connectionClose_ = false;
    connectionKeepAlive_ = false;
    sawHost_ = false;
    sawHostHeader_ = false;
    headerBytes_ = 0;
    headerCount_ = 0;
    failureStatus_ = 0;
    failureReason_.clear();
}

// Setting Failed ends Feed's loop; the partial line is dropped.
void HttpRequestParser::Fail(int status, std::string reason) {
    state_ = State::Failed;
    failureStatus_ = status;
    failureReason_ = std::move(reason);
    line_.clear();
}

// The loop stops as soon as the head is complete or refused, so the bytes after the empty line are
// not counted. The caller feeds them again after Reset as the next request.
std::size_t HttpRequestParser::Feed(std::string_view bytes) {
    std::size_t used = 0;
    while (used < bytes.size() && state_ == State::Incomplete) {
        const char c = bytes[used++];
        // A skipped leading empty line sets started_ back to false, so empty lines alone never
        // count as a request begun.
        started_ = true;
        if (c != '\n') {
            line_ += c;
            // Checked as the line grows, so an endless line costs no more
            // than its limit.
            const std::size_t limit =
                sawRequestLine_
                    ? limits_.maxHeaderBytes - std::min(headerBytes_, limits_.maxHeaderBytes)
                    : limits_.maxRequestLine;
            if (line_.size() > limit + 1) {  // + 1: the CR before the LF
                if (sawRequestLine_)
                    Fail(431, "the header lines are too long");
                else
                    Fail(414, "the request line is too long");
            }
            continue;
        }
        std::string_view line = line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A false result means the head is complete or refused, and Feed stops there.
        if (!TakeLine(line)) break;
        line_.clear();
    }
    return used;
}

bool HttpRequestParser::TakeLine(std::string_view line) {
    if (!sawRequestLine_) {
        if (line.empty()) {
            // Leading empty lines are skipped, a few of them.
            if (++headerCount_ > kMaxLeadingEmptyLines) {
                Fail(400, "empty lines instead of a request");
                return false;
            }
            started_ = false;
            return true;
        }
        headerCount_ = 0;
        sawRequestLine_ = true;
        return TakeRequestLine(line);
    }
    if (line.empty()) {
        // The end of the head.
        request_.keepAlive = request_.minorVersion >= 1 ? !connectionClose_
                                                        : connectionKeepAlive_ && !connectionClose_;
        // The Host check applies only from 1.1 on; an absolute-form target counts as a Host.
        if (request_.minorVersion >= 1 && !sawHost_) {
            Fail(400, "no Host header");
            return false;
        }
        state_ = State::Complete;
        // Returning false here stops Feed because the head is finished, not because it was
        // refused.
        return false;
    }
    return TakeHeader(line);
}

bool HttpRequestParser::TakeRequestLine(std::string_view line) {
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // The line must have exactly two spaces, so a doubled space or extra words are refused as
    // malformed.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        Fail(400, "malformed request line");
        return false;
    }
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (!IsToken(method)) {
        Fail(400, "malformed method");
        return false;
    }
    // The version must be exactly "HTTP/d.d". A well-formed version with a major digit other than
    // 1, such as "HTTP/2.0", gets 505 rather than 400.
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
        Fail(400, "malformed HTTP version");
        return false;
    }
    if (version[5] != '1') {
        Fail(505, "only HTTP/1.x is spoken here");
        return false;
    }
    if (target.empty()) {
        Fail(400, "empty request target");
        return false;
    }
    for (char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            Fail(400, "malformed request target");
            return false;
        }
    }
    std::string_view path = target;
    // The absolute form ("http://host:9101/metrics") names the path after the
    // authority.
    for (std::string_view scheme : {"http://", "https://"}) {
        if (path.size() >= scheme.size() && EqualsNoCase(path.substr(0, scheme.size()), scheme)) {
            path.remove_prefix(scheme.size());
            const std::size_t slash = path.find('/');
            path = slash == std::string_view::npos ? std::string_view("/") : path.substr(slash);
            sawHost_ = true;  // the authority stands for the Host header
            break;
        }
    }
    // path is never empty here: the target was checked as non-empty, and the absolute form leaves
    // "/" or text starting with a slash.
    if (path.front() != '/' && path != "*") {
        Fail(400, "malformed request target");
        return false;
    }
    request_.method = method;
    request_.target = target;
    // "/metrics?x=1" gives "/metrics"; a target without '?' is kept whole.
    request_.path = path.substr(0, path.find('?'));
    request_.minorVersion = version[7] - '0';
    return true;
}

bool HttpRequestParser::TakeHeader(std::string_view line) {
    // Each line costs its length plus two for CR LF, even when only an LF was sent. The count is
    // checked before the bytes.
    headerBytes_ += line.size() + 2;
    if (++headerCount_ > limits_.maxHeaderCount) {
        Fail(431, "too many header lines");
        return false;
    }
    if (headerBytes_ > limits_.maxHeaderBytes) {
        Fail(431, "the header lines are too long");
        return false;
    }
    // Obsolete line folding, a continuation line starting with space or tab, is refused.
    if (line.front() == ' ' || line.front() == '\t') {
        Fail(400, "folded header line");
        return false;
    }
    const std::size_t colon = line.find(':');
    // The name must be a token, so a space before the colon is refused.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
        Fail(400, "malformed header line");
        return false;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) {
            Fail(400, "control character in a header value");
            return false;
        }
    }
    if (EqualsNoCase(name, "host")) {
        if (sawHostHeader_) {
            Fail(400, "more than one Host header");
            return false;
        }
        sawHostHeader_ = true;
        sawHost_ = true;
    } else if (EqualsNoCase(name, "connection")) {
        // A comma list; each option is trimmed and compared without regard to case, and unknown
        // options are ignored.
        std::string_view rest = value;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view option = Trim(rest.substr(0, comma));
            if (EqualsNoCase(option, "close")) connectionClose_ = true;
            if (EqualsNoCase(option, "keep-alive")) connectionKeepAlive_ = true;
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    } else if (EqualsNoCase(name, "content-length")) {
        // Only up to 18 decimal digits are accepted, and the number itself is not kept. Only a
        // nonzero digit marks a body, so "000" means no body.
        if (value.empty() || value.size() > 18 ||
            value.find_first_not_of("0123456789") != std::string_view::npos) {
            Fail(400, "malformed Content-Length");
            return false;
        }
        if (value.find_first_not_of('0') != std::string_view::npos) request_.hasBody = true;
    } else if (EqualsNoCase(name, "transfer-encoding")) {
        // Any Transfer-Encoding, whatever its value, counts as a body.
        request_.hasBody = true;
    } else if (EqualsNoCase(name, "authorization")) {
        // A later Authorization header replaces an earlier one.
        request_.authorization = value;
    }
    return true;
}

std::string_view HttpReason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Error";
    }
}

// Each character adds 6 bits, and every full 8 bits give a byte. Four characters give three bytes;
// with "==", the two data characters give one byte and the 4 leftover bits are dropped. '=' is
// accepted only in the last two positions. Empty text decodes to an empty string and returns true.
bool DecodeBase64(std::string_view text, std::string* out) {
    out->clear();
    if (text.size() % 4 != 0) return false;
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=' && i + 2 >= text.size()) {
            ++padding;
            continue;
        } else
            return false;
        // A data character after '=' is refused.
        if (padding > 0) return false;  // data after padding
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return padding <= 2;
}

bool ParseBasicCredentials(std::string_view authorization, std::string* user,
                           std::string* password) {
    // The scheme is the word before the first space, matched without regard to case. The user ends
    // at the first colon, so a password may contain colons; an empty user is accepted.
    const std::size_t space = authorization.find(' ');
    if (space == std::string_view::npos || !EqualsNoCase(authorization.substr(0, space), "basic"))
        return false;
    std::string decoded;
    if (!DecodeBase64(Trim(authorization.substr(space + 1)), &decoded)) return false;
    const std::size_t colon = decoded.find(':');
    if (colon == std::string::npos) return false;
    *user = decoded.substr(0, colon);
    *password = decoded.substr(colon + 1);
    return true;
}

}  // namespace airv::exports
