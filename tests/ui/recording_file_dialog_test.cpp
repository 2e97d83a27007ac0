// The Qt data file dialog: filters, overwrite prompt, a bare name used as
// typed, and the last choice carried to the next dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "recording_test_support.h"
#include "texts/languages.h"
#include "ui/common/qt_file_dialog.h"
#include "ui/common/qt_input_box.h"
#include "ui/common/ui_language.h"

namespace airv::ui {
namespace {

// Holds what AnswerNextDialog read off the dialog. defaultSuffix starts as a marker, so a suffix
// read from the dialog can be told from one never read.
struct Seen {
    QStringList filters;
    QString selectedFilter;
    bool confirmsOverwrite = false;
    QString defaultSuffix = "<unset>";
    QString startName;
    QString directory;
    // Set only when the active modal widget was a QFileDialog.
    bool found = false;
};

// Once the dialog is up: note its settings, pick the filter at `filter` (if
// any), type `name` and accept.
void AnswerNextDialog(Seen& seen, const QString& name, int filter = -1) {
    // Queued with zero delay before the test opens the dialog, so it runs inside the modal
    // dialog's own event loop once the dialog is up.
    QTimer::singleShot(0, [&seen, name, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // If no file dialog is up, found stays false and the test's ASSERT on it fails.
        if (dialog == nullptr) return;
        seen.found = true;
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        // The option is a negative one, so confirming an overwrite means it is not set.
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen.defaultSuffix = dialog->defaultSuffix();
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        // The name edit is looked up by object name; without one, startName stays empty.
        seen.startName = edit != nullptr ? edit->text() : QString();
        seen.directory = dialog->directory().absolutePath();
        // The filter is picked before the file, so the accepted choice carries it.
        if (filter >= 0) dialog->selectNameFilter(seen.filters.at(filter));
        // An empty name stands for Cancel.
        if (name.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(name);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

TEST(QtFileDialog, SaveUsesABareNameAsTypedAndTheNextDialogStartsFromIt) {
    testing::EnsureRecordingApp();
    QTemporaryDir dir;
    QtFileDialog fileDialog;
    EXPECT_TRUE(fileDialog.LastFolder().isEmpty());

    Seen first;
    AnswerNextDialog(first, dir.filePath("room"));
    // ChooseSave blocks in the dialog until the queued answer accepts it.
    const std::optional<FileChoice> chosen = fileDialog.ChooseSave(nullptr, SaveKinds::DataFile);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.filters, QStringList({"Data Files (*.arvd)", "All Files (*)"}));
    EXPECT_EQ(first.selectedFilter, "Data Files (*.arvd)");
    EXPECT_TRUE(first.confirmsOverwrite);
    // With no default suffix, the bare name room comes back as typed, without an extension.
    EXPECT_EQ(first.defaultSuffix, "");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->filePath, dir.filePath("room"));
    EXPECT_EQ(chosen->fileTitle, "room");
    // The accepted file's folder becomes LastFolder.
    EXPECT_EQ(fileDialog.LastFolder(), dir.path());

    // The open dialog starts in the same folder with the last name filled in.
    QFile(dir.filePath("room")).open(QIODevice::WriteOnly);
    Seen second;
    AnswerNextDialog(second, QString());
    EXPECT_FALSE(fileDialog.ChooseOpen(nullptr).has_value());
    ASSERT_TRUE(second.found);
    EXPECT_EQ(second.directory, dir.path());
    EXPECT_EQ(second.startName, "room");
    EXPECT_EQ(fileDialog.LastFolder(), dir.path());  // a cancel changes nothing
}

// The open dialog keeps the filter chosen last, also when the language has
// changed its text since; the save dialog starts on the data filter.
TEST(QtFileDialog, OpenKeepsTheLastFilterAcrossALanguageSwitch) {
    testing::EnsureRecordingApp();
    QTemporaryDir dir;
    QFile(dir.filePath("room")).open(QIODevice::WriteOnly);
    QtFileDialog fileDialog;

    Seen english;
    // Index 1 is All Files, the second filter.
    AnswerNextDialog(english, dir.filePath("room"), 1);
    ASSERT_TRUE(fileDialog.ChooseOpen(nullptr).has_value());
    ASSERT_TRUE(english.found);
    EXPECT_EQ(english.filters.at(1), "All Files (*)");

    struct German {
        // ApplyLanguage switches the whole program. The destructor returns to English even when an
        // ASSERT ends the test early.
        German() { EXPECT_TRUE(ApplyLanguage(texts::kGerman)); }
        ~German() { ApplyLanguage(texts::kEnglish); }
    } german;
    Seen open;
    AnswerNextDialog(open, QString());
    EXPECT_FALSE(fileDialog.ChooseOpen(nullptr).has_value());
    ASSERT_TRUE(open.found);
    ASSERT_EQ(open.filters.size(), 2);
    EXPECT_NE(open.filters.at(1), "All Files (*)");
    // The German text differs, yet the second filter is still the one selected.
    EXPECT_EQ(open.selectedFilter, open.filters.at(1));

    Seen save;
    AnswerNextDialog(save, QString());
    EXPECT_FALSE(fileDialog.ChooseSave(nullptr, SaveKinds::DataFile).has_value());
    ASSERT_TRUE(save.found);
    // The save dialog starts on the first filter, although the open dialog last used the second.
    EXPECT_EQ(save.selectedFilter, save.filters.at(0));
}

TEST(QtInputBox, ReturnsTheEntryOrNothingOnCancel) {
    testing::EnsureRecordingApp();
    QtInputBox box;
    for (bool accept : {true, false}) {
        // Queued before Ask blocks. Typing 42 over the default 2 shows that the entry, not the
        // default, comes back.
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setText("42");
            accept ? dialog->accept() : dialog->reject();
        });
        const std::optional<QString> answer =
            box.Ask(nullptr, "Enter\r\n(1 <= t <= 86400 ) ", "Input Sampling Time", "2");
        if (accept) {
            EXPECT_EQ(answer, QString("42"));
        } else {
            // Cancel gives no value at all, not the default.
            EXPECT_FALSE(answer.has_value());
        }
    }
}

}  // namespace
}  // namespace airv::ui
