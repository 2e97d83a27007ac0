#include "ui/common/qt_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "session/qt_text.h"

namespace airv::ui {

std::optional<FileChoice> QtFileDialog::ChooseSave(QWidget* parent, SaveKinds kinds) {
    return Run(parent, true, kinds);
}

std::optional<FileChoice> QtFileDialog::ChooseOpen(QWidget* parent) {
    return Run(parent, false, SaveKinds::DataFile);
}

std::optional<FileChoice> QtFileDialog::Run(QWidget* parent, bool save, SaveKinds kinds) {
    QFileDialog dialog(parent);
    // The platform dialogs may append the filter's suffix to a bare name; a
    // name typed without an extension must be used as typed.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QString dataFilter = session::QText(texts::Str::StrDataFilesFilter);
    const QString allFilter = session::QText(texts::Str::StrAllFilesFilter);
    const QString csvFilter = session::QText(texts::Str::StrCsvFilesFilter);
    const bool offerCsv = save && kinds == SaveKinds::DataFileOrCsv;
    dialog.setNameFilters(offerCsv ? QStringList{dataFilter, csvFilter, allFilter}
                                   : QStringList{dataFilter, allFilter});
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening does not insist on an existing file; a missing one simply
    // yields no rows.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The save dialog always starts on the data filter; the open dialog keeps
    // whatever filter was chosen last, in the language shown now.
    dialog.selectNameFilter(!save && lastFilterWasAll_ ? allFilter : dataFilter);
    if (!lastFolder_.isEmpty()) dialog.setDirectory(lastFolder_);
    if (!lastPath_.isEmpty()) dialog.selectFile(QFileInfo(lastPath_).fileName());

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;

    const QFileInfo info(files.front());
    FileChoice choice{info.absoluteFilePath(), info.fileName()};
    // CSV when its filter is chosen, or a name ending in .csv under "All Files".
    choice.csv =
        offerCsv && (dialog.selectedNameFilter() == csvFilter ||
                     (dialog.selectedNameFilter() == allFilter &&
                      info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0));
    lastPath_ = choice.filePath;
    lastFolder_ = info.absolutePath();
    // The CSV filter is the save dialog's alone; opening keeps the others.
    if (dialog.selectedNameFilter() != csvFilter)
        lastFilterWasAll_ = dialog.selectedNameFilter() == allFilter;
    return choice;
}

}  // namespace airv::ui
