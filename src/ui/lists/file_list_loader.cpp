#include "ui/lists/file_list_loader.h"

#include <unistd.h>

#include <algorithm>

#include "files/regular_file.h"
#include "ui/lists/list_model.h"

namespace airv::ui {

FileListLoader::FileListLoader(ListModel& model, std::function<void(const QString&)> setCaption,
                               QObject* parent)
    : QObject(parent),
      model_(model),
      progress_(std::move(setCaption)),
      job_([this] { return Step(); }, [this] { ShowProgress(); }) {}

FileListLoader::~FileListLoader() = default;

bool FileListLoader::Open(const QString& path, const QString& fileTitle, QString* refused) {
    fileTitle_ = fileTitle;
    done_ = true;
    // Opening a FIFO would wait for a writer, and /dev/zero never ends.
    const files::Opened opened =
        files::OpenRegularForReading(QFile::encodeName(path).toStdString());
    if (!opened.Ok()) {
        if (opened.error == 0 && refused != nullptr)
            *refused = QString::fromLocal8Bit(opened.problem.c_str());
        return false;
    }
    if (!file_.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return false;
    }
    unread_ = static_cast<qint64>(opened.size);
    reader_ = std::make_unique<recording::DataFileReader>(
        [this](std::string_view line) { model_.StageLine(line); });
    done_ = false;
    ShowProgress();
    return true;
}

void FileListLoader::ShowProgress() {
    if (reader_ == nullptr || done_) return;
    // The rows read so far join the view with the caption, at its human
    // rate, and only once they would at least double the rows shown: a big
    // file reaches the view in a few large inserts (the view's work per
    // insert grows with its rows), and nothing is repainted between steps.
    if (model_.StagedRowCount() >= model_.DataRowCount()) model_.CommitStaged();
    progress_.Show(static_cast<qint64>(reader_->LinesSeen()));
}

bool FileListLoader::Step() {
    if (done_) return false;
    QByteArray chunk = unread_ > 0 ? file_.read(std::min(kChunkBytes, unread_)) : QByteArray();
    unread_ -= chunk.size();
    if (chunk.isEmpty()) {
        // End of the file, or a read error: keep the rows read so far.
        Finish();
        return false;
    }
    reader_->Feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    return true;
}

void FileListLoader::Finish() {
    reader_->Finish();
    model_.CommitStaged();
    file_.close();
    done_ = true;
    progress_.End(fileTitle_);
    emit finished();
}

void FileListLoader::Start() {
    if (!done_) job_.Start();
}

void FileListLoader::RunToEnd() {
    if (job_.Running()) {
        job_.RunToEnd();
        return;
    }
    while (Step()) {
    }
}

}  // namespace airv::ui
