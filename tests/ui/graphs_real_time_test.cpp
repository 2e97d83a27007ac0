// The real-time graph window and its range dialog, opened from the main
// window's "Graph" command as the program wires them.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <cmath>

#include <gtest/gtest.h>

#include "panel_test_support.h"
#include "recording_test_support.h"
#include "support/environment_guard.h"
#include "support/fake_image_printer.h"
#include "ui/graphs/range_dialog.h"

namespace airv::ui {
namespace {

using testing::FakeImagePrinter;
using testing::FakeMessageBox;

// Scans the rectangle with both edges included, because QRect's right() and bottom() are the last
// pixel inside it. For example, QRect(170, 73, 210, 284) covers x 170 to 379 and y 73 to 356.
int CountColour(const QImage& image, QRgb colour, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
    return n;
}

struct GraphRig {
    // `firstReading`: the meter has sent a frame before the test begins.
    explicit GraphRig(bool firstReading = true) {
        panel.panel->move(20, 30);
        panel.panel->show();
        // 800 ppm, 50.0 %, 20.0 °C.
        if (firstReading) panel.Frame(testing::Raw(0, 800, 500, 200));
    }
    // Returns null if the command opened no graph. Otherwise the timer is stopped so that each
    // sweep step comes from the test's own Tick calls.
    RealTimeGraph* Open() {
        panel.panel->RunCommand(ui::Command::RealTimeGraph);
        RealTimeGraph* g = graphs->RealTime();
        if (g != nullptr) g->SweepTimer().stop();  // steps come from the test
        return g;
    }
    RangeDialog* OpenLimit(RealTimeGraph& g) {
        g.Button(QStringLiteral("Limit"))->trigger();
        return graphs->RealTimeRangeDialog();
    }
    QLineEdit* Field(QWidget* dialog, const char* name) {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    // `printer` and `graphs` are bound to `panel` as the rig is built, so `panel` must stay the
    // first member declared.
    testing::PanelRig panel;
    FakeImagePrinter& printer = panel.imagePrinter;
    GraphsController* graphs = panel.graphs;
};

TEST(RealTimeGraph, GraphCommandOpensTheWindowBesideTheMainWindow) {
    GraphRig rig;
    RealTimeGraph* g = rig.Open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->objectName(), "RealTime24");
    EXPECT_EQ(g->windowTitle(), "Real Time Graph");
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->size(), QSize(392, 383));
    const QRect main = rig.panel.panel->frameGeometry();
    EXPECT_EQ(g->frameGeometry().topLeft(), QPoint(main.left() + main.width(), 0));
    // The sweep interval is taken from the session's live cycle interval, which is 150 ms here.
    EXPECT_EQ(g->SweepTimer().interval(), rig.panel.session->LiveCycleIntervalMs());
    EXPECT_EQ(g->SweepTimer().interval(), 150);
    EXPECT_EQ(g->PlotWidth(), 210);
    // The requested family and size are checked here. The next check is on the family that
    // QFontInfo resolves on the machine running the test.
    EXPECT_EQ(g->font().family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(g->font().pointSizeF(), 8.25);
    EXPECT_EQ(QFontInfo(g->font()).family(), "Liberation Serif");
    auto* toolbar = g->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(g->Button("Limit")->toolTip(), "Limit");
    EXPECT_EQ(g->Button("Print")->toolTip(), "Print");
    // The heading row (y = 48) stays below the toolbar.
    EXPECT_LE(toolbar->height(), 48);
}

TEST(RealTimeGraph, GraphResetsTheRangesAndReplacesAnOpenGraph) {
    GraphRig rig;
    RealTimeGraph* first = rig.Open();
    QPointer<RealTimeGraph> firstGuard(first);
    // Changing the step and the CO2 top shows that reopening resets them to 1 and 6000, with the
    // Fahrenheit minimum back at -4.
    rig.graphs->RealTimeRanges().RtStep = 7;
    rig.graphs->RealTimeRanges().RtCO2Max = 2000;
    RealTimeGraph* second = rig.Open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(firstGuard, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtStep, 1);
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtCO2Max, 6000);
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtTempMinF, -4);
}

