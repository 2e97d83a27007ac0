// The lock file parser on any bytes: a PID it returns is positive, and the
// names it returns are short and printable (they go into a message).
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "live/serial_lock.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto content = live::ParseLockFile(bytes);
    if (!content) return 0;
    fuzz::Check(content->pid > 0, "a PID that is not positive");
    for (const std::string* name : {&content->program, &content->host}) {
        fuzz::Check(name->size() <= 64, "a name longer than 64 bytes");
        for (char c : *name)
            fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a control character");
    }
    live::LockFacts facts{live::LockFacts::Holder::Running, "/var/lock/LCK..x", content->pid,
                          content->program, content->host};
    fuzz::Check(!live::LockedText(facts).empty(), "no text");
    return 0;
}
