#pragma once
// A picture box that keeps what was drawn on it (auto-redraw): pictures are
// painted into a retained pixmap, banners are printed onto it, and the
// widget shows the pixmap.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace airv::launcher {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Changing the background clears the picture to it.
    void SetBackground(const QColor& color);
    QColor Background() const { return background_; }
    void Clear();
    // Paints `image` stretched over the whole box. False when it did not load.
    bool PaintStretched(const QString& imageFile);
    // Prints `text` once, centred: its top left at ((width - text width) / 2
    // + left, (height - text height) / 2 + top).
    void PrintCentred(const QString& text, int fontPixels);

    const QPixmap& Picture() const { return picture_; }
    // Where the last text went, and its size (for checks).
    QRect LastPrint() const { return lastPrint_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QColor background_;
    QPixmap picture_;
    QRect lastPrint_;
};

}  // namespace airv::launcher
