// The help panel of the main window: option captions, document names, what a
// pick opens, and that it hides again without a message.
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "panel_test_support.h"
#include "support/fake_shell.h"
#include "ui/help/pic_manual.h"

namespace airv::ui {
namespace {

using airv::testing::FakeShell;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// ManualCase ties each option index to the English caption its radio button shows and to the file
// a pick must open; the tests find each button by "OptManual" followed by the index.
struct ManualCase {
    int index;
    const char* caption;
    const char* document;
};

// There are six cases, with indexes 0 to 5; only the Portuguese name has an underscore after the
// product name, and a test below checks that case separately.
const ManualCase kManuals[] = {
    {0, "English", "ZQ61 SW-Help-EN_V2.0.pdf"},     {1, "French", "ZQ61 SW-Help-FR_V2.0.pdf"},
    {2, "German", "ZQ61 SW-Help-DE_V2.0.pdf"},      {3, "Italian", "ZQ61 SW-Help-IT_V2.0.pdf"},
    {4, "Portuguese", "ZQ61_SW-Help-BPT_V2.0.pdf"}, {5, "Spanish", "ZQ61 SW-Help-ES_V2.0.pdf"},
};

// The file's folder is created first because the temporary directory has no "help" subfolder yet;
// a short PDF header makes the file exist and not be empty. A failed open returns only from Touch,
// not from the calling test.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

// A click on the option's caption, where a person clicks: a radio button
// answers only within its circle and caption, not across its whole width.
void ClickCaption(QRadioButton* option) {
    // The button's state and its caption text both go into the style option, because the style
    // sizes the caption part of the click rect from the text.
    QStyleOptionButton look;
    look.initFrom(option);
    look.text = option->text();
    const QRect caption =
        option->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &look, option);
    // A left click with no modifiers at the rect's centre lands on the circle-and-caption region
    // that the button answers.
    QTest::mouseClick(option, Qt::LeftButton, {}, caption.center());
}

// Each test gets a fresh temporary folder whose "help" subfolder holds all six documents, and a
// FakeShell whose recorded calls the tests inspect.
class PicManualTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The widgets below need an application object that already exists; the test stops here if
        // there is none.
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        ASSERT_TRUE(folder.isValid());
        help = folder.filePath(QStringLiteral("help"));
        // One file is written per case, so every document is in the first and only searched
        // folder.
        for (const ManualCase& c : kManuals)
            Touch(help + QLatin1Char('/') + QString::fromLatin1(c.document));
    }
    // QTemporaryDir removes the folder and the six files when the fixture is destroyed.
    QTemporaryDir folder;
    QString help;
    FakeShell shell;
};

TEST_F(PicManualTest, EachOptionHasItsCaptionAndOpensItsDocument) {
    // The braced list gives the folders PicManual searches, in order.
    PicManual manual(shell, {help});
    // A pick hides the panel, so each round shows it again before clicking. The calls pile up
    // across rounds, so the last call is always this option's, and there are six in total after
    // the loop.
    for (const ManualCase& c : kManuals) {
        SCOPED_TRACE(c.caption);
        QRadioButton* option =
            manual.findChild<QRadioButton*>(QStringLiteral("OptManual%1").arg(c.index));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), QString::fromLatin1(c.caption));
        manual.show();
        ClickCaption(option);
        ASSERT_FALSE(shell.calls.empty());
        EXPECT_EQ(shell.calls.back().kind, FakeShell::Kind::Open);
        EXPECT_EQ(shell.calls.back().path,
                  help + QLatin1Char('/') + QString::fromLatin1(c.document));
        EXPECT_TRUE(manual.isHidden());
        // The pick unchecks the option, so a later click on the same language is a new check (see
        // SameLanguageTwiceOpensTwice).
        EXPECT_FALSE(option->isChecked());
    }
    EXPECT_EQ(shell.calls.size(), 6u);
}

TEST_F(PicManualTest, PortugueseHasAnUnderscoreAfterTheProductName) {
    PicManual manual(shell, {help});
    // Pick(4) calls the handler directly without a click and must make exactly one call.
    manual.Pick(4);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_TRUE(shell.calls[0].path.endsWith(QStringLiteral("/ZQ61_SW-Help-BPT_V2.0.pdf")));
    // DocumentName is static, so the name does not depend on the folders a panel searches.
    EXPECT_EQ(PicManual::DocumentName(4), QStringLiteral("ZQ61_SW-Help-BPT_V2.0.pdf"));
}

TEST_F(PicManualTest, IndexOutsideTheSixOpensNothingButStillHides) {
    PicManual manual(shell, {help});
    // The values -1, 6 and 100 are below the range, one past it and far beyond it; each one must
    // still hide the panel, which is shown again before every pick.
    for (int index : {-1, 6, 100}) {
        manual.show();
        manual.Pick(index);
        EXPECT_TRUE(manual.isHidden()) << index;
    }
    EXPECT_TRUE(shell.calls.empty());
    // An index with no document has an empty name, and none of the three bad picks made an Open
    // call.
    EXPECT_TRUE(PicManual::DocumentName(6).isEmpty());
}

