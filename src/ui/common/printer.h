#pragma once
// The default printer as a line printer: a document of text lines in a
// fixed-pitch font, paged by the printer itself.
#include <QString>
#include <memory>

class QImage;
class QWidget;

namespace airv::ui {

class MessageBox;

class Printer {
  public:
    virtual ~Printer() = default;
    // Starts a document in "Lucida Console" 8 pt (or the nearest fixed-pitch
    // font). False when no document could be started. `parent` parents any
    // note to the user, so it must outlive the note (the main window).
    virtual bool Begin(QWidget* parent) = 0;
    // One line; a new page starts where the page is full. False on failure.
    virtual bool PrintLine(const QString& line) = 0;
    // Ends the document and sends it to the printer.
    virtual bool End() = 0;
    // Drops the document started by Begin (a printout that stopped halfway).
    virtual void Abort() = 0;
};

// The default printer for a window's picture: one page, the image scaled to
// the page width with its proportions kept.
class ImagePrinter {
  public:
    virtual ~ImagePrinter() = default;
    // False when nothing was printed. `parent` parents any note to the user.
    virtual bool PrintImage(QWidget* parent, const QImage& image) = 0;
};

// Qt printer on the system's default printer. Where no printer is set up the
// document goes to a PDF file in the user's documents folder and the user is
// told where it went.
std::unique_ptr<Printer> MakeQtPrinter(MessageBox& messages);
// The same for pictures, with the same PDF fallback and note.
std::unique_ptr<ImagePrinter> MakeQtImagePrinter(MessageBox& messages);

}  // namespace airv::ui
