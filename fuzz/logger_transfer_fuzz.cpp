// The logger transfer fed with whatever a meter (or a broken cable) could
// send, in any split, with time passing and the link going away, then every
// stored set listed. Input: N, three bytes of M, then events: an opcode
// byte and its operands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "logger/set_listing.h"
#include "logger/set_stores.h"
#include "logger/transfer.h"
#include "meter/readings.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckActions(const airv::logger::TransferActions& a, int setCount) {
    if (a.progress) Check(*a.progress >= 0 && *a.progress <= 100);
    if (a.setRow) Check(*a.setRow >= 1 && *a.setRow <= setCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    using namespace airv;
    const meter::Announcement announcement{
        data[0], static_cast<std::uint32_t>((data[1] << 16) | (data[2] << 8) | data[3])};
    std::span<const std::uint8_t> in(data + 4, size - 4);

    logger::SetStores stores;
    logger::LoggerTransfer transfer(stores);
    std::int64_t now = 0;
    CheckActions(transfer.Start(announcement, now), announcement.setCount);
    Check(transfer.Running() == (announcement.setCount > 0));

    while (!in.empty()) {
        const std::uint8_t op = in[0];
        in = in.subspan(1);
        logger::TransferActions a;
        switch (op % 4) {
            case 0:
            case 1: {  // bytes from the meter, up to 64 of them
                const std::size_t n = std::min<std::size_t>(op / 4, in.size());
                now += op % 7;
                a = transfer.OnBytes(now, in.first(n));
                in = in.subspan(n);
                break;
            }
            case 2:  // time passes, then the armed deadline (or an early one)
                now += static_cast<std::int64_t>(op) * 60;
                a = transfer.OnDeadline(now);
                break;
            case 3:
                if (op == 0xFF) {
                    a = transfer.OnLinkLost(now);
                } else if (op == 0xFB) {
                    a = transfer.Cancel(now);
                } else {
                    now += op;
                    a = transfer.OnDeadline(now);
                }
                break;
        }
        CheckActions(a, announcement.setCount);
        if (a.finished) {
            Check(!transfer.Running());
            Check(a.finished->completeSets <= a.finished->setCount);
        }
        if (a.deadlineMs) Check(*a.deadlineMs >= now - 10000);
        // The announcement bounds what is taken as records.
        Check(transfer.ReceivedRecordBytes() <=
              std::max<std::int64_t>(0, announcement.RecordBytes()));
    }

    // Whatever arrived, listing a set never reads past its bytes.
    meter::Readings readings;
    for (int set = 1; set <= announcement.setCount; ++set) {
        const std::size_t held = stores.SetData[static_cast<std::size_t>(set)].size();
        if (stores.SetComplete[static_cast<std::size_t>(set)])
            Check(held == 8 + 8u * stores.SetRecords[static_cast<std::size_t>(set)]);
        const logger::SetListing listing(stores, set);
        Check(listing.ListableRecords() <= listing.Records());
        for (std::uint32_t k = 1; k <= listing.ListableRecords() && k <= 64; ++k)
            Check(!listing.Row(k, readings).empty());
        Check(listing.Row(listing.ListableRecords() + 1, readings).empty());
    }
    return 0;
}
