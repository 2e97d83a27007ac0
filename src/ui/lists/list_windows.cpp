/*
 * Owns the list windows and keeps one pointer per kind, which a window's closed signal or a
 * replacement clears. The real-time list numbers each sample line with a running count. At every
 * listRowsPerSave rows it writes its model to a file in the automatic list folder, named by the
 * clock. Then it swaps in a fresh window at the same geometry. The count is not reset on that
 * swap, so numbering carries on in the new window. FileList keeps one window at a time, while
 * DataList windows pile up as guarded pointers.
 */
#include "ui/lists/list_windows.h"

#include <QDir>
#include <QStandardPaths>
#include <string>

#include "recording/data_file.h"
#include "recording/sampling.h"
#include "ui/common/window_placement.h"
#include "ui/lists/grid_output.h"

namespace airv::ui {

ListWindows::ListWindows(const FileDialog& fileDialog, session::WallClock& clock,
                         QWidget* mainWindow, ListWindowsOptions options, QObject* parent)
    : QObject(parent),
      fileDialog_(fileDialog),
      clock_(clock),
      mainWindow_(mainWindow),
      options_(std::move(options)) {
    // A zero row limit would make the modulo in AppendSample divide by zero, so it falls back to
    // the per-file record count.
    if (options_.listRowsPerSave == 0) options_.listRowsPerSave = recording::kRecordsPerFile;
    if (!options_.createFile) options_.createFile = session::CreateDurableFile;
}

// QPointer::data() is null for a window already deleted, and deleting null does nothing.
ListWindows::~ListWindows() {
    // The windows call back into the commands' owner; none may outlive this.
    delete list_.data();
    delete fileList_.data();
    for (const QPointer<ListWindow>& w : dataLists_) delete w.data();
}

ListWindow* ListWindows::NewWindow(ListKind kind) {
    return new ListWindow(kind, commands_, mainWindow_);
}

// ---- the real-time list ----------------------------------------------------

ListWindow* ListWindows::OpenRealTimeList() {
    // An open list is returned as is, with its count untouched; only a fresh list starts numbering
    // again from 1.
    if (list_ != nullptr) return list_;
    listRowCount_ = 0;
    ShowRealTimeList();
    return list_;
}

void ListWindows::ShowRealTimeList() {
    ListWindow* window = NewWindow(ListKind::List);
    list_ = window;
    // The check on w matters because a replaced window can still emit closed after list_ already
    // points at its successor.
    connect(window, &ListWindow::closed, this, [this](ListWindow* w) {
        if (w == list_) list_ = nullptr;
    });
    window->show();
}

// list_ is cleared before close() so the closed handler has nothing left to clear. The explicit
// delete covers windows whose close did not destroy them.
void ListWindows::CloseRealTimeList() {
    ListWindow* window = list_;
    list_ = nullptr;
    if (window != nullptr) {
        window->close();
        delete window;
    }
}

void ListWindows::AppendSample(std::string_view sampleLine) {
    if (list_ == nullptr) return;
    ++listRowCount_;
    list_->AppendRow(recording::RecordLine(listRowCount_, sampleLine));
    // With listRowsPerSave 3, the list saves after rows 3 and 6. The renewed window then shows
    // rows 4, 5 and 6 under their running numbers.
    if (listRowCount_ % options_.listRowsPerSave == 0) SaveAndRenewRealTimeList();
}

void ListWindows::Take(session::Sample& sample) {
    if (list_ == nullptr) return;
    AppendSample(sample.Line());
}

// The folder comes from the dialog's last folder if it still exists, then the configured fallback,
// then Documents, then home; it is created if missing.
QString ListWindows::AutomaticListFolder() const {
    QString folder = fileDialog_.LastFolder();
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
    folder = options_.fallbackListFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty()) folder = QDir::homePath();
    }
    QDir().mkpath(folder);
    return folder;
}

void ListWindows::SaveAndRenewRealTimeList() {
    const QDateTime now = clock_.Now();
    const QString name = QString::fromStdString(
        recording::AutomaticListFileName(now.date().month(), now.date().day(), now.time().hour(),
                                         now.time().minute(), now.time().second()));
    const QString path = QDir(AutomaticListFolder()).filePath(name);

    // Written in one go between two samples: the renewed list must not miss one.
    std::unique_ptr<session::DurableFile> file = options_.createFile(path);
    if (file == nullptr || !WriteGridFile(list_->Model(), *file)) {
        // The rows stay in the window; nothing is thrown away unsaved.
        emit realTimeListSaveFailed(path);
        return;
    }

    // The geometry is read before the old window goes so the renewed one opens in the same place
    // and size.
    ListWindow* old = list_;
    const QRect geometry = old->geometry();
    list_ = nullptr;
    old->close();
    delete old;
    ShowRealTimeList();
    list_->setGeometry(geometry);
}

// ---- FileList and DataList -------------------------------------------------

ListWindow* ListWindows::OpenFileList(const QString& caption) {
    // Any open FileList is closed and deleted first, so only one exists at a time.
    if (fileList_ != nullptr) {
        ListWindow* old = fileList_;
        fileList_ = nullptr;
        old->close();
        delete old;
    }
    ListWindow* window = NewWindow(ListKind::FileList);
    fileList_ = window;
    // A file's name, in no language.
    window->SetCaption([caption] { return caption; });
    window->show();
    return window;
}

// The window is not shown here; closed DataLists stay in dataLists_ as null pointers, which
// DataLists() skips.
ListWindow* ListWindows::OpenDataList(const QString& caption) {
    ListWindow* window = NewWindow(ListKind::DataList);
    if (!caption.isEmpty()) window->SetCaption([caption] { return caption; });
    if (mainWindow_ != nullptr) PlaceRightOf(*window, *mainWindow_, TopEdge::LevelWithMain);
    dataLists_.emplace_back(window);
    return window;
}

std::vector<ListWindow*> ListWindows::DataLists() const {
    std::vector<ListWindow*> open;
    for (const QPointer<ListWindow>& w : dataLists_)
        if (w != nullptr) open.push_back(w);
    return open;
}

}  // namespace airv::ui
