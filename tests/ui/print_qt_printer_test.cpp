// The Qt printer without a configured printer: the printout goes to a PDF in
// the user's documents folder and the user is told where.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "recording_test_support.h"
#include "ui/common/printer.h"

namespace airv::ui {
namespace {

TEST(QtPrinter, WithoutAPrinterWritesAPdfToDocumentsAndSaysWhere) {
    testing::EnsureRecordingApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    FakeMessageBox messages;
    std::unique_ptr<Printer> printer = MakeQtPrinter(messages);

    ASSERT_TRUE(printer->Begin(nullptr));
    for (int i = 0; i < 300; ++i) {  // more than one page
        ASSERT_TRUE(printer->PrintLine(QStringLiteral("%1  14:05:02    612").arg(i, 27)));
    }
    EXPECT_TRUE(printer->End());
    ASSERT_EQ(messages.shown.size(), 1u);
    const QStringList pdfs = QDir(home.filePath("Documents")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(pdfs[0]));
    QFile pdf(QDir(home.filePath("Documents")).filePath(pdfs[0]));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    pdf.close();
    QFile::remove(pdf.fileName());

    // A printout that stops halfway leaves no file and no message.
    ASSERT_TRUE(printer->Begin(nullptr));
    ASSERT_TRUE(printer->PrintLine(QStringLiteral("x")));
    printer->Abort();
    EXPECT_TRUE(QDir(home.filePath("Documents")).entryList({"*.pdf"}, QDir::Files).isEmpty());
    EXPECT_EQ(messages.shown.size(), 1u);

    qputenv("HOME", oldHome);
}

}  // namespace
}  // namespace airv::ui
