#pragma once
// A durable file: every Write is handed to the kernel before it returns, so
// a killed program loses nothing it wrote. Recordings, grid saves and the
// headless logger download's set files are all written through it.
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace airv::session {

class DurableFile {
  public:
    virtual ~DurableFile() = default;
    // All bytes or false (disk full, file-size limit, pipe reader gone, file
    // deleted, medium gone, ...). After a false the file ends with the last
    // complete Write, and every later Write fails.
    virtual bool Write(std::string_view bytes) = 0;
};

// Creates (or cuts to empty) the file at `path`; null when it cannot. The
// first call makes the process ignore SIGXFSZ and SIGPIPE, so that a write
// failure is told instead of ending the program.
using DurableFileFactory = std::function<std::unique_ptr<DurableFile>(const QString& path)>;

std::unique_ptr<DurableFile> CreateDurableFile(const QString& path);

// Why `path` could not be created or written, as a line to add to a message
// ("\n" and the reason: a FIFO in its place, a folder not writable, ...);
// empty when nothing explains it.
QString WhyNotWritten(const QString& path);

}  // namespace airv::session
