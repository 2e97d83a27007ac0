#include "session/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "files/regular_file.h"
#include "files/whole_io.h"

namespace airv::session {

namespace {

class PosixDurableFile final : public DurableFile {
  public:
    explicit PosixDurableFile(int fd) : fd_(fd) {}
    ~PosixDurableFile() override { ::close(fd_); }
    PosixDurableFile(const PosixDurableFile&) = delete;
    PosixDurableFile& operator=(const PosixDurableFile&) = delete;

    bool Write(std::string_view bytes) override {
        if (failed_) return false;
        if (!files::WriteAll(fd_, bytes)) return Fail();
        complete_ += static_cast<off_t>(bytes.size());
        // A file removed while it is written takes every further record with
        // it; its link count says so.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) return Fail();
        return true;
    }

  private:
    bool Fail() {
        failed_ = true;
        // Every Write hands whole lines: cutting back to the end of the last
        // complete Write leaves no half line (a disk that filled up mid-line).
        // Not possible on a pipe, where nothing needs cutting.
        if (::ftruncate(fd_, complete_) == 0) ::lseek(fd_, complete_, SEEK_SET);
        return false;
    }

    int fd_;
    off_t complete_ = 0;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<DurableFile> CreateDurableFile(const QString& path) {
    if (path.isEmpty()) return nullptr;
    // A write failure (disk full, file-size limit, reader gone) is told and
    // ends the recording, not the program.
    files::IgnoreWriteSignals();
    // A FIFO or device in the file's place would block or swallow the data.
    const files::Opened file =
        files::OpenRegularForWriting(QFile::encodeName(path).toStdString(), true);
    if (!file.Ok()) return nullptr;
    return std::make_unique<PosixDurableFile>(file.fd);
}

QString WhyNotWritten(const QString& path) {
    const std::string why = files::DescribeWriteRefusal(QFile::encodeName(path).toStdString());
    return why.empty() ? QString() : QStringLiteral("\n") + QString::fromLocal8Bit(why.c_str());
}

}  // namespace airv::session
