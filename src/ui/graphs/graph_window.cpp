/*
 * Holds the common part of the two graph windows: one retained image drawn as the whole client
 * area, a toolbar laid over its top edge, and relayout on every resize, minimise, restore and
 * language change. Subclasses supply LayOut and FollowLanguage. Print hides the toolbar and hands
 * the image to the image printer. Closing emits closed once for the controller.
 */
#include "ui/graphs/graph_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolBar>

#include "session/qt_text.h"
#include "ui/common/printer.h"

namespace airv::ui {

GraphWindow::GraphWindow(const QString& objectName, texts::Str caption, const QFont& font,
                         ImagePrinter& printer, CommandHandler* commands, QWidget* parent)
    : QWidget(parent, Qt::Window), printer_(printer), commands_(commands), canvas_(font) {
    setObjectName(objectName);
    captions_.WindowTitle(this, caption);
    // paintEvent covers the whole area itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(font);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setAutoFillBackground(true);
    AddButtons(Toolbar::Graph);
    // Loads the captions only after the buttons have registered theirs.
    captions_.Load();
    resize(kClientWidth, kClientHeight);
}

void GraphWindow::AddButtons(ui::Toolbar toolbar) {
    // Each button takes its caption again when the language changes.
    for (const CommandButton& button : ButtonsOf(toolbar))
        captions_.Action(AddCommandButton(*toolbar_, button, commands_, this), button.caption,
                         button.tooltip);
}

GraphWindow::~GraphWindow() = default;

QAction* GraphWindow::Button(const QString& key) const {
    return toolbar_->findChild<QAction*>(key);
}

bool GraphWindow::Print() {
    // Shows the toolbar again on every way out of Print, returns and exceptions alike. The
    // QPointer skips the toolbar if it was deleted meanwhile, for example when the window closed
    // during the printout.
    struct ShowAgain {
        QPointer<QToolBar> toolbar;
        ~ShowAgain() {
            if (toolbar) toolbar->show();
        }
    } showAgain{toolbar_};
    toolbar_->hide();
    // The printer's note hangs on the main window, which outlives this one.
    QWidget* noteParent = parentWidget() != nullptr ? parentWidget() : this;
    try {
        return printer_.PrintImage(noteParent, canvas_.Image());
    } catch (...) {
        // A failed printout ends quietly; the toolbar comes back.
        return false;
    }
}

void GraphWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& image = canvas_.Image();
    // Whatever the image does not cover yet (mid-resize) is background.
    if (image.size() != size()) painter.fillRect(rect(), Qt::white);
    if (!image.isNull()) painter.drawImage(0, 0, image);
}

void GraphWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The toolbar spans the full width over the image, which still takes the whole client size.
    toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());
    canvas_.Resize(size());
    // A minimised window is laid out for (0, 0).
    LayOut(isMinimized() ? QSize(0, 0) : size());
    update();
}

void GraphWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        captions_.Load();
        toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());
        FollowLanguage();
    } else if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    // A minimised window has no client area; restoring it starts afresh.
    LayOut(isMinimized() ? QSize(0, 0) : size());
    update();
}

void GraphWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A close may be accepted more than once; closedSent_ keeps the signal to one emission.
    if (event->isAccepted() && !closedSent_) {
        closedSent_ = true;
        emit closed();
    }
}

}  // namespace airv::ui
