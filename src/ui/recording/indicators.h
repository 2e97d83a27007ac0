#pragma once
// What the recording shows on the main window, as a small interface so that
// the recording controller runs in tests without one.
#include <QString>

namespace airv::ui {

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

}  // namespace airv::ui
