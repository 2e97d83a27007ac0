/*
 * Opens a file with POSIX open, creating it or cutting it to empty, and wraps the descriptor in a
 * RecordFile that owns it and closes it on destruction. Write keeps calling write() until every
 * byte is passed on, retrying interrupted calls. Any other error, or a zero-byte write, returns
 * false.
 */
#include "session/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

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
            // A partial write moves the pointer forward and the loop continues. For example, 4096
            // of 10000 bytes leaves 5904 for the next call.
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
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixRecordFile>(fd);
}

}  // namespace airv::session
