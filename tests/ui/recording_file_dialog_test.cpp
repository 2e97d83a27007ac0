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
#include "ui/common/qt_file_dialog.h"
#include "ui/common/qt_input_box.h"

namespace airv::ui {
namespace {

struct Seen {
    QStringList filters;
    QString selectedFilter;
    bool confirmsOverwrite = false;
    QString defaultSuffix = "<unset>";
    QString startName;
    QString directory;
    bool found = false;
};

// Once the dialog is up: note its settings, type `name` and accept.
void AnswerNextDialog(Seen& seen, const QString& name) {
    QTimer::singleShot(0, [&seen, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        seen.found = true;
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen.defaultSuffix = dialog->defaultSuffix();
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        seen.startName = edit != nullptr ? edit->text() : QString();
        seen.directory = dialog->directory().absolutePath();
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
    const std::optional<FileChoice> chosen = fileDialog.ChooseSave(nullptr, SaveKinds::DataFile);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.filters, QStringList({"Data Files (*.arvd)", "All Files (*)"}));
    EXPECT_EQ(first.selectedFilter, "Data Files (*.arvd)");
    EXPECT_TRUE(first.confirmsOverwrite);
    EXPECT_EQ(first.defaultSuffix, "");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->filePath, dir.filePath("room"));
    EXPECT_EQ(chosen->fileTitle, "room");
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

TEST(QtInputBox, ReturnsTheEntryOrNothingOnCancel) {
    testing::EnsureRecordingApp();
    QtInputBox box;
    for (bool accept : {true, false}) {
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
            EXPECT_FALSE(answer.has_value());
        }
    }
}

}  // namespace
}  // namespace airv::ui