TEST_F(PicManualTest, DocumentIsTakenFromTheFirstFolderThatHoldsIt) {
    QTemporaryDir other;
    // This folder is never created, so it holds nothing.
    const QString empty = other.filePath(QStringLiteral("build-help"));
    // Folders are searched in order. The French file is not in the first folder, so the path comes
    // from help, the second.
    PicManual manual(shell, {empty, help});
    EXPECT_EQ(manual.DocumentPath(1), help + QStringLiteral("/ZQ61 SW-Help-FR_V2.0.pdf"));
    // In no folder: named where the first folder would hold it.
    PicManual nowhere(shell, {empty, other.filePath(QStringLiteral("x"))});
    EXPECT_EQ(nowhere.DocumentPath(1), empty + QStringLiteral("/ZQ61 SW-Help-FR_V2.0.pdf"));
}

// HelpFolders returns two candidates for an executable folder: its own help subfolder, then
// share/airvantis/help under its parent. For example, /opt/av/bin gives /opt/av/bin/help and then
// /opt/av/share/airvantis/help.
TEST(PicManualFolders, BuildTreeThenInstalledDataFolder) {
    EXPECT_EQ(HelpFolders(QStringLiteral("/opt/av/bin")),
              (QStringList{QStringLiteral("/opt/av/bin/help"),
                           QStringLiteral("/opt/av/share/airvantis/help")}));
    EXPECT_EQ(HelpFolders(QStringLiteral("/home/u/airvantis/build/src")),
              (QStringList{QStringLiteral("/home/u/airvantis/build/src/help"),
                           QStringLiteral("/home/u/airvantis/build/share/airvantis/help")}));
}

// The panel's PicManual child, found by object name, must be the same object the workspace returns
// from Help().
TEST(PicManualOnPanel, HelpCommandShowsThePanelAndOtherCommandsDoNot) {
    testing::PanelRig rig;
    auto* manual = rig.panel->findChild<PicManual*>(QStringLiteral("PicManual"));
    ASSERT_NE(manual, nullptr);
    ASSERT_EQ(manual, rig.workspace->Help());
    rig.panel->show();
    EXPECT_TRUE(manual->isHidden());
    // Two other commands run first, to show that only Help makes the panel appear.
    rig.panel->RunCommand(ui::Command::SwitchUnit);
    rig.panel->RunCommand(ui::Command::Logger);
    EXPECT_TRUE(manual->isHidden());
    rig.panel->RunCommand(ui::Command::Help);
    EXPECT_TRUE(manual->isVisible());
    // The shown help panel must lie wholly inside the main panel's area.
    EXPECT_TRUE(rig.panel->rect().contains(manual->geometry()));
    // A picture of the main window with the panel open, for a person to look at.
    const QString pictures = qEnvironmentVariable("AIRV_SCREENSHOT_DIR");
    // A picture is saved only when the environment variable names a folder; without it, this step
    // is skipped.
    if (!pictures.isEmpty()) {
        EXPECT_TRUE(rig.panel->grab().save(pictures + QStringLiteral("/help-panel.png")));
    }
}

TEST(PicManualOnPanel, SameLanguageTwiceOpensTwice) {
    testing::PanelRig rig;
    // This is the rig's own FakeShell, which the workspace's help panel opens documents with.
    FakeShell& shell = rig.shell;
    PicManual* manual = rig.workspace->Help();
    rig.panel->show();
    // Both rounds pick option 2. Because each pick unchecks it, the second click checks it again
    // rather than landing on a button that is already checked.
    for (int round = 0; round < 2; ++round) {
        rig.panel->RunCommand(ui::Command::Help);
        ASSERT_TRUE(manual->isVisible());
        ClickCaption(manual->Option(2));
        EXPECT_TRUE(manual->isHidden());
        EXPECT_FALSE(manual->Option(2)->isChecked());
    }
    // Paths keeps only the Open calls, so two entries mean both rounds opened the German document.
    const auto opened = shell.Paths(FakeShell::Kind::Open);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/ZQ61 SW-Help-DE_V2.0.pdf")));
}

// The real shell on a document that is not there: no message box, the panel
// closes, and one line on standard error names the document.
TEST(PicManualOnPanel, MissingDocumentGivesNoBoxAndOneDiagnosticLine) {
    // This test uses the real QtShell rather than a fake, with a help folder that was never
    // created, so no document can be found.
    testing::PanelRig rig;
    shell::QtShell shell;
    QTemporaryDir dir;
    // AttachHelp builds a PicManual on the panel that uses this shell and folder list.
    PicManual* manual = AttachHelp(*rig.panel, shell, {dir.filePath(QStringLiteral("help"))});
    rig.panel->show();
    manual->Present();
    // Standard error is captured only around the click, so earlier output does not count toward
    // the single line.
    CaptureStderr();
    ClickCaption(manual->Option(0));
    const std::string err = GetCapturedStderr();
    EXPECT_TRUE(manual->isHidden());
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
    EXPECT_NE(err.find("ZQ61 SW-Help-EN_V2.0.pdf"), std::string::npos) << err;
    EXPECT_NE(err.find("no such document"), std::string::npos) << err;
    // Exactly one newline means exactly one diagnostic line, and it must name both the document
    // and the reason.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace airv::ui
