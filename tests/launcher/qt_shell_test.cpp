// The real shell seam: a document goes to the desktop's opener (xdg-open,
// here a stand-in on PATH that notes what it was asked), a missing one does
// not; programs run to their end and tell how it went, or say why they cannot
// run. The offscreen platform has no opener at all, which is the "no viewer"
// case; under X (the openbox run) the opener is reached.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include "shell/shell.h"
#include "support/environment_guard.h"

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
    explicit PathWithOpener(const QString& bin)
        : path_("PATH", bin.toUtf8() + ':' + qgetenv("PATH")) {}

  private:
    airv::testing::EnvironmentGuard path_;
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

TEST(QtShell, RunsProgramsToTheirEndOrSaysWhyNot) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("setup.exe"));
    // In its own folder, with no input, both output streams kept in order.
    WriteFile(script, "#!/bin/sh\npwd\nread line || echo 'no input' >&2\nexit 7\n", true);
    const QString plain = dir.filePath(QStringLiteral("plain.exe"));
    WriteFile(plain, "#!/bin/sh\n", false);
    const QString wrongInterpreter = dir.filePath(QStringLiteral("broken.exe"));
    WriteFile(wrongInterpreter, "#!/no/such/shell\n", true);

    QtShell shell;
    struct Case {
        QString program;
        bool runs;
        const char* reason;
    };
    const Case refused[] = {
        {plain, false, "the file is not an executable program"},
        {dir.filePath(QStringLiteral("missing.exe")), false, "the file does not exist"},
        {dir.path(), false, "the file is not an executable program"},
    };
    for (const Case& c : refused) {
        QString error;
        bool called = false;
        EXPECT_FALSE(shell.Run(c.program, error, [&called](const RunOutcome&) { called = true; }));
        EXPECT_EQ(error, QString::fromLatin1(c.reason));
        EXPECT_FALSE(called);
    }

    std::vector<RunOutcome> outcomes;
    QString error;
    ASSERT_TRUE(shell.Run(script, error, [&](const RunOutcome& o) { outcomes.push_back(o); }));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), size_t(1), 10000);
    EXPECT_TRUE(outcomes[0].started);
    EXPECT_FALSE(outcomes[0].crashed);
    EXPECT_EQ(outcomes[0].exitCode, 7);
    const QStringList lines = outcomes[0].output.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << outcomes[0].output.toStdString();
    EXPECT_EQ(QDir(lines[0]).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(lines[1], QStringLiteral("no input"));

    // Executable, but the system cannot start it: told when the start fails.
    outcomes.clear();
    ASSERT_TRUE(
        shell.Run(wrongInterpreter, error, [&](const RunOutcome& o) { outcomes.push_back(o); }));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), size_t(1), 10000);
    EXPECT_FALSE(outcomes[0].started);
    EXPECT_FALSE(outcomes[0].error.isEmpty());
}

TEST(QtShell, KeepsTheLastPartOfALongOutput) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("chatty.exe"));
    WriteFile(script,
              "#!/bin/sh\ni=0\nwhile [ $i -lt 5000 ]; do echo \"line $i\"; i=$((i+1)); done\n"
              "echo 'the last word'\n",
              true);
    QtShell shell;
    std::vector<RunOutcome> outcomes;
    QString error;
    ASSERT_TRUE(shell.Run(script, error, [&](const RunOutcome& o) { outcomes.push_back(o); }));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), size_t(1), 10000);
    EXPECT_EQ(outcomes[0].exitCode, 0);
    EXPECT_LE(outcomes[0].output.size(), 16 * 1024);
    EXPECT_TRUE(outcomes[0].output.endsWith(QStringLiteral("line 4999\nthe last word\n")));
}

}  // namespace
}  // namespace airv::shell
