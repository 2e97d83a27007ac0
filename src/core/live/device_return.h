#pragma once
// When a serial device that went away may be opened again. Its name alone
// proves nothing: a freed /dev/pts/N or /dev/ttyUSB0 is soon given to some
// other terminal or adapter. So a device comes back only as itself:
// - through its ports-folder entry, once that entry was removed or replaced
//   (published again by whoever owns the device); a link whose device died
//   stays dead until then;
// - as the same USB device: same vendor and product, and the same serial
//   number, or without one the same place on the bus.
#include <cstdint>
#include <string>

namespace airv::live {

// What lstat shows of a ports-folder entry.
struct EntryStamp {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changeNs = 0;  // status change time
    friend bool operator==(const EntryStamp&, const EntryStamp&) = default;
};

struct UsbIdentity {
    std::string vendor;  // hex, as the system reports it; empty when unknown
    std::string product;
    std::string serial;    // may be empty
    std::string location;  // the device's place on the bus (sysfs path)
    // Enough to recognise the device again.
    bool Known() const {
        return !vendor.empty() && !product.empty() && !(serial.empty() && location.empty());
    }
};

bool SameUsbDevice(const UsbIdentity& was, const UsbIdentity& now);

class DeviceReturn {
  public:
    // The device was opened; `entry` is its ports-folder entry (not present
    // when COM n came from the USB rule), `usb` what is known of it.
    void Opened(const EntryStamp& entry, const UsbIdentity& usb);
    // A look at the entry while the device is away.
    void Seen(const EntryStamp& entry);
    // The entry was removed or replaced since the device was opened.
    bool EntryRenewed() const { return renewed_; }
    bool FromEntry() const { return fromEntry_; }
    const UsbIdentity& Usb() const { return usb_; }

  private:
    EntryStamp opened_;
    UsbIdentity usb_;
    bool fromEntry_ = false;
    bool renewed_ = false;
};

}  // namespace airv::live