TEST(RealTimeGraph, RealTimerDrawsTheStoredReadings) {
    GraphRig rig;
    // The graph is opened through the command directly, so its real sweep timer keeps running.
    rig.panel.panel->RunCommand(ui::Command::RealTimeGraph);
    RealTimeGraph* g = rig.graphs->RealTime();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->SweepTimer().isActive());
    // A few 150 ms ticks: the sweep moves on and the curves appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->Chart().RtX() >= 4; }, 5000));
    const QImage shot = g->Snapshot();
    // The plot area is x 170 to 379 and y 73 to 356.
    const QRect plot(170, 73, 210, 284);
    EXPECT_GT(CountColour(shot, qRgb(255, 0, 255), plot), 0);
    EXPECT_GT(CountColour(shot, qRgb(255, 0, 0), plot), 0);
    // The dew point sits (dew + 20) / 80 of the 283 pixels above the bottom.
    const double dew = rig.panel.session->Readings().DewC.Number();
    // For example, a dew point of 10 °C gives (10 + 20) / 80 x 283 = 106.1, which rounds to 106,
    // so the pixel is at y 250. Column 172 is taken from the sweep's first steps.
    const int dewY = 356 - static_cast<int>(std::lround((dew + 20) / 80 * 283));
    EXPECT_EQ(shot.pixel(172, dewY) & 0xffffff, 0xff0000u) << dew;
    // What the window shows is the retained image (covering loses nothing).
    const QImage grabbed = g->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect below(0, 48, 392, 383 - 48);
    EXPECT_EQ(grabbed.copy(below), shot.copy(below));
}

TEST(RealTimeGraph, TimeLabelsShowTheProgramsWallClock) {
    // The time axis is labelled from the program's wall clock, not from a
    // clock of the graph's own: the label strip below the plot follows it.
    const auto labels = [](QTime now) {
        GraphRig rig;
        rig.panel.clock.now.setTime(now);
        RealTimeGraph* g = rig.Open();
        EXPECT_NE(g, nullptr);
        if (g == nullptr) return QImage();
        g->Tick();  // the sweep's first step carries a time label
        return g->Snapshot().copy(QRect(0, 366, 392, 12));
    };
    const QImage morning = labels(QTime(9, 15, 0));
    EXPECT_EQ(labels(QTime(9, 15, 0)), morning);
    EXPECT_NE(labels(QTime(21, 47, 38)), morning);
}

TEST(RealTimeGraph, NothingIsDrawnBeforeTheFirstReading) {
    // The graph opened before the meter's first frame: its ticks find only
    // the "----" of no reading yet, which would stand at the over-range
    // height, 5 pixels above the plot.
    GraphRig rig(false);
    rig.panel.panel->RunCommand(ui::Command::RealTimeGraph);
    RealTimeGraph* g = rig.graphs->RealTime();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->SweepTimer().isActive());
    const QImage opened = g->Snapshot();
    // The spy counts the real timer's firings, so the test waits for six ticks that had no reading
    // to draw.
    QSignalSpy ticks(&g->SweepTimer(), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 6; }, 5000));
    EXPECT_TRUE(g->Snapshot() == opened);
    // The rectangle reaches up to y 60, above the plot's top at 73, so a mark at the over-range
    // height would be counted.
    const QRect plotAndMargins(170, 60, 211, 305);
    for (const QRgb colour : {qRgb(255, 0, 255), qRgb(0, 0, 255), qRgb(255, 0, 0)})
        EXPECT_EQ(CountColour(g->Snapshot(), colour, plotAndMargins), 0) << std::hex << colour;

    // The first reading starts the sweep at the left edge, at its own height.
    rig.panel.Frame(testing::Raw(0, 800, 500, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->Chart().RtX() >= 4; }, 5000));
    const QImage shot = g->Snapshot();
    // 800 / 6000 x 283 = 37.7, which rounds to 38, so the CO2 line starts at y 318.
    const int co2Y = 356 - static_cast<int>(std::lround(800.0 / 6000 * 283));
    EXPECT_EQ(shot.pixel(172, co2Y) & 0xffffff, 0xff00ffu);
    // There is no magenta in the 12 rows above the plot, so no over-range mark was drawn before
    // the first reading.
    EXPECT_EQ(CountColour(shot, qRgb(255, 0, 255), QRect(170, 60, 211, 12)), 0);
}

