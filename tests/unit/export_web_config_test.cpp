// The web configuration file of the metrics endpoint: the Prometheus form is
// read, and anything it cannot honour is refused with its line.
#include <gtest/gtest.h>

#include <string>

#include "export/web_config.h"

namespace airv::exports {
namespace {

// A string in the bcrypt hash form that IsBcryptHash accepts, used wherever a valid password entry
// is needed.
constexpr const char* kHash = "$2y$10$lLE8.QF5eH2a3/r7yJ2IJeBZ1aNy4Rzh8xOLhvL5xYZr8I1nQKp8W";

// Covers the accepted YAML subset: a document marker, comment lines and trailing comments, and
// single- or double-quoted values, where the quoted key path keeps its space. It also covers
// quoted keys, a CRLF blank line and four-space indentation. Users keep file order.
TEST(WebConfig, ReadsTheExporterForm) {
    const std::string text = std::string(
                                 "---\n"
                                 "# the endpoint of the floor-2 meter\n"
                                 "tls_server_config:\n"
                                 "  cert_file: server.crt   # next to this file\n"
                                 "  key_file: '/etc/airvantis/server key.pem'\n"
                                 "  client_auth_type: RequireAndVerifyClientCert\n"
                                 "  client_ca_file: \"ca.crt\"\n"
                                 "  min_version: TLS12\n"
                                 "\r\n"
                                 "basic_auth_users:\n"
                                 "    prometheus: ") +
                             kHash + "\n    'grafana': \"" + kHash + "\"\n";
    std::string error;
    const auto c = ParseWebConfig(text, &error);
    // ASSERT stops here if parsing fails, printing the parser's error.
    ASSERT_TRUE(c) << error;
    // tls is set because a tls_server_config block is present.
    EXPECT_TRUE(c->tls);
    EXPECT_EQ(c->certFile, "server.crt");
    EXPECT_EQ(c->keyFile, "/etc/airvantis/server key.pem");
    EXPECT_EQ(c->clientAuthType, "RequireAndVerifyClientCert");
    EXPECT_EQ(c->clientCaFile, "ca.crt");
    EXPECT_EQ(c->minVersion, "TLS12");
    ASSERT_EQ(c->basicAuthUsers.size(), 2u);
    EXPECT_EQ(c->basicAuthUsers[0].first, "prometheus");
    EXPECT_EQ(c->basicAuthUsers[1].first, "grafana");
    EXPECT_EQ(c->basicAuthUsers[1].second, kHash);

    // A file of only comments is valid and yields neither TLS nor users. A users block without TLS
    // is also valid, even with no final newline.
    const auto empty = ParseWebConfig("# nothing\n", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_FALSE(empty->tls);
    EXPECT_TRUE(empty->basicAuthUsers.empty());
    const auto usersOnly = ParseWebConfig(std::string("basic_auth_users:\n  a: ") + kHash, &error);
    ASSERT_TRUE(usersOnly) << error;
    EXPECT_FALSE(usersOnly->tls);
}

// Every case must be refused, with an error containing the given phrase. Most phrases include the
// 1-based line of the offending text. Blocks that are known but not supported, unknown keys,
// values that are not bcrypt hashes and duplicates are refused. So are indentation faults, YAML
// beyond plain keys, unknown TLS versions and client-auth settings that do not fit together.
TEST(WebConfig, RefusesWhatItCannotHonour) {
    const std::string users = std::string("basic_auth_users:\n  a: ") + kHash + "\n";
    struct Case {
        std::string text;
        const char* saying;
    };
    const Case cases[] = {
        {"tls_server_config:\n  cert_file: a.crt\n", "needs cert_file and key_file"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  cipher_suites: x\n",
         "line 4: tls_server_config.cipher_suites is not supported"},
        {"http_server_config:\n  http2: false\n", "line 1: http_server_config is not supported"},
        {"basic_auth_user:\n  a: b\n", "line 1: unknown setting basic_auth_user"},
        {"basic_auth_users:\n  a: plain-password\n", "line 2: the password of a is not a bcrypt"},
        {"basic_auth_users:\n  a: $2y$10$short\n", "not a bcrypt"},
        {users + "basic_auth_users:\n", "given twice"},
        {"basic_auth_users:\n  a: " + std::string(kHash) + "\n  a: " + kHash + "\n",
         "line 3: a given twice"},
        {"basic_auth_users:\n  a: " + std::string(kHash) + "\n   b: " + kHash + "\n",
         "line 3: unexpected indentation"},
        {"basic_auth_users:\n\ta: x\n", "line 2: a tab in the indentation"},
        {"basic_auth_users: [a]\n", "line 1: YAML beyond plain keys"},
        {"basic_auth_users: a\n", "must be a mapping"},
        {"basic_auth_users:\n  - a\n", "a list item"},
        {"basic_auth_users:\n  a: &x y\n", "YAML beyond"},
        {"  a: b\n", "outside a block"},
        {"tls_server_config:\n  cert_file: 'a\n", "closing quote"},
        {"tls_server_config:\n  min_version: SSL3\n", "unknown TLS version"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  client_auth_type: "
         "RequireAndVerifyClientCert\n",
         "needs client_ca_file"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  client_ca_file: c\n",
         "does not verify"},
        {"tls_server_config:\n  cert_file:\n", "needs a value"},
        {"tls_server_config:\n  cert_file: a b c\n  key_file: b\n  x:y\n",
         "line 4: no blank after the ':'"},
        {std::string("basic_auth_users:\n  a\x01: b\n"), "control character"},
    };
    // A fresh error string per case, so a message cannot leak from one case into the next.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseWebConfig(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.saying), std::string::npos) << c.text << " said: " << error;
    }
}

// Each change to kHash breaks one part of the form. The letter at index 2 after "$2" is altered,
// then the two cost digits are set to 03, then index 20 in the salt and hash part becomes '*', and
// finally an extra character changes the length.
TEST(WebConfig, BcryptHashForm) {
    EXPECT_TRUE(IsBcryptHash(kHash));
    std::string other = kHash;
    other[2] = 'x';
    EXPECT_FALSE(IsBcryptHash(other));
    other = kHash;
    other[4] = '0';
    other[5] = '3';  // cost 3
    EXPECT_FALSE(IsBcryptHash(other));
    other = kHash;
    other[20] = '*';
    EXPECT_FALSE(IsBcryptHash(other));
    EXPECT_FALSE(IsBcryptHash(std::string(kHash) + "x"));
}

}  // namespace
}  // namespace airv::exports
