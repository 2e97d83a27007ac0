#pragma once
// Positions and sizes of the launcher's windows, kept in twips as they were
// laid out and turned into pixels at 15 twips per pixel.
#include <QRect>

namespace airv::launcher {

constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

struct TwipRect {
    int left, top, width, height;
    QRect Pixels() const { return QRect(Px(left), Px(top), Px(width), Px(height)); }
};

// Points to pixels: 20 twips per point.
constexpr int FontPixels(double points) {
    return static_cast<int>(points * 20.0 / kTwipsPerPixel + 0.5);
}

namespace autointerface {
constexpr TwipRect kClient{0, 0, 7620, 6375};
constexpr TwipRect kBoardPicture{0, 0, 7620, 6375};
constexpr TwipRect kProductPicture{0, 0, 735, 735};
constexpr TwipRect kSoftwareInstall{120, 5280, 1335, 615};
constexpr TwipRect kDrivers{1560, 5280, 1335, 615};
constexpr TwipRect kProtocol{3000, 5280, 1335, 615};
constexpr TwipRect kUserManual{4440, 5280, 1335, 615};
constexpr TwipRect kExitbtn{5880, 5280, 1575, 615};
}  // namespace autointerface

namespace usbdriver {
constexpr TwipRect kClient{0, 0, 4590, 2535};
constexpr TwipRect kDriverimg{0, 0, 4575, 2535};
constexpr TwipRect kWinxp{120, 2040, 1095, 375};
constexpr TwipRect kWin7{1200, 2040, 1095, 375};
constexpr TwipRect kWin8{2280, 2040, 1095, 375};
constexpr TwipRect kWin10{3360, 2040, 1095, 375};  // placed on Driverimg
constexpr TwipRect kBtnWindows{120, 1800, 2175, 615};
constexpr TwipRect kBtnMac{2400, 1800, 2175, 615};
}  // namespace usbdriver

}  // namespace airv::launcher
