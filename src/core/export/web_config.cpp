/*
 * Parses a small YAML subset describing a web server's TLS settings and basic-auth users into a
 * WebConfig, and rejects anything outside that subset with a line-numbered message. ParseWebConfig
 * splits the text into lines, skips blanks, comments and document markers, and hands each other
 * line to SplitLine, which calls ReadScalar for quoted keys and all values. A top-level key opens
 * a block. Indented lines must share that block's single indentation and go either to TakeTlsKey
 * or to the bcrypt check. The TLS rules that link several keys are checked only after the last
 * line.
 */
#include "export/web_config.h"

#include <algorithm>
#include <array>

namespace airv::exports {

namespace {

struct Line {
    // The 1-based line number, kept for error messages.
    int number = 0;
    std::size_t indent = 0;
    std::string key;
    std::string value;
    bool hasValue = false;  // something after the colon
};

// Always returns false, so a caller can return its result directly. With a null error it only
// returns false.
bool Fail(std::string* error, int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A scalar: plain, 'single' (with '' for a quote) or "double" (with \" \\ \/
// escapes). Returns the rest after it in `rest`.
bool ReadScalar(std::string_view in, std::string* out, std::string_view* rest, std::string* why) {
    // A quoted scalar ends right after its closing quote, and rest starts there for the caller to
    // check. Inside quotes, '#' and ':' are plain content, and '' gives one quote; for example,
    // 'it''s' reads as it's.
    out->clear();
    if (in.empty()) {
        *rest = in;
        return true;
    }
    if (in.front() == '\'' || in.front() == '"') {
        const char quote = in.front();
        for (std::size_t i = 1; i < in.size(); ++i) {
            const char c = in[i];
            if (quote == '\'' && c == '\'') {
                if (i + 1 < in.size() && in[i + 1] == '\'') {
                    *out += '\'';
                    ++i;
                    continue;
                }
                *rest = in.substr(i + 1);
                return true;
            }
            if (quote == '"' && c == '"') {
                *rest = in.substr(i + 1);
                return true;
            }
            if (quote == '"' && c == '\\') {
                // A backslash as the last character leaves the loop and is reported as a missing
                // closing quote.
                if (i + 1 >= in.size()) break;
                const char e = in[++i];
                if (e == '"' || e == '\\' || e == '/') {
                    *out += e;
                    continue;
                }
                *why = "an escape other than \\\" \\\\ \\/ in a quoted value";
                return false;
            }
            *out += c;
        }
        *why = "a quoted value without its closing quote";
        return false;
    }
    // Plain: up to a comment (" #") or the end.
    std::size_t end = in.size();
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A '#' counts as a comment only after a blank; for example, "a#b" is kept whole, while "a
        // #b" gives "a".
        if (in[i] == '#' && i > 0 && (in[i - 1] == ' ' || in[i - 1] == '\t')) {
            end = i;
            break;
        }
    }
    const std::string_view value = TrimRight(in.substr(0, end));
    static constexpr std::string_view kIndicators = "[]{}&*!|>%@`";
    // Only the first character is tested. "{}" is let through because it is the empty mapping that
    // the top-level keys accept.
    if (!value.empty() && kIndicators.find(value.front()) != std::string_view::npos &&
        value != "{}") {
        *why = "YAML beyond plain keys and values (flow, anchor, tag or block scalar)";
        return false;
    }
    *out = value;
    *rest = in.substr(end);
    return true;
}

bool SplitLine(std::string_view raw, int number, Line* line, std::string* error) {
    line->number = number;
    std::size_t indent = 0;
    while (indent < raw.size() && raw[indent] == ' ') ++indent;
    if (indent < raw.size() && raw[indent] == '\t')
        return Fail(error, number, "a tab in the indentation");
    line->indent = indent;
    std::string_view rest = raw.substr(indent);
    // rest is never empty here, because the caller passes only right-trimmed lines that hold a
    // non-blank character.
    if (rest.front() == '-') return Fail(error, number, "a list item where a key was expected");
    std::string why;
    std::string key;
    if (rest.front() == '\'' || rest.front() == '"') {
        if (!ReadScalar(rest, &key, &rest, &why)) return Fail(error, number, why);
    } else {
        // A plain key runs up to the first colon, so it cannot contain one; quoted keys can.
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return Fail(error, number, "no ':' after the key");
        key = TrimRight(rest.substr(0, colon));
        rest = rest.substr(colon);
    }
    if (rest.empty() || rest.front() != ':') return Fail(error, number, "no ':' after the key");
    rest.remove_prefix(1);
    // YAML needs a blank or the line end after the colon; for example, "key:value" is refused.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
        return Fail(error, number, "no blank after the ':'");
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (key.empty()) return Fail(error, number, "an empty key");
    line->key = key;
    // A line that ends at the colon, or in a comment, is a block header and keeps hasValue false.
    if (rest.empty() || rest.front() == '#') return true;
    if (!ReadScalar(rest, &line->value, &rest, &why)) return Fail(error, number, why);
    rest = TrimRight(rest);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() != '#')
        return Fail(error, number, "something after the value");
    // hasValue is true even for an empty quoted value such as '', which the top-level keys treat
    // as empty.
    line->hasValue = true;
    return true;
}

bool TakeTlsKey(const Line& l, WebConfig& c, std::string* error) {
    static constexpr std::array<std::string_view, 5> kAuthTypes = {
        "NoClientCert", "RequestClientCert", "RequireAnyClientCert", "VerifyClientCertIfGiven",
        "RequireAndVerifyClientCert"};
    static constexpr std::array<std::string_view, 4> kVersions = {"TLS10", "TLS11", "TLS12",
                                                                  "TLS13"};
    // Every TLS key needs a non-empty value, and only the names in these two tables are accepted
    // for the auth type and the versions.
    if (!l.hasValue || l.value.empty())
        return Fail(error, l.number, "tls_server_config." + l.key + " needs a value");
    if (l.key == "cert_file") {
        c.certFile = l.value;
    } else if (l.key == "key_file") {
        c.keyFile = l.value;
    } else if (l.key == "client_ca_file") {
        c.clientCaFile = l.value;
    } else if (l.key == "client_auth_type") {
        if (std::find(kAuthTypes.begin(), kAuthTypes.end(), l.value) == kAuthTypes.end())
            return Fail(error, l.number, "unknown client_auth_type " + l.value);
        c.clientAuthType = l.value;
    } else if (l.key == "min_version" || l.key == "max_version") {
        if (std::find(kVersions.begin(), kVersions.end(), l.value) == kVersions.end())
            return Fail(error, l.number, "unknown TLS version " + l.value + " (TLS10 to TLS13)");
        (l.key == "min_version" ? c.minVersion : c.maxVersion) = l.value;
    } else {
        return Fail(error, l.number, "tls_server_config." + l.key + " is not supported");
    }
    return true;
}

}  // namespace

// The accepted shape is "$2" plus a, b or y, then '$', a two-digit cost from 04 to 31, '$', and 53
// characters of the bcrypt alphabet, 60 in all. For example, "$2b$12$" plus 53 such characters
// passes, and cost 03 fails. The hash is only shaped, not decoded.
bool IsBcryptHash(std::string_view hash) {
    if (hash.size() != 60 || hash[0] != '$' || hash[1] != '2' || hash[3] != '$' || hash[6] != '$')
        return false;
    if (hash[2] != 'a' && hash[2] != 'b' && hash[2] != 'y') return false;
    if (hash[4] < '0' || hash[4] > '3' || hash[5] < '0' || hash[5] > '9') return false;
    const int cost = (hash[4] - '0') * 10 + (hash[5] - '0');
    if (cost < 4 || cost > 31) return false;
    static constexpr std::string_view kAlphabet =
        "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (char ch : hash.substr(7))
        if (kAlphabet.find(ch) == std::string_view::npos) return false;
    return true;
}

std::optional<WebConfig> ParseWebConfig(std::string_view text, std::string* error) {
    WebConfig c;
    enum class Block { None, Tls, Users, Empty };
    Block block = Block::None;
    std::size_t childIndent = 0;
    bool seenTls = false, seenUsers = false;
    std::vector<std::string> seenKeys;  // of the current block
    int number = 0;
    std::size_t pos = 0;
    // Using <= runs the body once more for a last line without a line end, and once for empty
    // text; pos moves past the end after the last piece.
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++number;
        // One trailing carriage return is dropped, so CRLF files are read. Any other control byte
        // except tab rejects the whole text.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        for (char ch : raw) {
            const auto u = static_cast<unsigned char>(ch);
            if ((u < 0x20 && ch != '\t') || u == 0x7F) {
                Fail(error, number, "a control character");
                return std::nullopt;
            }
        }
        const std::string_view content = TrimRight(raw);
        const std::size_t first = content.find_first_not_of(' ');
        // Blank and comment lines are skipped at any indentation, but document markers only at
        // column 0.
        if (first == std::string_view::npos || content[first] == '#') continue;
        if (first == 0 && (content == "---" || content == "...")) continue;
        Line l;
        if (!SplitLine(content, number, &l, error)) return std::nullopt;
        // Every top-level line resets the block state, so a block ends at the next top-level key,
        // and duplicate keys are looked for only within one block.
        if (l.indent == 0) {
            block = Block::None;
            childIndent = 0;
            seenKeys.clear();
            if (l.key == "tls_server_config" || l.key == "basic_auth_users") {
                bool& seen = l.key == "tls_server_config" ? seenTls : seenUsers;
                if (seen) {
                    Fail(error, number, l.key + " given twice");
                    return std::nullopt;
                }
                seen = true;
                // A top-level key may carry only "{}" or an empty quoted value. That makes the
                // block Empty, so any indented line after it is refused; for example,
                // "basic_auth_users: {}" means no users.
                if (l.hasValue && l.value != "{}" && !l.value.empty()) {
                    Fail(error, number, l.key + " must be a mapping");
                    return std::nullopt;
                }
                block = l.hasValue                     ? Block::Empty
                        : l.key == "tls_server_config" ? Block::Tls
                                                       : Block::Users;
                // c.tls is set even for an empty block, so "tls_server_config: {}" later fails for
                // lacking cert_file and key_file.
                if (l.key == "tls_server_config") c.tls = true;
                continue;
            }
            Fail(error, number,
                 l.key == "http_server_config" ? "http_server_config is not supported"
                                               : "unknown setting " + l.key);
            return std::nullopt;
        }
        if (block == Block::None || block == Block::Empty) {
            Fail(error, number, "an indented line outside a block");
            return std::nullopt;
        }
        // The first child line fixes the indentation, and its siblings must match it exactly, so
        // deeper nesting is refused.
        if (childIndent == 0) childIndent = l.indent;
        if (l.indent != childIndent) {
            Fail(error, number, "unexpected indentation");
            return std::nullopt;
        }
        if (std::find(seenKeys.begin(), seenKeys.end(), l.key) != seenKeys.end()) {
            Fail(error, number, l.key + " given twice");
            return std::nullopt;
        }
        seenKeys.push_back(l.key);
        if (block == Block::Tls) {
            if (!TakeTlsKey(l, c, error)) return std::nullopt;
            continue;
        }
        // In the users block, each key is a user name and its value must pass IsBcryptHash. Users
        // keep the file's order.
        if (!l.hasValue || !IsBcryptHash(l.value)) {
            Fail(error, number, "the password of " + l.key + " is not a bcrypt hash");
            return std::nullopt;
        }
        c.basicAuthUsers.emplace_back(l.key, l.value);
    }
    // These checks wait until the end because the TLS keys may come in any order. The two
    // verifying auth types need client_ca_file, and any other auth type must not have one.
    if (c.tls) {
        if (c.certFile.empty() || c.keyFile.empty()) {
            if (error) *error = "tls_server_config needs cert_file and key_file";
            return std::nullopt;
        }
        const bool verifies = c.clientAuthType == "VerifyClientCertIfGiven" ||
                              c.clientAuthType == "RequireAndVerifyClientCert";
        if (verifies && c.clientCaFile.empty()) {
            if (error) *error = c.clientAuthType + " needs client_ca_file";
            return std::nullopt;
        }
        if (!verifies && !c.clientCaFile.empty()) {
            if (error) *error = "client_ca_file is given but client_auth_type does not verify";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace airv::exports
