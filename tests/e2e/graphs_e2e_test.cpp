// The graph windows on the program's own path: the real port through the
// ports folder, the simulated meter, the live cycle, the recorder and the
// list windows, wired as the program wires them. Real time.
//
// With AIRV_GRAPH_SHOTS set to a folder, the chart is left to finish a full
// sweep and pictures of it and of a day's plot are saved there.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include "recording/data_file.h"
#include "recording/sampling.h"
#include "session/recorder.h"
#include "session/wall_clock.h"
#include "sim/sim_meter.h"
#include "support/fake_image_printer.h"
#include "support/fake_seams.h"
#include "support/fake_shell.h"
#include "ui/graphs/graphs_controller.h"
#include "ui/graphs/range_dialog.h"
#include "ui/lists/list_windows.h"
#include "ui/main/panel.h"
#include "ui/main/startup.h"
#include "ui/recording/main_commands.h"
#include "ui/summary/summary_controller.h"
#include "ui/summary/summary_window.h"
#include "ui/workspace/meter_workspace.h"

namespace airv::ui {
namespace {

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 60; y < image.height() - 20; ++y)
        for (int x = 170; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
    return n;
}

// A day of readings every 10 s: an office that fills in the morning and
// empties in the evening. `comma`: written with the comma separator.
void WriteDay(const QString& path, bool comma = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(recording::EncodeLine(recording::HeadingLine())));
    for (int n = 1; n <= 8640; ++n) {
        const int s = (n - 1) * 10;
        const double hour = s / 3600.0;
        const double occupied = hour > 8 && hour < 18 ? std::sin((hour - 8) / 10 * M_PI) : 0;
        const double co2 = 430 + 1100 * occupied + 40 * std::sin(s / 900.0);
        const double t = 19 + 3.5 * occupied + 0.8 * std::sin(hour / 24 * 2 * M_PI);
        const double rh = 48 - 9 * occupied + 3 * std::sin(s / 5000.0);
        const double dew = t - (100 - rh) / 5, wet = (2 * t + dew) / 3;
        char line[200];
        std::snprintf(line, sizeof line, "%s\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f",
                      recording::TimeOfDayText(s).c_str(), static_cast<int>(co2), t, dew, wet, rh,
                      t * 1.8 + 32, dew * 1.8 + 32, wet * 1.8 + 32);
        if (comma) std::replace(std::begin(line), std::end(line), '.', ',');
        file.write(QByteArray::fromStdString(
            recording::EncodeLine(recording::RecordLine(static_cast<std::uint64_t>(n), line))));
    }
}

class GraphsE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        ASSERT_TRUE(ports_.isValid());
        meter_.SetComNumber(1);
        meter_.SetPortsFolder(ports_.path());
        meter_.SetRateHz(8.0);
        meter_.SetSeed(11);
        QString error;
        ASSERT_TRUE(meter_.Start(&error)) << error.toStdString();

        state_.settingsFolder = settingsDir_.path().toStdString();
        // The program's own parts: one workspace, built around the opened session.
        workspace_ = std::make_unique<MeterWorkspace>(
            state_, fakes_.platform,
            WorkspaceServices{linePrinter_, printer_, clock_, shell_, {}, {}, {}, {}, {}});
        StartupHooks hooks = DefaultStartupHooks(ports_.path());
        hooks.endProgram = [this](int code) { endCodes_.push_back(code); };
        startup_ =
            std::make_unique<Startup>(state_, fakes_.platform, *workspace_, std::move(hooks));
        startup_->Begin();
        startup_->ConfirmSelected();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Panel* p = startup_->MainWindow();
                return p != nullptr && p->isVisible() && p->Session().LiveCycleActive();
            },
            8000));
    }
    void TearDown() override {
        startup_.reset();
        workspace_.reset();
        meter_.Stop();
    }
    Panel& Main() { return *startup_->MainWindow(); }
    // A day's recording written to `folder` and opened as the user does it
    // ("Open"): its FileList once every record is in, or null.
    ListWindow* OpenDay(const QTemporaryDir& folder) {
        const QString path = folder.filePath("office-day.arvd");
        WriteDay(path);
        fakes_.fileDialog.openAnswers.push_back(FileChoice{path, "office-day.arvd"});
        Main().RunCommand(ui::Command::OpenFile);
        ListWindow* list = workspace_->Lists()->FileList();
        if (list == nullptr ||
            !QTest::qWaitFor([&] { return list->Model().DataRowCount() == 8640; }, 10000))
            return nullptr;
        return list;
    }

    QTemporaryDir ports_;
    QTemporaryDir settingsDir_;
    sim::SimMeter meter_;
    AppState state_;
    testing::FakePlatform fakes_;
    testing::FakeImagePrinter printer_;
    class NoLinePrinter final : public Printer {
      public:
        bool Begin(QWidget*) override { return false; }
        bool PrintLine(const QString&) override { return false; }
        bool End() override { return false; }
        void Abort() override {}
    } linePrinter_;
    session::SystemWallClock clock_;
    testing::FakeShell shell_;
    std::unique_ptr<MeterWorkspace> workspace_;
    std::unique_ptr<Startup> startup_;
    std::vector<int> endCodes_;
};

