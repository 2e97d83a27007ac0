#include "live/device_return.h"

namespace airv::live {

bool SameUsbDevice(const UsbIdentity& was, const UsbIdentity& now) {
    if (!was.Known() || !now.Known()) return false;
    if (was.vendor != now.vendor || was.product != now.product) return false;
    if (!was.serial.empty()) return was.serial == now.serial;
    return now.serial.empty() && was.location == now.location;
}

void DeviceReturn::Opened(const EntryStamp& entry, const UsbIdentity& usb) {
    opened_ = entry;
    usb_ = usb;
    fromEntry_ = entry.present;
    renewed_ = false;
}

void DeviceReturn::Seen(const EntryStamp& entry) {
    if (!fromEntry_ || renewed_) return;
    // Gone once, or another file under the name (a new link has a new inode;
    // a reused inode still has a new change time).
    if (!entry.present || entry != opened_) renewed_ = true;
}

}  // namespace airv::live
