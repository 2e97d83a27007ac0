#pragma once
// Shared set-up of the recording and list tests: a controller over fake
// seams, a fake clock, a fake printer and a temporary folder.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/fake_seams.h"
#include "ui/common/printer.h"
#include "ui/recording/panel_side.h"
#include "ui/recording/record_file.h"
#include "ui/recording/recording_controller.h"

namespace airv::ui::testing {

// The ui test program makes its QApplication in a test environment; other
// programs (the kill test's child) get one here that lives until the process
// ends: destroying it at exit would run after Qt's own globals are gone.
inline void EnsureRecordingApp() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "recording_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

class FakeSamples final : public SampleSource {
  public:
    std::array<QString, 8> SampleTexts() const override { return texts; }
    std::array<QString, 8> texts = {QStringLiteral("612"),  QStringLiteral("23.4"),
                                    QStringLiteral("12.1"), QStringLiteral("16.3"),
                                    QStringLiteral("49.5"), QStringLiteral("74.1"),
                                    QStringLiteral("53.8"), QStringLiteral("61.3")};
};

class FakeIndicators final : public Indicators {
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

class FakeLiveTimer final : public LiveTimer {
  public:
    void Stop() override {
        running = false;
        ++stops;
    }
    void Start() override {
        running = true;
        ++starts;
    }
    bool running = true;
    int stops = 0;
    int starts = 0;
};

class FakeClock final : public Clock {
  public:
    QDateTime Now() const override { return now; }
    QDateTime now{QDate(2026, 3, 4), QTime(14, 5, 0)};
};

class FakePrinter final : public Printer {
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
class FailingFile final : public RecordFile {
  public:
    FailingFile(std::unique_ptr<RecordFile> real, int okWrites)
        : real_(std::move(real)), left_(okWrites) {}
    bool Write(std::string_view bytes) override {
        if (left_ <= 0) return false;
        --left_;
        return real_->Write(bytes);
    }

  private:
    std::unique_ptr<RecordFile> real_;
    int left_;
};

// The scripted file dialog with a hook that runs while the dialog is "open",
// for what the event loop may do behind a modal dialog.
class HookedFileDialog final : public FileDialog {
  public:
    explicit HookedFileDialog(FakeFileDialog& answers) : answers_(answers) {}
    std::optional<FileChoice> ChooseSave(QWidget* parent) override {
        if (whileOpen) whileOpen();
        return answers_.ChooseSave(parent);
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

struct RecordingRig {
    // `messageBox` replaces the scripted one (a real box, for instance).
    explicit RecordingRig(RecordingOptions options = {}, MessageBox* messageBox = nullptr)
        : platform{messageBox != nullptr ? *messageBox : fakes.messageBox, dialog, fakes.inputBox,
                   fakes.beeper} {
        EnsureRecordingApp();
        options.fallbackListFolder = dir.path();
        controller = std::make_unique<RecordingController>(
            platform, printer, samples, indicators, live, clock, nullptr, std::move(options));
        // Ticks come from the tests, not from real time.
        controller->Timer2().stop();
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
            controller->Tick();
            clock.now = clock.now.addMSecs(960);
        }
    }
    void StartRecording(const QString& path) {
        AnswerSave(path);
        controller->Command(QStringLiteral("Save"));
    }

    QTemporaryDir dir;
    FakePlatform fakes;
    HookedFileDialog dialog{fakes.fileDialog};
    Platform platform;
    FakePrinter printer;
    FakeSamples samples;
    FakeIndicators indicators;
    FakeLiveTimer live;
    FakeClock clock;
    std::unique_ptr<RecordingController> controller;
};

}  // namespace airv::ui::testing
