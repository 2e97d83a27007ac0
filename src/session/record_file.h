#pragma once
// A file written straight to the operating system: every Write is handed to
// the kernel before it returns, so a killed program loses nothing it wrote.
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace airv::session {

class RecordFile {
  public:
    virtual ~RecordFile() = default;
    // All bytes or false (disk full, medium gone, ...).
    virtual bool Write(std::string_view bytes) = 0;
};

// Creates (or cuts to empty) the file at `path`; null when it cannot.
using RecordFileFactory = std::function<std::unique_ptr<RecordFile>(const QString& path)>;

std::unique_ptr<RecordFile> CreateRecordFile(const QString& path);

}  // namespace airv::session
