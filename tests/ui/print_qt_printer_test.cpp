// The Qt printer without a configured printer: the printout goes to a PDF in
// the user's documents folder and the user is told where.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "recording_test_support.h"
#include "support/environment_guard.h"
#include "ui/common/printer.h"
#include "ui/common/qt_message_box.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

// HOME (and with it the documents folder) in a temporary folder while it lives.
struct TemporaryHome {
    QString Documents() const { return home.filePath("Documents"); }
    QTemporaryDir home;
    airv::testing::EnvironmentGuard homeVariable{"HOME", home.path().toLocal8Bit()};
};

// Calls `look` once with the first modal window that comes up (the note),
// from inside the note's own event loop.
class FirstModalWatcher {
  public:
    explicit FirstModalWatcher(std::function<void(QWidget*)> look) : look_(std::move(look)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* note = QApplication::activeModalWidget();
            if (seen_ || note == nullptr) return;
            seen_ = true;
            timer_.stop();
            look_(note);
        });
        timer_.start();
    }
    bool Seen() const { return seen_; }

  private:
    std::function<void(QWidget*)> look_;
    QTimer timer_;
    bool seen_ = false;
};

TEST(QtPrinter, WithoutAPrinterWritesAPdfToDocumentsAndSaysWhere) {
    testing::EnsureRecordingApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    const TemporaryHome home;
    testing::FakeMessageBox messages;
    std::unique_ptr<Printer> printer = MakeQtPrinter(messages);

    ASSERT_TRUE(printer->Begin(nullptr));
    for (int i = 0; i < 300; ++i) {  // more than one page
        ASSERT_TRUE(printer->PrintLine(QStringLiteral("%1  14:05:02    612").arg(i, 27)));
    }
    EXPECT_TRUE(printer->End());
    // The note comes on the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.shown.size() == 1; }, 5000));
    const QStringList pdfs = QDir(home.Documents()).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(pdfs[0]));
    QFile pdf(QDir(home.Documents()).filePath(pdfs[0]));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    pdf.close();
    QFile::remove(pdf.fileName());

    // A printout that stops halfway leaves no file and no message.
    ASSERT_TRUE(printer->Begin(nullptr));
    ASSERT_TRUE(printer->PrintLine(QStringLiteral("x")));
    printer->Abort();
    // The message of a finished printout is posted to the event loop; none is
    // waiting there now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(home.Documents()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    EXPECT_EQ(messages.shown.size(), 1u);
}

// Printouts within the same second each keep their own PDF.
TEST(QtPrinter, PdfNamesAreUniqueWithinTheSameSecond) {
    testing::EnsureRecordingApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    const TemporaryHome home;
    testing::FakeMessageBox messages;
    std::unique_ptr<Printer> printer = MakeQtPrinter(messages);

    const int printouts = 4;
    for (int i = 0; i < printouts; ++i) {
        ASSERT_TRUE(printer->Begin(nullptr));
        ASSERT_TRUE(printer->PrintLine(QStringLiteral("printout %1").arg(i)));
        ASSERT_TRUE(printer->End());
    }
    // The notes are told from the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return messages.shown.size() >= static_cast<std::size_t>(printouts); }, 2000));
    const QDir documents(home.Documents());
    const QStringList pdfs = documents.entryList({"*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdfs.size(), printouts) << pdfs.join(' ').toStdString();
    ASSERT_EQ(messages.shown.size(), static_cast<std::size_t>(printouts));
    for (int i = 0; i < printouts; ++i) {
        // Each note names its own file, and each file is a whole PDF.
        const QString named = messages.shown[static_cast<std::size_t>(i)].text.section('\n', 1);
        EXPECT_TRUE(QFileInfo(named).isFile()) << named.toStdString();
        for (int j = 0; j < i; ++j)
            EXPECT_NE(named, messages.shown[static_cast<std::size_t>(j)].text.section('\n', 1));
        QFile pdf(documents.filePath(pdfs[i]));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
    }
}

// The note about the PDF waits for the user; sampling must not wait with it.
TEST(QtPrinter, PdfNoteComesAfterTheMainWindowTimersRunAgain) {
    testing::EnsureRecordingApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    const TemporaryHome home;

    struct TimerCheckingBox final : MessageBox {
        void Show(QWidget*, const QString&, const QString&, Icon) override {
            ++shown;
            timersRan = session->LiveCycleActive() && timer2->isActive();
        }
        const session::MeterSession* session = nullptr;
        const QTimer* timer2 = nullptr;
        int shown = 0;
        bool timersRan = false;
    } box;
    std::unique_ptr<Printer> printer = MakeQtPrinter(box);
    testing::RecordingRig rig({}, nullptr, printer.get());
    box.session = rig.session;
    box.timer2 = &rig.recorder->Timer2();
    ListWindow* list = rig.lists->OpenDataList();
    list->Model().AppendLine("1\t14:05:02\t612");
    list->Button("Print")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown == 1; }, 5000));
    EXPECT_TRUE(box.timersRan);
}

// The note about the PDF, as the real message box shows it, carries the
// program's title like every other message; lists and graphs alike.
TEST(QtPrinter, PdfNoteIsTitledAirvantis) {
    testing::EnsureRecordingApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    const TemporaryHome home;
    QtMessageBox realBox;
    const std::unique_ptr<Printer> listPrinter = MakeQtPrinter(realBox);
    const std::unique_ptr<ImagePrinter> imagePrinter = MakeQtImagePrinter(realBox);
    const struct {
        const char* what;
        std::function<bool()> print;
    } printouts[] = {
        {"list",
         [&] {
             return listPrinter->Begin(nullptr) && listPrinter->PrintLine(QStringLiteral("1")) &&
                    listPrinter->End();
         }},
        {"graph",
         [&] {
             QImage image(40, 30, QImage::Format_RGB32);
             image.fill(Qt::white);
             return imagePrinter->PrintImage(nullptr, image);
         }},
    };
    for (const auto& printout : printouts) {
        SCOPED_TRACE(printout.what);
        QString title;
        const FirstModalWatcher watcher([&title](QWidget* note) {
            title = note->windowTitle();
            note->close();
        });
        ASSERT_TRUE(printout.print());
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Seen(); }, 5000));
        EXPECT_EQ(title, "Airvantis");
    }
}

// With the timers running again the meter can go quiet while the note is up,
// which closes the real-time list that was printed.
TEST(QtPrinter, PrintedListClosedBehindThePdfNoteLeavesTheProgramRunning) {
    testing::EnsureRecordingApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    const TemporaryHome home;

    QtMessageBox realBox;
    std::unique_ptr<Printer> printer = MakeQtPrinter(realBox);
    testing::RecordingRig rig({}, nullptr, printer.get());
    rig.Click(ui::Command::RealTimeList);
    QPointer<ListWindow> list = rig.lists->RealTimeList();
    ASSERT_NE(list, nullptr);
    // The note is modal: look at it from inside its own event loop.
    const FirstModalWatcher watcher([&rig](QWidget*) {
        rig.lists->CloseRealTimeList();
        QTimer::singleShot(0, [] {
            if (QWidget* note = QApplication::activeModalWidget()) note->close();
        });
    });
    list->Button("Print")->trigger();
    // The note was up, and the list closed behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Seen(); }, 5000));
    EXPECT_TRUE(list.isNull());
}

}  // namespace
}  // namespace airv::ui
