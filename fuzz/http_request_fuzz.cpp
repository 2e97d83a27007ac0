// Any bytes, in any chunking: the request reader gives the same verdict as
// when fed at once, never takes more than it was given, stops within its
// limits, and a complete request has a token method and a path.
#include <cstdint>
#include <string>
#include <vector>

#include "export/http_request.h"
#include "fuzz_input.h"

using namespace airv;
using exports::HttpRequestParser;

namespace {

struct Outcome {
    std::vector<std::string> paths;  // of each complete request
    int failure = 0;
    std::size_t used = 0;
};

Outcome Run(std::string_view bytes, std::size_t chunk, const exports::HttpLimits& limits) {
    Outcome o;
    HttpRequestParser p(limits);
    std::size_t pos = 0;
    std::size_t sinceStart = 0;  // bytes used by the request under way
    while (pos < bytes.size()) {
        const std::string_view piece = bytes.substr(pos, chunk);
        const std::size_t used = p.Feed(piece);
        fuzz::Check(used <= piece.size(), "took more than it was given");
        pos += used;
        sinceStart += used;
        // Head bytes: the request line, the header bytes, line ends, a few
        // leading empty lines.
        fuzz::Check(sinceStart <= limits.maxRequestLine + limits.maxHeaderBytes +
                                      2 * limits.maxHeaderCount + 16,
                    "a request head beyond its limits");
        if (p.GetState() == HttpRequestParser::State::Failed) {
            fuzz::Check(p.FailureStatus() >= 400 && p.FailureStatus() < 600, "status");
            o.failure = p.FailureStatus();
            break;
        }
        if (p.GetState() == HttpRequestParser::State::Complete) {
            const auto& r = p.Request();
            fuzz::Check(!r.method.empty() && !r.path.empty(), "empty method or path");
            fuzz::Check(r.path[0] == '/' || r.path == "*", "path form");
            fuzz::Check(r.minorVersion >= 0 && r.minorVersion <= 9, "version");
            o.paths.push_back(r.path);
            p.Reset();
            sinceStart = 0;
            continue;
        }
        fuzz::Check(used == piece.size(), "stopped early while incomplete");
    }
    o.used = pos;
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::size_t chunk = 1 + in.Byte() % 32;
    exports::HttpLimits limits;
    limits.maxRequestLine = 16 + in.Byte();
    limits.maxHeaderBytes = 16 + in.U16() % 4096;
    limits.maxHeaderCount = 1 + in.Byte() % 64;
    const std::string bytes(in.Rest());
    const Outcome whole = Run(bytes, bytes.size() + 1, limits);
    const Outcome pieces = Run(bytes, chunk, limits);
    fuzz::Check(whole.paths == pieces.paths, "chunking changed the requests");
    fuzz::Check(whole.failure == pieces.failure, "chunking changed the verdict");
    fuzz::Check(whole.used == pieces.used, "chunking changed the bytes used");
    return 0;
}