TEST(RealTimeGraph, ClosedByNoComAndBySeparatorChange) {
    GraphRig rig;
    for (int which = 0; which < 2; ++which) {
        QPointer<RealTimeGraph> g = rig.Open();
        ASSERT_NE(g, nullptr);
        QPointer<RangeDialog> dialog = rig.OpenLimit(*g);
        ASSERT_NE(dialog, nullptr);
        if (which == 0) {
            // Round 0 closes through the start of no-com, and round 1 through the separator
            // change.
            rig.panel.session->OnNoComStarted();
        } else {
            emit rig.panel.panel->numberFormatChanged();
        }
        // The controller lets go of the graph at once, but the window and its range dialog are
        // only gone after the deferred deletes run.
        EXPECT_EQ(rig.graphs->RealTime(), nullptr) << which;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g, nullptr) << which;
        EXPECT_EQ(dialog, nullptr) << which;
    }
}

TEST(RealTimeGraph, ResizeAndMinimiseRestartACleanSweep) {
    GraphRig rig;
    RealTimeGraph* g = rig.Open();
    // The first tick puts the sweep at 0 and each later tick adds a step of 1, so 50 ticks reach
    // 49.
    for (int t = 0; t < 50; ++t) g->Tick();
    EXPECT_EQ(g->Chart().RtX(), 49);
    g->resize(500, 300);
    // A resize restarts the sweep at -1, so the next tick begins again at the left edge.
    EXPECT_EQ(g->Chart().RtX(), -1);
    EXPECT_EQ(g->PlotWidth(), 330);
    g->Tick();
    EXPECT_EQ(g->Chart().RtX(), 0);

    // Minimised: no plot area, nothing drawn, no division by zero.
    g->setWindowState(Qt::WindowMinimized);
    // Minimised, the plot width is negative. The ticks below must leave the image unchanged.
    EXPECT_EQ(g->PlotWidth(), -150);
    const QImage before = g->Snapshot();
    for (int t = 0; t < 5; ++t) g->Tick();
    EXPECT_EQ(g->Snapshot(), before);
    g->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(g->PlotWidth(), 330);
    g->Tick();
    EXPECT_EQ(g->Chart().RtX(), 0);

    // Shrunk below the plot's needs, then grown again.
    g->resize(150, 90);
    for (int t = 0; t < 5; ++t) g->Tick();
    g->resize(392, 383);
    g->Tick();
    EXPECT_EQ(g->Chart().RtX(), 0);
    EXPECT_EQ(g->PlotWidth(), 210);
}

TEST(RealTimeGraph, PrintHidesTheToolbarOnlyWhilePrinting) {
    GraphRig rig;
    RealTimeGraph* g = rig.Open();
    for (int t = 0; t < 30; ++t) g->Tick();
    rig.printer.watchedToolbar = g->Toolbar();
    // Each mode must hide the toolbar only during the print. A failure or a throw must not make
    // the graph show a message box.
    for (const auto mode : {FakeImagePrinter::Mode::Prints, FakeImagePrinter::Mode::Fails,
                            FakeImagePrinter::Mode::Throws}) {
        rig.printer.mode = mode;
        rig.printer.toolbarHiddenWhilePrinting = false;
        g->Button("Print")->trigger();
        EXPECT_TRUE(rig.printer.toolbarHiddenWhilePrinting);
        EXPECT_FALSE(g->Toolbar()->isHidden());
    }
    // Only the Prints mode records an image, and it is the graph's retained image.
    ASSERT_EQ(rig.printer.printed.size(), 1u);
    EXPECT_EQ(rig.printer.printed[0], g->Snapshot());
    EXPECT_TRUE(rig.panel.fakes.messageBox.shown.empty());
}

