// Any file content: the web configuration reader answers with settings that
// hold what they promise (bcrypt hashes only, a certificate and key with
// TLS) or with a reason, and gives the same answer twice.
#include <cstdint>
#include <string>

#include "export/web_config.h"
#include "fuzz_input.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::string text(in.Rest());
    std::string error;
    const auto config = exports::ParseWebConfig(text, &error);
    std::string again;
    const auto second = exports::ParseWebConfig(text, &again);
    fuzz::Check(config.has_value() == second.has_value() && error == again, "not repeatable");
    if (!config) {
        fuzz::Check(!error.empty(), "refused without a reason");
        return 0;
    }
    for (const auto& [user, hash] : config->basicAuthUsers) {
        fuzz::Check(!user.empty(), "empty user");
        fuzz::Check(exports::IsBcryptHash(hash), "a password that is not a bcrypt hash");
    }
    if (config->tls) fuzz::Check(!config->certFile.empty() && !config->keyFile.empty(), "tls");
    return 0;
}
