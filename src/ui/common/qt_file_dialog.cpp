#include "ui/common/qt_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "session/qt_text.h"

namespace airv::ui {

std::optional<FileChoice> QtFileDialog::ChooseSave(QWidget* parent) {
    return Run(parent, true);
}

std::optional<FileChoice> QtFileDialog::ChooseOpen(QWidget* parent) {
    return Run(parent, false);
}

std::optional<FileChoice> QtFileDialog::Run(QWidget* parent, bool save) {
    QFileDialog dialog(parent);
    // The platform dialogs may append the filter's suffix to a bare name; a
    // name typed without an extension must be used as typed.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QString dataFilter = session::QText(texts::Str::StrDataFilesFilter);
    dialog.setNameFilters({dataFilter, session::QText(texts::Str::StrAllFilesFilter)});
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening does not insist on an existing file; a missing one simply
    // yields no rows.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The save dialog always starts on the data filter; the open dialog keeps
    // whatever filter was chosen last.
    if (save || lastFilter_.isEmpty()) {
        dialog.selectNameFilter(dataFilter);
    } else {
        dialog.selectNameFilter(lastFilter_);
    }
    if (!lastFolder_.isEmpty()) dialog.setDirectory(lastFolder_);
    if (!lastPath_.isEmpty()) dialog.selectFile(QFileInfo(lastPath_).fileName());

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;

    const QFileInfo info(files.front());
    FileChoice choice{info.absoluteFilePath(), info.fileName()};
    lastPath_ = choice.filePath;
    lastFolder_ = info.absolutePath();
    lastFilter_ = dialog.selectedNameFilter();
    return choice;
}

}  // namespace airv::ui