TEST_F(GraphsE2e, GraphSweepsTheSimulatedReadingsAndClosesOnNoCom) {
    // Before the first frame the stored readings are "----" (drawn above the top).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().Session().HasReading(); }, 5000));
    Main().RunCommand(ui::Command::RealTimeGraph);
    RealTimeGraph* graph = workspace_->Graphs()->RealTime();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QString shots = qEnvironmentVariable("AIRV_GRAPH_SHOTS");
    // A full sweep is 210 ticks of 150 ms; without pictures a part will do.
    const float until = shots.isEmpty() ? 20 : 209;
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->Chart().RtX() >= until; },
                                static_cast<int>(until * 400) + 5000));
    const QImage image = graph->Snapshot();
    EXPECT_GT(CountColour(image, qRgb(255, 0, 255)), 10);  // CO2
    EXPECT_GT(CountColour(image, qRgb(0, 0, 255)), 10);    // RH
    EXPECT_GT(CountColour(image, qRgb(255, 0, 0)), 10);    // dew point
    if (!shots.isEmpty()) {
        EXPECT_TRUE(graph->grab().save(QDir(shots).filePath("real-time-graph.png"), "PNG"));
        graph->Button("Limit")->trigger();
        QWidget* dialog = workspace_->Graphs()->RealTimeRangeDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(dialog->grab().save(QDir(shots).filePath("real-time-range.png"), "PNG"));
    }

    // The meter falls silent: "No COM", and the graph closes.
    QPointer<RealTimeGraph> guard(graph);
    meter_.Silence(15000);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return workspace_->Graphs()->RealTime() == nullptr; }, 13000));
    EXPECT_EQ(Main().findChild<QLabel*>(QStringLiteral("LblCOM"))->text(), "No COM");
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard == nullptr; }, 2000));
}

TEST_F(GraphsE2e, GraphOpensAtTheMainWindowsRightEdgeAndTheTop) {
    Main().move(40, 60);
    // Under a window manager, wait until it has framed the main window.
    const bool framed = QGuiApplication::platformName() != QLatin1String("offscreen");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect frame = Main().frameGeometry();
            // Framed, and the move above carried out (the window manager may
            // put either the frame or the client area at 40, 60): the graph is
            // placed from where the main window really is.
            return !framed || (frame.width() > Main().width() && frame.left() >= 39);
        },
        3000))
        << Main().frameGeometry().x() << "," << Main().frameGeometry().y() << " "
        << Main().frameGeometry().width() << "x" << Main().frameGeometry().height() << " client "
        << Main().geometry().x() << "," << Main().geometry().y() << " " << Main().width();
    Main().RunCommand(ui::Command::RealTimeGraph);
    RealTimeGraph* graph = workspace_->Graphs()->RealTime();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QRect main = Main().frameGeometry();
    // Under a window manager the frame is placed, the client area keeps its size.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return graph->frameGeometry().topLeft() == QPoint(main.right() + 1, 0); }, 3000))
        << graph->frameGeometry().x() << "," << graph->frameGeometry().y() << " main right "
        << main.right();
    EXPECT_EQ(graph->size(), QSize(392, 383));
    // Toolbar along the top, heading row (y = 48) below it.
    EXPECT_EQ(graph->Toolbar()->geometry().top(), 0);
    EXPECT_LE(graph->Toolbar()->geometry().bottom(), 47);
}