TEST(RealTimeGraph, QtImagePrinterWithoutAPrinterWritesAPdfAndSaysWhere) {
    // The test depends on the machine having no printers set up.
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << "this test needs no printer set up";
    QTemporaryDir home;
    // HOME is pointed at the temporary directory, so the PDF lands in its Documents folder.
    airv::testing::EnvironmentGuard homeVariable("HOME", home.path().toLocal8Bit());
    FakeMessageBox messages;
    std::unique_ptr<ImagePrinter> printer = MakeQtImagePrinter(messages);
    QImage image(392, 383, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_TRUE(printer->PrintImage(nullptr, image));
    // The message may arrive after PrintImage returns, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 2000));
    const QDir documents(home.filePath("Documents"));
    const QStringList pdfs = documents.entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(pdfs[0]));
    QFile pdf(documents.filePath(pdfs[0]));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF-".
    EXPECT_EQ(pdf.read(5), "%PDF-");
}

TEST(RealTimeRange, OpensWithTheStoredValuesAndNeitherUnit) {
    GraphRig rig;
    RealTimeGraph* g = rig.Open();
    RangeDialog* d = rig.OpenLimit(*g);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "RealTimeRange");
    EXPECT_EQ(d->windowTitle(), "Real Time Range");
    EXPECT_FALSE(d->isModal());
    const char* names[] = {"SSFrame1", "SSFrame2", "SSFrame3", "SSPanel1", "SSPanel2",
                           "SSPanel3", "SSPanel4", "SSPanel5", "SSPanel6", "SSPanel7"};
    for (const char* name : names)
        EXPECT_NE(d->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // Unlike the plot's dialog, this one opens with neither unit chosen, and the temperature
    // fields show the Fahrenheit pair 140 and -4.
    EXPECT_FALSE(d->findChild<QRadioButton*>("COpt")->isChecked());
    EXPECT_FALSE(d->findChild<QRadioButton*>("FOpt")->isChecked());
    EXPECT_EQ(d->findChild<QRadioButton*>("COpt")->text(), "Celsius");
    EXPECT_EQ(d->findChild<QWidget*>("SSPanel2")->property("text").toString(), "Counts");
    const std::pair<const char*, const char*> shown[] = {
        {"TxtMax", "140"},     {"TxtMin", "-4"},   {"TxtMaxR", "100"},  {"TxtMinR", "0"},
        {"TxtMaxCO2", "6000"}, {"TxtMinCO2", "0"}, {"TxtCounts", "210"}};
    for (const auto& [name, text] : shown) EXPECT_EQ(rig.Field(d, name)->text(), text) << name;

    // The unit clicks show the stored pair of that unit.
    d->findChild<QRadioButton*>("COpt")->click();
    EXPECT_EQ(rig.Field(d, "TxtMax")->text(), "60");
    EXPECT_EQ(rig.Field(d, "TxtMin")->text(), "-20");
    EXPECT_FALSE(d->findChild<QRadioButton*>("FOpt")->isChecked());
    d->findChild<QRadioButton*>("FOpt")->click();
    EXPECT_EQ(rig.Field(d, "TxtMax")->text(), "140");
    EXPECT_FALSE(d->findChild<QRadioButton*>("COpt")->isChecked());
}

TEST(RealTimeRange, OkStoresAndRecreatesTheGraph) {
    GraphRig rig;
    QPointer<RealTimeGraph> g = rig.Open();
    for (int t = 0; t < 30; ++t) g->Tick();
    QPointer<RangeDialog> d = rig.OpenLimit(*g);
    d->findChild<QRadioButton*>("COpt")->click();
    // The Fahrenheit pair is derived from the Celsius one and cut to one decimal, not rounded.
    // 25.3 °C is 77.54 °F, stored as 77.5, and -7.3 °C is 18.86 °F, stored as 18.8.
    rig.Field(d, "TxtMax")->setText("25.3");
    rig.Field(d, "TxtMin")->setText("-7.3");
    // 420 counts over the 210-pixel plot give a step of 210 / 420 = 0.5.
    rig.Field(d, "TxtCounts")->setText("420");
    d->findChild<QPushButton*>("CmdOK")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(g, nullptr);
    RealTimeGraph* fresh = rig.graphs->RealTime();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_TRUE(fresh->SweepTimer().isActive());
    EXPECT_EQ(fresh->SweepTimer().interval(), 150);
    const graphs::RealTimeRanges& r = rig.graphs->RealTimeRanges();
    EXPECT_FLOAT_EQ(r.RtTempMaxF, 77.5f);
    EXPECT_FLOAT_EQ(r.RtTempMinF, 18.8f);
    EXPECT_FLOAT_EQ(r.RtStep, 0.5f);
    EXPECT_TRUE(rig.panel.fakes.messageBox.shown.empty());
    fresh->SweepTimer().stop();
    fresh->Tick();
    fresh->Tick();
    // The first tick puts the sweep at 0 and the second adds the 0.5 step.
    EXPECT_FLOAT_EQ(fresh->Chart().RtX(), 0.5f);
}

