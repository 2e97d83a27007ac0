#pragma once
// The program's parts as the program puts them together: one MeterWorkspace
// over a session on a scripted port, with fake seams, a fake time of day, a
// fake live-cycle clock, fake printers and a temporary folder. The main-window,
// recording, list and graph tests all run on it.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/durable_file.h"
#include "session/meter_session.h"
#include "session/recorder.h"
#include "support/fake_image_printer.h"
#include "support/fake_monotonic_clock.h"
#include "support/fake_seams.h"
#include "support/fake_shell.h"
#include "support/fake_wall_clock.h"
#include "support/raw_reading.h"
#include "support/scripted_meter_port.h"
#include "ui/common/printer.h"
#include "ui/graphs/graphs_controller.h"
#include "ui/lists/list_windows.h"
#include "ui/logger/logger_download.h"
#include "ui/main/app_state.h"
#include "ui/main/panel.h"
#include "ui/recording/main_commands.h"
#include "ui/workspace/meter_workspace.h"

namespace airv::testing {

// The application object comes from the test environment (support/qt_app_environment.cpp).
inline void EnsureApp() {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
}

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
class FailingFile final : public session::DurableFile {
  public:
    FailingFile(std::unique_ptr<session::DurableFile> real, int okWrites)
        : real_(std::move(real)), left_(okWrites) {}
    bool Write(std::string_view bytes) override {
        if (left_ <= 0) return false;
        --left_;
        return real_->Write(bytes);
    }

  private:
    std::unique_ptr<session::DurableFile> real_;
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

struct WorkspaceOptions {
    // The meter has sent DefaultFrame() before the test begins.
    bool firstFrame = false;
    std::uint32_t recordsPerFile = 34800;    // records before a continuation file
    std::uint32_t listRowsPerSave = 34800;   // real-time list rows before it is saved
    session::DurableFileFactory createFile;  // empty = real files
    ui::MessageBox* messageBox = nullptr;    // replaces the scripted one (a real one, say)
    ui::Printer* printer = nullptr;          // replaces the fake printer
    ui::Diagnostics diagnostics;
    QString dataFile;  // named on the command line
};

struct WorkspaceRig {
    explicit WorkspaceRig(WorkspaceOptions options = {})
        : platform{options.messageBox != nullptr ? *options.messageBox : fakes.messageBox, dialog,
                   fakes.inputBox, fakes.beeper} {
        EnsureRecordingApp();
        state.settingsFolder = dir.path().toStdString();
        ui::WorkspaceServices services{options.printer != nullptr ? *options.printer : printer,
                                       imagePrinter,
                                       clock,
                                       shell,
                                       {dir.filePath(QStringLiteral("help"))},
                                       options.diagnostics,
                                       {},
                                       {},
                                       options.dataFile};
        services.recorder.recordsPerFile = options.recordsPerFile;
        if (options.createFile) services.recorder.createFile = options.createFile;
        services.lists.listRowsPerSave = options.listRowsPerSave;
        if (options.createFile) services.lists.createFile = options.createFile;
        services.lists.fallbackListFolder = dir.path();
        workspace = std::make_unique<ui::MeterWorkspace>(state, platform, std::move(services));

        auto scripted = std::make_unique<ScriptedMeterPort>();
        port = scripted.get();
        auto opened = std::make_unique<session::MeterSession>(std::move(scripted), &monotonic);
        if (options.firstFrame) opened->OnFrameReceived(DefaultFrame());
        panel = &workspace->Open(std::move(opened));
        session = workspace->Session();
        recorder = workspace->Recorder();
        lists = workspace->Lists();
        commands = workspace->Commands();
        graphs = workspace->Graphs();
        logger = workspace->Logger();
        // Ticks come from the tests, not from real time.
    }
    ~WorkspaceRig() { workspace.reset(); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // A decoded frame, as the live cycle delivers it.
    void Frame(const meter::RawReading& raw) { session->OnFrameReceived(raw); }
    QString Text(const char* name) const {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    bool Visible(const char* name) const {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr && !label->isHidden();
    }
    // Button 1 wears the recording face ("Stop Recording").
    bool RecordingFace() const {
        return panel->Button(ui::Command::Record)->icon().cacheKey() ==
               panel->Button(ui::Command::StopFace)->icon().cacheKey();
    }
    // A click on a main-window toolbar button.
    void Click(ui::Command command) { panel->RunCommand(command); }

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
        Click(ui::Command::Record);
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
        Click(ui::Command::SamplingTime);
    }

    QTemporaryDir dir;
    ui::AppState state;
    FakePlatform fakes;
    HookedFileDialog dialog{fakes.fileDialog};
    ui::Platform platform;
    FakePrinter printer;
    FakeImagePrinter imagePrinter;
    FakeWallClock clock;
    FakeMonotonicClock monotonic;
    FakeShell shell;
    ScriptedMeterPort* port = nullptr;
    std::unique_ptr<ui::MeterWorkspace> workspace;
    // The workspace's parts.
    session::MeterSession* session = nullptr;
    ui::Panel* panel = nullptr;
    session::Recorder* recorder = nullptr;
    ui::ListWindows* lists = nullptr;
    ui::MainCommands* commands = nullptr;
    ui::GraphsController* graphs = nullptr;
    ui::LoggerDownload* logger = nullptr;
};

}  // namespace airv::testing
