#pragma once
// Reads a data file into a list model a chunk at a time, as a stepped job:
// the window stays live while a big or damaged file loads, its caption shows
// the lines read so far at a human rate and the file's name at the end (the
// rows read join the view with the caption, in a few large inserts), and
// closing the window (the loader's parent) ends the load.
#include <QFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "recording/data_file.h"
#include "session/caption_progress.h"
#include "session/stepped_job.h"

namespace airv::ui {

class ListModel;

class FileListLoader final : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kChunkBytes = 1 << 20;

    // `setCaption` receives the progress texts and, at the end, `fileTitle`.
    FileListLoader(ListModel& model, std::function<void(const QString&)> setCaption,
                   QObject* parent = nullptr);
    ~FileListLoader() override;

    // Opens the file; false when it cannot be opened (nothing loaded). A FIFO,
    // device or folder is refused without being read, and `refused` (if
    // given) says what it is.
    bool Open(const QString& path, const QString& fileTitle, QString* refused = nullptr);
    // Reads one chunk; false once the file is done (or failed). The file is
    // read up to the size it had when opened: what a writer adds meanwhile
    // would otherwise keep the load going for as long as it writes.
    bool Step();
    // Steps driven by the event loop until done.
    void Start();
    // Reads everything without returning to the event loop (benchmarks).
    void RunToEnd();
    bool Done() const { return done_; }

  signals:
    void finished();

  private:
    void Finish();
    void ShowProgress();

    ListModel& model_;
    session::CaptionProgress progress_;
    std::unique_ptr<recording::DataFileReader> reader_;
    QFile file_;
    qint64 unread_ = 0;  // of the size at opening
    QString fileTitle_;
    session::SteppedJob job_;
    bool done_ = true;
};

}  // namespace airv::ui
