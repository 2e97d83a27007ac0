#include "session/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "files/regular_file.h"

namespace airv::session {

namespace {

class PosixRecordFile final : public RecordFile {
  public:
    explicit PosixRecordFile(int fd) : fd_(fd) {}
    ~PosixRecordFile() override { ::close(fd_); }
    PosixRecordFile(const PosixRecordFile&) = delete;
    PosixRecordFile& operator=(const PosixRecordFile&) = delete;

    bool Write(std::string_view bytes) override {
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (n == 0) return false;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    int fd_;
};

}  // namespace

std::unique_ptr<RecordFile> CreateRecordFile(const QString& path) {
    if (path.isEmpty()) return nullptr;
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