TEST_F(GraphsE2e, PlotOfADaysRecordingFromTheFileList) {
    QTemporaryDir folder;
    ListWindow* list = OpenDay(folder);
    ASSERT_NE(list, nullptr);
    list->Button("Plot")->trigger();
    PlotWindow* plot = workspace_->Graphs()->DataPlot();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 5000));
    const QImage image = plot->Snapshot();
    EXPECT_GT(CountColour(image, qRgb(255, 0, 255)), 200);
    EXPECT_GT(CountColour(image, qRgb(0, 0, 0)), 200);
    EXPECT_EQ(plot->windowTitle(), "Plot Data/File ");
    const QString shots = qEnvironmentVariable("AIRV_GRAPH_SHOTS");
    if (!shots.isEmpty()) {
        EXPECT_TRUE(plot->grab().save(QDir(shots).filePath("day-plot.png"), "PNG"));
    }
}

int CountTint(const QImage& image, QRgb colour) {
    return CountColour(image, colour);
}

TEST_F(GraphsE2e, TheDayAtAGlanceSummaryGuideBandsAndTheSpansSummary) {
    QTemporaryDir folder;
    ListWindow* list = OpenDay(folder);
    ASSERT_NE(list, nullptr);

    // The file's summary: two clicks from the main window (Open, Summary).
    list->Button("Summary")->trigger();
    ASSERT_EQ(workspace_->Summaries()->Windows().size(), 1u);
    SummaryWindow* summary = workspace_->Summaries()->Windows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(summary));
    QTableWidget* quantities = summary->Quantities();
    EXPECT_EQ(quantities->item(0, 6)->text(), "8640");
    EXPECT_EQ(quantities->item(0, 3)->text(), "1569");  // the day's CO2 peak, of 1570 at most
    EXPECT_EQ(quantities->item(0, 4)->text(), "12:55:00");
    EXPECT_EQ(summary->Limits()->item(1, 0)->text(), "CO2 ppm > 1000");
    const QString shots = qEnvironmentVariable("AIRV_GRAPH_SHOTS");
    if (!shots.isEmpty()) {
        QTest::qWait(300);  // the window manager's frame drawn
        EXPECT_TRUE(summary->grab().save(QDir(shots).filePath("summary-window.png"), "PNG"));
    }

    // The plot with its summary line and the guide bands, chosen under "Limit".
    list->Button("Plot")->trigger();
    PlotWindow* plot = workspace_->Graphs()->DataPlot();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 5000));
    const QImage designed = plot->Snapshot();
    EXPECT_EQ(CountTint(designed, qRgb(255, 228, 196)), 0);
    plot->Button("Limit")->trigger();
    RangeDialog* range = workspace_->Graphs()->PlotRangeDialog();
    ASSERT_NE(range, nullptr);
    range->findChild<QCheckBox*>("CkSummaryLine")->setChecked(true);
    range->findChild<QCheckBox*>("CkGuideBands")->setChecked(true);
    range->findChild<QPushButton*>("CmdOK")->click();
    plot = workspace_->Graphs()->DataPlot();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 5000));
    const QImage glance = plot->Snapshot();
    // The three bands: 800-1000, 1000-1400, above 1400 (under the curves).
    EXPECT_GT(CountTint(glance, qRgb(255, 250, 205)), 1000);
    EXPECT_GT(CountTint(glance, qRgb(255, 228, 196)), 1000);
    EXPECT_GT(CountTint(glance, qRgb(255, 210, 210)), 1000);
    EXPECT_GT(plot->Plot().SummaryLineY(), 0);
    if (!shots.isEmpty()) {
        EXPECT_TRUE(plot->grab().save(QDir(shots).filePath("day-at-a-glance.png"), "PNG"));
    }

    // The plotted span's summary.
    plot->Button("Summary")->trigger();
    ASSERT_EQ(workspace_->Summaries()->Windows().size(), 2u);
    EXPECT_EQ(workspace_->Summaries()->Windows().back()->windowTitle(),
              "Summary: office-day.arvd 1-8640");
}

// The plot of a file opened from the FileList and drawn on the real timer.
PlotWindow* PlotOpened(ListWindows& lists, GraphsController& graphs, std::size_t rows) {
    ListWindow* list = lists.FileList();
    if (list == nullptr) return nullptr;
    if (!QTest::qWaitFor([&] { return list->Model().DataRowCount() == rows; }, 60000))
        return nullptr;
    list->Button("Plot")->trigger();
    PlotWindow* plot = graphs.DataPlot();
    if (plot == nullptr || !QTest::qWaitForWindowExposed(plot)) return nullptr;
    if (!QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 20000)) return nullptr;
    return plot;
}

