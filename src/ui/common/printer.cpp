/*
 * Implements the Printer and ImagePrinter interfaces on Qt printing. Both print to a printer when
 * one is installed, and otherwise to a newly reserved PDF file in the documents folder whose path
 * is announced after a successful end. The line printer is a session: Begin opens the printer and
 * painter, PrintLine draws fixed-pitch lines down the page and starts a new page when the next
 * line would overflow, and End or Abort closes it. Every exit path calls Reset, so the next Begin
 * starts clean. The image printer does one whole job per call and scales the image to fit the
 * page.
 */
#include "ui/common/printer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "session/qt_text.h"
#include "ui/common/seams.h"

namespace airv::ui {

namespace {

// The first installed family in the list is used; the style hint and fixed pitch push any
// remaining fallback toward a monospaced face.
QFont PrintFont() {
    QFont font(QStringLiteral("Lucida Console"), 8);
    font.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// Creates `stem` + `suffix`, or stem-2, stem-3 ... when taken: two
// printouts within one second (or two programs) never share a file. The
// empty file is the reservation; the printer writes over it. Empty when no
// file could be created.
QString ReserveNewFile(const QString& stem, const QString& suffix) {
    // Example: with stem.pdf and stem-2.pdf taken, the third pass creates stem-3.pdf. The search
    // gives up after 1000 names.
    for (int n = 1; n <= 1000; ++n) {
        const QString path =
            n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        QFile file(path);
        // NewOnly fails when the file exists; QFile closes on scope exit and leaves the empty file
        // in place as the reservation.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (file.exists()) continue;
        return {};  // not there and not creatable: the folder refuses
    }
    return {};
}

// Without a printer set up, the document goes to a new PDF file in the
// documents folder, whose path lands in `pdf` (left empty when a printer is
// there). False when no such file could be created.
bool UsePdfWhenNoPrinter(QPrinter& printer, QString& pdf) {
    pdf.clear();
    // With any printer installed, the QPrinter's default destination is kept and `pdf` stays
    // empty.
    if (!QPrinterInfo::availablePrinters().isEmpty()) return true;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents location is known.
    if (folder.isEmpty()) folder = QDir::homePath();
    QDir().mkpath(folder);
    // The name carries the time to the second; ReserveNewFile adds -2, -3 and so on when two jobs
    // share that second.
    pdf = ReserveNewFile(QDir(folder).filePath(QStringLiteral("airvantis-print-%1")
                                                   .arg(QDateTime::currentDateTime().toString(
                                                       QStringLiteral("yyyyMMdd-hhmmss")))),
                         QStringLiteral(".pdf"));
    if (pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
}

// Told from the event loop: the caller restarts the main window's timers
// first, so sampling goes on while the note waits for OK.
void TellPdf(MessageBox& messages, QWidget* parent, const QString& pdf) {
    const QString text = session::QText(texts::Str::StrNoPrinterPdf, QDir::toNativeSeparators(pdf));
    // A zero-delay timer runs the note from the event loop after the caller returns. The QPointer
    // passes null if the parent window closed meanwhile. `messages` is captured by reference, so
    // it must outlive this queued call.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [&messages, guard = QPointer<QWidget>(parent), text] {
                           messages.Show(guard, text, session::QText(texts::Str::StrProgramTitle),
                                         MessageBox::Icon::Information);
                       });
}

class QtPrinter final : public Printer {
  public:
    explicit QtPrinter(MessageBox& messages) : messages_(messages) {}

    bool Begin(QWidget* parent) override {
        // Reset first, so a Begin without a matching End discards the earlier session.
        Reset();
        parent_ = parent;
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!UsePdfWhenNoPrinter(*printer_, pdfPath_)) {
            Reset();
            return false;
        }
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_.get())) {
            // The painter could not open the file, so the empty reservation would otherwise be
            // left behind.
            if (!pdfPath_.isEmpty()) QFile::remove(pdfPath_);  // the empty reservation
            Reset();
            return false;
        }
        painter_->setFont(PrintFont());
        // Measured against the printer's high-resolution device, so line height and ascent use the
        // same units as the page viewport.
        const QFontMetrics metrics(painter_->font(), printer_.get());
        lineHeight_ = metrics.lineSpacing();
        ascent_ = metrics.ascent();
        y_ = 0;
        return true;
    }

    bool PrintLine(const QString& line) override {
        if (!painter_ || !painter_->isActive()) return false;
        const int pageHeight = painter_->viewport().height();
        // A line always goes on the current page while the page is empty, so a line taller than
        // the page cannot cause endless new pages.
        if (y_ > 0 && y_ + lineHeight_ > pageHeight) {
            if (!printer_->newPage()) return false;
            y_ = 0;
        }
        // drawText takes the baseline, so the line's top sits at y_ once the ascent is added.
        painter_->drawText(0, y_ + ascent_, line);
        y_ += lineHeight_;
        return true;
    }

    bool End() override {
        if (!painter_) return false;
        // The PDF path is copied before Reset clears it, so the note can still name the file.
        const bool ok = painter_->end();
        const QString pdf = pdfPath_;
        Reset();
        if (ok && !pdf.isEmpty()) TellPdf(messages_, parent_, pdf);
        return ok;
    }

    // Removes the PDF file, whether empty or partly written, so an aborted job leaves no file
    // behind.
    void Abort() override {
        if (painter_ && painter_->isActive()) {
            printer_->abort();
            painter_->end();
        }
        if (!pdfPath_.isEmpty()) QFile::remove(pdfPath_);
        Reset();
    }

  private:
    void Reset() {
        painter_.reset();
        printer_.reset();
        pdfPath_.clear();
        y_ = 0;
    }

    MessageBox& messages_;
    QPointer<QWidget> parent_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString pdfPath_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int y_ = 0;
};

class QtImagePrinter final : public ImagePrinter {
  public:
    explicit QtImagePrinter(MessageBox& messages) : messages_(messages) {}

    bool PrintImage(QWidget* parent, const QImage& image) override {
        if (image.isNull()) return false;
        QPrinter printer(QPrinter::HighResolution);
        QString pdf;
        if (!UsePdfWhenNoPrinter(printer, pdf)) return false;
        QPainter painter;
        if (!painter.begin(&printer)) {
            if (!pdf.isEmpty()) QFile::remove(pdf);
            return false;
        }
        // Scales the image to the largest size that fits the page at the same aspect ratio.
        // Example: 1000x500 on a 4000x6000 page gives 4000x2000. setWindow maps image pixels onto
        // that viewport, so drawImage at 0,0 fills it.
        const QRect page = painter.viewport();
        QSize size = image.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(image.rect());
        painter.drawImage(0, 0, image);
        const bool ok = painter.end();
        if (ok && !pdf.isEmpty()) TellPdf(messages_, parent, pdf);
        return ok;
    }

  private:
    MessageBox& messages_;
};

}  // namespace

std::unique_ptr<ImagePrinter> MakeQtImagePrinter(MessageBox& messages) {
    return std::make_unique<QtImagePrinter>(messages);
}

std::unique_ptr<Printer> MakeQtPrinter(MessageBox& messages) {
    return std::make_unique<QtPrinter>(messages);
}

}  // namespace airv::ui
