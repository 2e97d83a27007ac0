#pragma once
// Shared set-up of the recording and list tests: the workspace rig after the
// meter's first frame (DefaultFrame()).
#include "workspace_test_support.h"

namespace airv::testing {

// The heading line of every recording, in the file's bytes (Windows-1252).
inline const QByteArray kRecordingHeading =
    "No.s\tTime\tppm\t\xB0"
    "C\tDew\xB0"
    "C\tWet\xB0"
    "C\tRH%\t\xB0"
    "F\tDew\xB0"
    "F\tWet\xB0"
    "F\r\n";

struct RecordingOptions {
    std::uint32_t recordsPerFile = 34800;    // records before a continuation file
    std::uint32_t listRowsPerSave = 34800;   // real-time list rows before it is saved
    session::DurableFileFactory createFile;  // empty = real files
};

struct RecordingRig : WorkspaceRig {
    // `messageBox` and `printer` replace the scripted ones (real ones, for instance).
    explicit RecordingRig(RecordingOptions options = {}, ui::MessageBox* messageBox = nullptr,
                          ui::Printer* printerOverride = nullptr)
        : WorkspaceRig(Options(options, messageBox, printerOverride)) {}

  private:
    static WorkspaceOptions Options(const RecordingOptions& options, ui::MessageBox* messageBox,
                                    ui::Printer* printer) {
        WorkspaceOptions w;
        w.firstFrame = true;
        w.recordsPerFile = options.recordsPerFile;
        w.listRowsPerSave = options.listRowsPerSave;
        w.createFile = options.createFile;
        w.messageBox = messageBox;
        w.printer = printer;
        return w;
    }
};

}  // namespace airv::testing
