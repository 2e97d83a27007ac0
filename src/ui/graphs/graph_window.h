#pragma once
// What the real-time graph and the data plot windows share: the client area
// is one retained image, `Toolbar1` ("Limit", "Print") lies over its top edge,
// and every resize (minimise and restore included) lays the drawing out anew.
#include <QWidget>

#include "ui/common/captions.h"
#include "ui/common/commands.h"
#include "ui/graphs/image_canvas.h"

class QAction;
class QToolBar;

namespace airv::ui {

class ImagePrinter;

class GraphWindow : public QWidget {
    Q_OBJECT
  public:
    // The client area both windows open with (5880 x 5745 twips).
    static constexpr int kClientWidth = 392;
    static constexpr int kClientHeight = 383;

    // The toolbar's commands go to `commands` (may be null: they do nothing).
    GraphWindow(const QString& objectName, texts::Str caption, const QFont& font,
                ImagePrinter& printer, CommandHandler* commands, QWidget* parent);
    ~GraphWindow() override;

    QToolBar* Toolbar() const { return toolbar_; }
    QAction* Button(const QString& key) const;
    ImageCanvas& Canvas() { return canvas_; }
    // A copy of what the window shows.
    QImage Snapshot() const { return canvas_.Image().copy(); }

    // "Print": the image on the default printer with the toolbar hidden
    // meanwhile; the toolbar is shown again whatever happens.
    bool Print();

  signals:
    // Emitted once when the window closes.
    void closed();

  protected:
    // Lays the drawing out for a client area of this size; (0, 0) while the
    // window is minimised.
    virtual void LayOut(QSize client) = 0;
    // The language changed: the drawing takes it at the next LayOut, which
    // follows at once (a new sweep, as after a resize).
    virtual void FollowLanguage() = 0;
    // Adds the buttons of `toolbar` from the command table to the window's
    // toolbar; a window of its own kind adds its own after the graphs' ones.
    void AddButtons(ui::Toolbar toolbar);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    ImagePrinter& printer_;
    CommandHandler* commands_ = nullptr;
    ImageCanvas canvas_;
    QToolBar* toolbar_ = nullptr;
    bool closedSent_ = false;
    Captions captions_;
};

}  // namespace airv::ui