TEST(RealTimeRange, FailedCheckShowsItsMessageAndKeepsEarlierGroups) {
    GraphRig rig;
    QPointer<RealTimeGraph> g = rig.Open();
    RangeDialog* d = rig.OpenLimit(*g);
    d->findChild<QRadioButton*>("COpt")->click();
    rig.Field(d, "TxtMax")->setText("30");
    rig.Field(d, "TxtMin")->setText("10");
    rig.Field(d, "TxtMaxR")->clear();
    // The typed "x" is filtered out, so "105" reaches the RH check and fails it.
    QTest::keyClicks(rig.Field(d, "TxtMaxR"), "1x05");  // the x is dropped
    EXPECT_EQ(rig.Field(d, "TxtMaxR")->text(), "105");
    d->findChild<QPushButton*>("CmdOK")->click();
    ASSERT_EQ(rig.panel.fakes.messageBox.shown.size(), 1u);
    const auto& shown = rig.panel.fakes.messageBox.shown[0];
    EXPECT_EQ(shown.text, "0 <= RH% <= 100, try again!");
    EXPECT_EQ(shown.title, "Airvantis");
    EXPECT_EQ(shown.icon, MessageBox::Icon::Critical);
    EXPECT_TRUE(d->isVisible());
    // On a failed check the graph is not recreated. The groups checked before the failure are
    // already stored, as the 30 °C top, its 86 °F and the RH top still at 100 show.
    EXPECT_EQ(rig.graphs->RealTime(), g.data());  // the old drawing goes on
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtTempMaxC, 30);
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtTempMaxF, 86);
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtRHMax, 100);

    rig.Field(d, "TxtMaxR")->setText("90");
    // The counts must lie between 10 and 864000, so 7 fails. The RH top of 90 was stored first,
    // and the step stays at 1.
    rig.Field(d, "TxtCounts")->setText("7");
    d->findChild<QPushButton*>("CmdOK")->click();
    ASSERT_EQ(rig.panel.fakes.messageBox.shown.size(), 2u);
    EXPECT_EQ(rig.panel.fakes.messageBox.shown[1].text, "10 <= Counts <= 864000, try again!");
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtRHMax, 90);
    EXPECT_EQ(rig.graphs->RealTimeRanges().RtStep, 1);
}

TEST(RealTimeRange, CommaSeparatorRewritesAsTyped) {
    GraphRig rig;
    rig.panel.session->SetNumberFormat(1);
    RealTimeGraph* g = rig.Open();
    RangeDialog* d = rig.OpenLimit(*g);
    d->findChild<QRadioButton*>("COpt")->click();
    QLineEdit* max = rig.Field(d, "TxtMax");
    QLineEdit* min = rig.Field(d, "TxtMin");
    max->clear();
    QTest::keyClicks(max, "20.5");
    // The typed point becomes a comma, and the cursor stays at the end, position 4.
    EXPECT_EQ(max->text(), "20,5");
    EXPECT_EQ(max->cursorPosition(), 4);
    min->clear();
    QTest::keyClicks(min, "20,2");
    d->findChild<QPushButton*>("CmdOK")->click();
    EXPECT_TRUE(rig.panel.fakes.messageBox.shown.empty());
    EXPECT_FLOAT_EQ(rig.graphs->RealTimeRanges().RtTempMaxC, 20.5f);
    EXPECT_FLOAT_EQ(rig.graphs->RealTimeRanges().RtTempMinC, 20.2f);
    // Axis labels of the new graph carry the comma.
    EXPECT_EQ(graphs::AxisLabel(20.5f, 1), "20,50");
}

}  // namespace
}  // namespace airv::ui
