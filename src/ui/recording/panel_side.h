#pragma once
// What the recording controller needs of the main window, as three small
// interfaces so that it can be driven without one; PanelAdapter binds them
// to the real Panel.
#include <QDateTime>
#include <QString>
#include <array>

namespace airv::ui {

// The eight value labels read at a sampling moment, in record order:
// LblAir, UsedC, UsedDC, UsedWC, LblRH, UsedF, UsedDF, UsedWF.
class SampleSource {
  public:
    virtual ~SampleSource() = default;
    virtual std::array<QString, 8> SampleTexts() const = 0;
};

// LblRec, LblCount, LblFileName and the face of toolbar button 1.
class Indicators {
  public:
    virtual ~Indicators() = default;
    virtual void SetRecordingFace(bool recording) = 0;
    virtual void SetRecVisible(bool visible) = 0;
    virtual void SetRecText(const QString& text) = 0;
    virtual void SetCountText(const QString& text) = 0;
    virtual void SetFileNameText(const QString& text) = 0;
};

// Timer1 of the main window (the live reading cycle).
class LiveTimer {
  public:
    virtual ~LiveTimer() = default;
    virtual void Stop() = 0;
    virtual void Start() = 0;
};

// The PC clock: the time of day stamps samples, the date names the automatic
// list files.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock final : public Clock {
  public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace airv::ui
