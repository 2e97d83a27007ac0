// Burst recognition and the logger byte parsers on any bytes.
#include <cmath>
#include <cstdint>
#include <span>

#include "fuzz_input.h"
#include "meter/protocol.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const meter::Burst burst = meter::ClassifyBurst(bytes);
    // Any input shorter than a full burst has to come out as OutOfStep; being recognised as any
    // other kind fails the run.
    if (size < meter::kBurstLength)
        fuzz::Check(burst.kind == meter::BurstKind::OutOfStep, "short burst recognised");
    // Only an announcement carries announcement fields. The results of the two calls are dropped,
    // so they are run only for crashes and sanitizer faults.
    if (burst.kind == meter::BurstKind::Announcement) {
        const double share = burst.announcement.UsedShare();
        fuzz::Check(std::isfinite(share), "used share not finite");
        (void)burst.announcement.RecordBytes();
        (void)burst.announcement.Full();
    }
    // The same bytes as logger material.
    const meter::SetHeader header = meter::ParseSetHeader(bytes);
    // Whatever the header says, the plan must use eight bytes per record, split into 256-byte
    // blocks plus a rest. Pacing is one byte, plus one per full block, plus one more for a
    // non-empty rest. For example, 40 records give 320 bytes: one block, a rest of 64 and 3 pacing
    // bytes.
    const meter::SetPacing plan = meter::PlanSet(header.recordCount);
    fuzz::Check(plan.recordBytes == header.recordCount * 8u, "record bytes");
    fuzz::Check(plan.fullBlocks * 256 + plan.restBytes == plan.recordBytes, "blocks and rest");
    fuzz::Check(plan.pacingBytes == 1 + plan.fullBlocks + (plan.restBytes != 0 ? 1 : 0), "pacing");
    (void)meter::ParseRecord(bytes.size() > 8 ? bytes.subspan(8) : bytes);
    return 0;
}
