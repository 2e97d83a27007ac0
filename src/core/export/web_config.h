#pragma once
// The web configuration file of a metrics endpoint, in the form Prometheus
// exporters read (a YAML file given with --web.config.file):
//
//   tls_server_config:
//     cert_file: server.crt
//     key_file: server.key
//     client_auth_type: RequireAndVerifyClientCert   # optional
//     client_ca_file: clients.crt                    # optional
//     min_version: TLS12                             # optional
//   basic_auth_users:
//     prometheus: $2y$10$...                         # bcrypt hashes only
//
// Only this block-mapping subset of YAML is read (two levels, plain or quoted
// scalars, comments); anything else, and any key not listed here, is refused
// with its line number rather than ignored, so a setting that was meant to
// protect the endpoint never silently does nothing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace airv::exports {

struct WebConfig {
    bool tls = false;  // a tls_server_config block was given
    std::string certFile;
    std::string keyFile;
    std::string clientCaFile;
    // NoClientCert (default), RequestClientCert, RequireAnyClientCert,
    // VerifyClientCertIfGiven, RequireAndVerifyClientCert.
    std::string clientAuthType = "NoClientCert";
    std::string minVersion;  // "", TLS10, TLS11, TLS12, TLS13
    std::string maxVersion;
    // User name and bcrypt hash, in file order.
    std::vector<std::pair<std::string, std::string>> basicAuthUsers;
};

// The settings, or nullopt with "line N: why" in `error`. Paths are returned
// as written (relative ones are relative to the file's folder).
std::optional<WebConfig> ParseWebConfig(std::string_view text, std::string* error);

// True for a bcrypt hash ("$2a$", "$2b$" or "$2y$", cost 4 to 31, 53
// characters of salt and hash).
bool IsBcryptHash(std::string_view hash);

}  // namespace airv::exports
