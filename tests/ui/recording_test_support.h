#pragma once
// Shared set-up of the recording and list tests: a meter session over a
// scripted port, the recorder, the list windows and the recording commands
// over fake seams, a fake time of day, a fake printer and a temporary folder.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel_test_support.h"
#include "session/meter_session.h"
#include "session/record_file.h"
#include "session/recorder.h"
#include "support/fake_monotonic_clock.h"
#include "support/fake_seams.h"
#include "support/fake_wall_clock.h"
#include "support/scripted_meter_port.h"
#include "ui/common/printer.h"
#include "ui/lists/list_windows.h"
#include "ui/recording/indicators.h"
#include "ui/recording/recording_controller.h"

namespace airv::testing {

// The ui test program makes its QApplication in a test environment; other
// programs get one here that lives until the process ends: destroying it at
// exit would run after Qt's own globals are gone.
inline void EnsureRecordingApp() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "recording_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// The frame the rig's meter sends unless a test sends another one. Its cells:
// 612 23.4 12.2 16.6 49.5 74.1 54.0 61.9.
inline meter::RawReading DefaultFrame() {
    return Raw(0x00, 612, 495, 234);
}

class FakeIndicators final : public ui::Indicators {
  public:
    void SetRecordingFace(bool r) override { recordingFace = r; }
    void SetRecVisible(bool v) override { recVisible = v; }
    void SetRecText(const QString& t) override { recText = t; }
    void SetCountText(const QString& t) override { countText = t; }
    void SetFileNameText(const QString& t) override { fileNameText = t; }
    bool recordingFace = false;
    bool recVisible = false;
    QString recText, countText, fileNameText;
};

class FakePrinter final : public ui::Printer {
  public:
    bool Begin(QWidget*) override {
        ++begins;
        lines.clear();
        return beginOk;
    }
    bool PrintLine(const QString& line) override {
        if (onLine) onLine();
        if (failAtLine >= 0 && static_cast<int>(lines.size()) == failAtLine) return false;
        lines.push_back(line.toStdString());
        return true;
    }
    bool End() override {
        ++ends;
        return true;
    }
    void Abort() override { ++aborts; }
    std::function<void()> onLine;
    std::vector<std::string> lines;
    bool beginOk = true;
    int failAtLine = -1;  // index of the line whose printing fails; -1: none
    int begins = 0, ends = 0, aborts = 0;
};

// A real file whose writes start failing after `okWrites` of them, as when
// the disk fills up or the stick is pulled.
class FailingFile final : public session::RecordFile {
  public:
    FailingFile(std::unique_ptr<session::RecordFile> real, int okWrites)
        : real_(std::move(real)), left_(okWrites) {}
    bool Write(std::string_view bytes) override {
        if (left_ <= 0) return false;
        --left_;
        return real_->Write(bytes);
    }

  private:
    std::unique_ptr<session::RecordFile> real_;
    int left_;
};

// The scripted file dialog with a hook that runs while the dialog is "open",
// for what the event loop may do behind a modal dialog.
class HookedFileDialog final : public ui::FileDialog {
  public:
    explicit HookedFileDialog(FakeFileDialog& answers) : answers_(answers) {}
    std::optional<FileChoice> ChooseSave(QWidget* parent, ui::SaveKinds kinds) override {
        if (whileOpen) whileOpen();
        return answers_.ChooseSave(parent, kinds);
    }
    std::optional<FileChoice> ChooseOpen(QWidget* parent) override {
        if (whileOpen) whileOpen();
        return answers_.ChooseOpen(parent);
    }
    QString LastFolder() const override { return answers_.LastFolder(); }
    std::function<void()> whileOpen;

  private:
    FakeFileDialog& answers_;
};

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<cannot open>");
    return file.readAll();
}

