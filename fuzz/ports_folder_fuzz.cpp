// COM n resolution from the ports folder's texts: an entry file's content
// gives either a refused name or a clean absolute path; the USB rule over any
// /dev listing picks a name that is in it; the return rule for a lost device
// follows any sequence of looks at its entry.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "live/device_return.h"
#include "live/open_failure.h"
#include "live/ports_folder.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.Byte();
    if (mode % 3 == 0) {
        const auto path = live::DevicePathFromEntryText(std::string(in.Rest()));
        if (!path) return 0;
        if (!live::DevicePathProblem(*path)) {
            fuzz::Check(path->front() == '/', "accepted a relative name");
            fuzz::Check(path->size() <= live::kMaxDevicePathBytes, "accepted a long name");
            for (char c : *path)
                fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                            "accepted a control character");
        }
    } else if (mode % 3 == 1) {
        const int com = static_cast<std::int8_t>(in.Byte());
        std::vector<std::string> names;
        while (!in.Empty() && names.size() < 64) names.emplace_back(in.Bytes(in.Byte() % 16));
        const auto device = live::DefaultUsbDevice(com, names);
        if (device) {
            fuzz::Check(com >= 1, "a device for COM 0 or less");
            bool listed = false;
            for (const std::string& name : names) listed = listed || "/dev/" + name == *device;
            fuzz::Check(listed, "a device that is not in the listing");
        }
    } else {
        live::DeviceReturn rule;
        const auto stamp = [&in] {
            live::EntryStamp s;
            s.present = in.Byte() % 4 != 0;
            if (s.present) {
                s.device = in.Byte() % 2;
                s.inode = in.Byte() % 4;
                s.changeNs = in.Byte() % 4;
            }
            return s;
        };
        const live::EntryStamp first = stamp();
        rule.Opened(first, {});
        bool changed = false;
        while (!in.Empty()) {
            const live::EntryStamp now = stamp();
            changed = changed || !(now == first);
            rule.Seen(now);
            fuzz::Check(rule.EntryRenewed() == (first.present && changed), "renewal rule");
        }
        live::DeviceAccess access;
        access.error = mode;
        access.statOk = true;
        access.gid = in.Byte();
        access.mode = in.U16();
        (void)live::OpenFailureText(access);
    }
    return 0;
}