TEST_F(GraphsE2e, CommaDayPlotsLikeThePointDayAndOutlivesItsList) {
    // The same day written with the point and with the comma separator.
    QTemporaryDir folder;
    const QString point = folder.filePath("point-day.arvd");
    const QString comma = folder.filePath("comma-day.arvd");
    WriteDay(point);
    WriteDay(comma, true);
    fakes_.fileDialog.openAnswers.push_back(FileChoice{point, "point-day.arvd"});
    Main().RunCommand(ui::Command::OpenFile);
    PlotWindow* plot = PlotOpened(*workspace_->Lists(), *workspace_->Graphs(), 8640);
    ASSERT_NE(plot, nullptr);
    const QImage pointPicture = plot->Snapshot();

    fakes_.fileDialog.openAnswers.push_back(FileChoice{comma, "comma-day.arvd"});
    Main().RunCommand(ui::Command::OpenFile);
    plot = PlotOpened(*workspace_->Lists(), *workspace_->Graphs(), 8640);
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->Snapshot() == pointPicture);

    // Its list closed, the plot resized there and back: the same picture
    // again, 2 s after the resize.
    workspace_->Lists()->FileList()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(workspace_->Lists()->FileList(), nullptr);
    plot->resize(600, 450);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 5000));
    const QImage large = plot->Snapshot();
    EXPECT_GT(CountColour(large, qRgb(255, 0, 255)), 400);
    plot->resize(GraphWindow::kClientWidth, GraphWindow::kClientHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 5000));
    EXPECT_TRUE(plot->Snapshot() == pointPicture);
    const QString shots = qEnvironmentVariable("AIRV_GRAPH_SHOTS");
    if (!shots.isEmpty()) {
        EXPECT_TRUE(QImage(large).save(QDir(shots).filePath("comma-day-list-closed.png"), "PNG"));
    }
}

TEST_F(GraphsE2e, MillionRecordsEndInsideThePlot) {
    // A million records of a steady room on a plot 1270 x 950: the curves
    // end one step short of the plot's right edge (x 1250), not past it.
    // (Summed step by step in single precision they ran on to x 1257.)
    QTemporaryDir folder;
    const QString path = folder.filePath("million.arvd");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        std::string chunk;
        for (int n = 1; n <= 1'000'000; ++n) {
            chunk += recording::EncodeLine(
                recording::RecordLine(static_cast<std::uint64_t>(n),
                                      recording::TimeOfDayText(n % 86400) +
                                          "\t900\t21.5\t10.2\t14.9\t48.0\t70.7\t50.3\t58.8"));
            if (chunk.size() > (1 << 20)) {
                file.write(chunk.data(), static_cast<qint64>(chunk.size()));
                chunk.clear();
            }
        }
        file.write(chunk.data(), static_cast<qint64>(chunk.size()));
    }
    fakes_.fileDialog.openAnswers.push_back(FileChoice{path, "million.arvd"});
    Main().RunCommand(ui::Command::OpenFile);
    ListWindow* list = workspace_->Lists()->FileList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Model().DataRowCount() == 1'000'000; }, 120000));
    list->Button("Plot")->trigger();
    PlotWindow* plot = workspace_->Graphs()->DataPlot();
    ASSERT_NE(plot, nullptr);
    plot->resize(1270, 950);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot->Snapshot().width() == 1270; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 120000));
    const QImage image = plot->Snapshot();
    ASSERT_EQ(image.size(), QSize(1270, 950));
    EXPECT_EQ(plot->Plot().Area().left + plot->Plot().Area().plotWidth, 1250);
    const int magentaY = 923 - static_cast<int>(std::lround(900.0 / 6000 * 850));
    int inside = 0, beyond = 0;
    for (int x = 1200; x < 1270; ++x) {
        for (int y = magentaY - 2; y <= magentaY + 2; ++y) {
            if ((image.pixel(x, y) & 0xffffff) == 0xff00ff) ++(x <= 1250 ? inside : beyond);
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(beyond, 0);
    const QString shots = qEnvironmentVariable("AIRV_GRAPH_SHOTS");
    if (!shots.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(shots).filePath("million-plot.png"), "PNG"));
    }
}

}  // namespace
}  // namespace airv::ui
