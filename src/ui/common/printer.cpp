#include "ui/common/printer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "ui/common/seams.h"

namespace airv::ui {

namespace {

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
    for (int n = 1; n <= 1000; ++n) {
        const QString path =
            n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (file.exists()) continue;
        return {};  // not there and not creatable: the folder refuses
    }
    return {};
}

class QtPrinter final : public Printer {
  public:
    explicit QtPrinter(MessageBox& messages) : messages_(messages) {}

    bool Begin(QWidget* parent) override {
        Reset();
        parent_ = parent;
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (folder.isEmpty()) folder = QDir::homePath();
            QDir().mkpath(folder);
            pdfPath_ =
                ReserveNewFile(QDir(folder).filePath(QStringLiteral("airvantis-print-%1")
                                                         .arg(QDateTime::currentDateTime().toString(
                                                             QStringLiteral("yyyyMMdd-hhmmss")))),
                               QStringLiteral(".pdf"));
            if (pdfPath_.isEmpty()) {
                Reset();
                return false;
            }
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(pdfPath_);
        }
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_.get())) {
            if (!pdfPath_.isEmpty()) QFile::remove(pdfPath_);  // the empty reservation
            Reset();
            return false;
        }
        painter_->setFont(PrintFont());
        const QFontMetrics metrics(painter_->font(), printer_.get());
        lineHeight_ = metrics.lineSpacing();
        ascent_ = metrics.ascent();
        y_ = 0;
        return true;
    }

    bool PrintLine(const QString& line) override {
        if (!painter_ || !painter_->isActive()) return false;
        const int pageHeight = painter_->viewport().height();
        if (y_ > 0 && y_ + lineHeight_ > pageHeight) {
            if (!printer_->newPage()) return false;
            y_ = 0;
        }
        painter_->drawText(0, y_ + ascent_, line);
        y_ += lineHeight_;
        return true;
    }

    bool End() override {
        if (!painter_) return false;
        const bool ok = painter_->end();
        const QString pdf = pdfPath_;
        Reset();
        if (ok && !pdf.isEmpty()) {
            // Told from the event loop: the caller restarts the main window's
            // timers first, so sampling goes on while the note waits for OK.
            const QString text =
                QStringLiteral("No printer is set up; the printout was saved as\n%1")
                    .arg(QDir::toNativeSeparators(pdf));
            QTimer::singleShot(
                0, QCoreApplication::instance(), [&messages = messages_, parent = parent_, text] {
                    messages.Show(parent, text, QString(), MessageBox::Icon::Information);
                });
        }
        return ok;
    }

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

}  // namespace

std::unique_ptr<Printer> MakeQtPrinter(MessageBox& messages) {
    return std::make_unique<QtPrinter>(messages);
}

}  // namespace airv::ui
