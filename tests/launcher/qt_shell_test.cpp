// The real shell seam: a document goes to the desktop's opener (xdg-open,
// here a stand-in on PATH that notes what it was asked), a missing one does
// not; programs start detached or say why not. The offscreen platform has no
// opener at all, which is the "no viewer" case; under X (the openbox run) the
// opener is reached.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/shell.h"

namespace airv::shell {
namespace {

void WriteFile(const QString& path, const QByteArray& text, bool executable) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

class PathWithOpener {
  public:
    explicit PathWithOpener(const QString& bin) : old_(qgetenv("PATH")) {
        qputenv("PATH", bin.toUtf8() + ':' + old_);
    }
    ~PathWithOpener() { qputenv("PATH", old_); }

  private:
    QByteArray old_;
};

TEST(QtShell, OpensAnExistingDocumentThroughTheDesktopOpener) {
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString asked = dir.filePath(QStringLiteral("asked.txt"));
    WriteFile(bin + QStringLiteral("/xdg-open"),
              QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(asked).toUtf8(), true);
    const QString document = dir.filePath(QStringLiteral("ZQ61 SW-Help-EN_V2.0.pdf"));
    WriteFile(document, "%PDF-1.4\n", false);
    PathWithOpener path(bin);

    QtShell shell;
    QString error;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        EXPECT_FALSE(shell.OpenDocument(document, error));
        EXPECT_EQ(error, QStringLiteral("no viewer could open it"));
        return;
    }
    ASSERT_TRUE(shell.OpenDocument(document, error)) << error.toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(asked).size() > 0, 10000);
    QFile answer(asked);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(answer.readAll()).trimmed();
    // The opener gets the path or its file URL.
    const QString opened =
        line.startsWith(QLatin1String("file:")) ? QUrl(line).toLocalFile() : line;
    EXPECT_EQ(opened, document) << line.toStdString();

    QString missingError;
    EXPECT_FALSE(shell.OpenDocument(dir.filePath(QStringLiteral("gone.pdf")), missingError));
    EXPECT_EQ(missingError, QStringLiteral("no such document"));
    EXPECT_FALSE(shell.OpenDocument(dir.path(), missingError));  // a folder is no document
}

TEST(QtShell, StartsProgramsOrSaysWhyNot) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran.txt"));
    const QString script = dir.filePath(QStringLiteral("setup.exe"));
    WriteFile(script, QStringLiteral("#!/bin/sh\npwd > '%1'\n").arg(marker).toUtf8(), true);
    const QString plain = dir.filePath(QStringLiteral("plain.exe"));
    WriteFile(plain, "#!/bin/sh\n", false);

    QtShell shell;
    struct Case {
        QString program;
        bool started;
        const char* reason;
    };
    const Case cases[] = {
        {script, true, ""},
        {plain, false, "the file is not an executable program"},
        {dir.filePath(QStringLiteral("missing.exe")), false, "the file does not exist"},
        {dir.path(), false, "the file is not an executable program"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(shell.StartDetached(c.program, error), c.started) << c.program.toStdString();
        EXPECT_EQ(error, QString::fromLatin1(c.reason));
    }
    // Started in its own folder.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 10000);
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromUtf8(ran.readAll()).trimmed()).canonicalPath(),
              QDir(dir.path()).canonicalPath());
}

}  // namespace
}  // namespace airv::shell