// Waits (on the event loop) for a stepped job to finish; true when it did.
inline bool WaitForJob(session::SteppedJob* job, int ms = 10000) {
    if (job == nullptr) return false;
    QSignalSpy done(job, &session::SteppedJob::finished);
    return done.wait(ms);
}

struct RecordingOptions {
    std::uint32_t recordsPerFile = 34800;   // records before a continuation file
    std::uint32_t listRowsPerSave = 34800;  // real-time list rows before it is saved
    session::RecordFileFactory createFile;  // empty = real files
};

struct RecordingRig {
    // `messageBox` and `printer` replace the scripted ones (real ones, for instance).
    explicit RecordingRig(RecordingOptions options = {}, ui::MessageBox* messageBox = nullptr,
                          ui::Printer* printerOverride = nullptr)
        : platform{messageBox != nullptr ? *messageBox : fakes.messageBox, dialog, fakes.inputBox,
                   fakes.beeper} {
        EnsureRecordingApp();
        auto scripted = std::make_unique<ScriptedMeterPort>();
        port = scripted.get();
        session = std::make_unique<session::MeterSession>(std::move(scripted), &monotonic);
        session->OnFrameReceived(DefaultFrame());
        session::RecorderOptions recorderOptions;
        recorderOptions.recordsPerFile = options.recordsPerFile;
        if (options.createFile) recorderOptions.createFile = options.createFile;
        recorder = std::make_unique<session::Recorder>(*session, clock, recorderOptions);
        ui::ListWindowsOptions listOptions;
        listOptions.listRowsPerSave = options.listRowsPerSave;
        if (options.createFile) listOptions.createFile = options.createFile;
        listOptions.fallbackListFolder = dir.path();
        lists = std::make_unique<ui::ListWindows>(dialog, clock, nullptr, listOptions);
        controller = std::make_unique<ui::RecordingController>(
            platform, printerOverride != nullptr ? *printerOverride : printer, *session, *recorder,
            *lists, indicators, nullptr);
        // Ticks come from the tests, not from real time.
    }
    ~RecordingRig() {
        controller.reset();
        lists.reset();
        recorder.reset();
        session.reset();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void AnswerSave(const QString& path) {
        fakes.fileDialog.saveAnswers.push_back(FileChoice{path, QFileInfo(path).fileName()});
    }
    void AnswerOpen(const QString& path) {
        fakes.fileDialog.openAnswers.push_back(FileChoice{path, QFileInfo(path).fileName()});
    }
    // One Timer2 tick, the PC clock moving on by the tick's 960 ms.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            recorder->Tick();
            clock.now = clock.now.addMSecs(960);
        }
    }
    void StartRecording(const QString& path) {
        AnswerSave(path);
        controller->Command(QStringLiteral("Save"));
    }
    // Four empty waits of the live cycle: "No COM".
    void FallSilent() {
        session->Driver().ProcessTick();
        for (int i = 0; i < 4; ++i) {
            monotonic.Advance(2001);
            session->Driver().ProcessDeadline();
        }
    }
    // A byte arrives after the silence: "No COM" ends (no reading yet).
    void EndSilence() {
        port->Inject("x");
        monotonic.Advance(200);
        session->Driver().ProcessDeadline();
    }
    void SetSamplingTime(const QString& entry) {
        fakes.inputBox.answers.push_back(entry);
        controller->Command(QStringLiteral("Sample"));
    }

    QTemporaryDir dir;
    FakePlatform fakes;
    HookedFileDialog dialog{fakes.fileDialog};
    ui::Platform platform;
    FakePrinter printer;
    FakeWallClock clock;
    FakeMonotonicClock monotonic;
    ScriptedMeterPort* port = nullptr;
    std::unique_ptr<session::MeterSession> session;
    std::unique_ptr<session::Recorder> recorder;
    std::unique_ptr<ui::ListWindows> lists;
    FakeIndicators indicators;
    std::unique_ptr<ui::RecordingController> controller;
};

}  // namespace airv::testing
