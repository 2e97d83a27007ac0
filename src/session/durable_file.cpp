#include "session/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <csignal>
#include <mutex>

#include "files/regular_file.h"

namespace airv::session {

namespace {

// A write past a file-size limit raises SIGXFSZ and a write to a pipe whose
// reader has gone raises SIGPIPE; both end the program by default. Ignored,
// they become EFBIG and EPIPE, which end the recording with a message.
void IgnoreWriteSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGPIPE, SIG_IGN);
    });
}

class PosixRecordFile final : public RecordFile {
  public:
    explicit PosixRecordFile(int fd) : fd_(fd) {}
    ~PosixRecordFile() override { ::close(fd_); }
    PosixRecordFile(const PosixRecordFile&) = delete;
    PosixRecordFile& operator=(const PosixRecordFile&) = delete;

    bool Write(std::string_view bytes) override {
        if (failed_) return false;
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail();
            p += n;
            left -= static_cast<std::size_t>(n);
        }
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

std::unique_ptr<RecordFile> CreateRecordFile(const QString& path) {
    if (path.isEmpty()) return nullptr;
    IgnoreWriteSignals();
    // A FIFO or device in the file's place would block or swallow the data.
    const files::Opened file =
        files::OpenRegularForWriting(QFile::encodeName(path).toStdString(), true);
    if (!file.Ok()) return nullptr;
    return std::make_unique<PosixRecordFile>(file.fd);
}

QString WhyNotWritten(const QString& path) {
    const std::string why = files::DescribeWriteRefusal(QFile::encodeName(path).toStdString());
    return why.empty() ? QString() : QStringLiteral("\n") + QString::fromLocal8Bit(why.c_str());
}

}  // namespace airv::session
