// The data plot and its range dialog, opened from the list windows' "Plot"
// buttons as the program wires them.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <cmath>

#include <gtest/gtest.h>

#include "panel_test_support.h"
#include "recording_test_support.h"
#include "support/fake_image_printer.h"
#include "ui/graphs/range_dialog.h"
#include "ui/lists/file_list_loader.h"

namespace airv::ui {
namespace {

// Counts the pixels of one colour over rows 60 to 369 and columns 170 to 391, the area right of
// the value labels. The top byte is masked off on both sides, so the alpha channel never affects a
// match.
int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 60; y < 370; ++y)
        for (int x = 170; x < 392; ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
    return n;
}

// Builds one tab-separated data row from its number. For example, n = 61 gives
// "61\t08:01:01\t661\t23.5\t10.1\t14.2\t41.0\t71.6\t50.1\t57.5", because 61 / 60 % 60 = 1, 61 % 60
// = 1, 600 + 61 = 661, 18 + 61 % 8 = 23 and 40 + 61 % 20 = 41.
std::string Row(int n) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "%d\t08:%02d:%02d\t%d\t%d.5\t10.1\t14.2\t%d.0\t71.6\t50.1\t57.5", n, n / 60 % 60,
                  n % 60, 600 + n % 700, 18 + n % 8, 40 + n % 20);
    return line;
}

// `panel`, `printer` and `graphs` are bound to `recording` as the rig is built, so `recording`
// must stay the first member declared.
struct PlotRig {
    // The main window is placed and shown first because the plot's placement tests compare against
    // its real frame geometry.
    PlotRig() {
        panel.panel->move(20, 30);
        panel.panel->show();
    }
    // Rows are numbered from 1, so `rows` = 0 leaves the list empty.
    ListWindow* DataList(int rows) {
        ListWindow* list = recording.lists->OpenDataList();
        for (int n = 1; n <= rows; ++n) list->AppendRow(Row(n));
        list->show();
        return list;
    }
    // Returns whatever data plot the controller holds after the button fires, or null if none was
    // opened.
    PlotWindow* Plot(ListWindow& list) {
        list.Button("Plot")->trigger();
        return graphs->DataPlot();
    }
    // Records `ticks` samples into `name`, stops, and opens the file into
    // FileList; the list once it holds every record (null if it does not).
    ListWindow* RecordAndOpen(const QString& name, int ticks, std::size_t* recorded) {
        const QString path = recording.Path(name);
        recording.StartRecording(path);
        recording.Tick(ticks);
        *recorded = static_cast<std::size_t>(recording.recorder->RecordCount());
        recording.Click(ui::Command::Record);  // stops
        recording.AnswerOpen(path);
        recording.Click(ui::Command::OpenFile);
        ListWindow* list = recording.lists->FileList();
        // The rows may still be arriving after OpenFile returns, so this waits up to 5 s for the
        // full count before giving the list back.
        if (list == nullptr ||
            !QTest::qWaitFor([&] { return list->Model().DataRowCount() == *recorded; }, 5000))
            return nullptr;
        return list;
    }
    RangeDialog* OpenLimit(PlotWindow& plot) {
        plot.Button(QStringLiteral("Limit"))->trigger();
        return graphs->PlotRangeDialog();
    }
    // Gives null when the dialog has no line edit of that name.
    QLineEdit* Field(QWidget* d, const char* name) {
        return d->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Assumes the dialog has a "CmdOK" button.
    void Ok(QWidget* d) { d->findChild<QPushButton*>("CmdOK")->click(); }

    testing::RecordingRig recording;
    // One workspace: the main window, the recording and the graphs are its parts.
    testing::WorkspaceRig& panel = recording;
    testing::FakeImagePrinter& printer = recording.imagePrinter;
    GraphsController* graphs = recording.graphs;
};

TEST(DataPlotWindow, PlotOfARecordedFileEndToEnd) {
    PlotRig rig;
    // A real recording of some 300 samples, opened into FileList.
    std::size_t recorded = 0;
    // 600 ticks give at least 250 records, and the next line checks that.
    ListWindow* list = rig.RecordAndOpen("day.arvd", 600, &recorded);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(recorded, 250u);

    PlotWindow* plot = rig.Plot(*list);
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(rig.graphs->PlotFromFileList());
    EXPECT_FALSE(rig.graphs->PlotFromDataList());
    EXPECT_EQ(plot->objectName(), "ListPlot1");
    EXPECT_EQ(plot->windowTitle(), "Plot Data/File ");
    EXPECT_EQ(plot->size(), QSize(392, 383));
    const QRect main = rig.panel.panel->frameGeometry();
    // The plot is placed to the right of the main window's frame, with its top at the screen's
    // top.
    EXPECT_EQ(plot->frameGeometry().topLeft(), QPoint(main.left() + main.width(), 0));
    const graphs::PlotRanges& r = rig.graphs->PlotRanges();
    // The ranges span the whole file, from record 1 to the last one.
    EXPECT_EQ(r.PlotRecordTotal, recorded);
    EXPECT_EQ(r.PlotFirstRecord, 1);
    EXPECT_EQ(r.PlotLastRecord, recorded);
    EXPECT_EQ(r.PlotRecordCount, recorded);

    // The frame at once, the curves 2 s later by the real one-shot timer.
    EXPECT_TRUE(plot->FillTimer().isActive());
    EXPECT_TRUE(plot->FillTimer().isSingleShot());
    EXPECT_EQ(plot->FillTimer().interval(), 2000);
    // Before the timer fires, only the frame is drawn, so no magenta curve pixels exist yet.
    EXPECT_EQ(CountColour(plot->Snapshot(), qRgb(255, 0, 255)), 0);
    // The spy is attached before the wait so it catches the captions shown while the curves are
    // filled.
    QSignalSpy captions(plot, &QWidget::windowTitleChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 4000));
    const QImage drawn = plot->Snapshot();
    EXPECT_GT(CountColour(drawn, qRgb(255, 0, 255)), 100);
    EXPECT_GT(CountColour(drawn, qRgb(0, 0, 255)), 100);
    EXPECT_EQ(plot->windowTitle(), "Plot Data/File ");
    ASSERT_GE(captions.size(), 2);
    // The first caption change is a progress text, and the title is set back afterwards (checked
    // above).
    EXPECT_EQ(captions.front().at(0).toString(), "1 Records Completed");

    // A resize clears, draws the frame and the curves again 2 s later.
    plot->resize(500, 400);
    EXPECT_TRUE(plot->FillTimer().isActive());
    EXPECT_EQ(CountColour(plot->Snapshot(), qRgb(255, 0, 255)), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 4000));
    EXPECT_GT(CountColour(plot->Snapshot(), qRgb(255, 0, 255)), 100);
}

TEST(DataPlotWindow, CommaRecordingKeepsItsDecimals) {
    // A recording made with the comma separator holds "23,4" in its cells.
    PlotRig rig;
    // Number format 1 is the comma separator.
    rig.recording.session->SetNumberFormat(1);
    // This frame gives the 23.4 °C that the recording stores.
    rig.recording.session->OnFrameReceived(testing::DefaultFrame());  // 23.4 °C
    std::size_t recorded = 0;
    ListWindow* list = rig.RecordAndOpen("comma.arvd", 120, &recorded);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(recorded, 30u);
    ASSERT_TRUE(testing::ReadAll(rig.recording.Path("comma.arvd")).contains("\t23,4\t"));

    ASSERT_NE(rig.Plot(*list), nullptr);
    // A 20 to 30 degree scale, as the range dialog's OK sets it.
    rig.graphs->PlotRanges().PlotTempMinC = 20;
    rig.graphs->PlotRanges().PlotTempMaxC = 30;
    // The new ranges only take effect through RecreatePlot, which replaces the plot, so the window
    // is fetched again afterwards.
    rig.graphs->RecreatePlot();
    PlotWindow* plot = rig.graphs->DataPlot();
    ASSERT_NE(plot, nullptr);
    // Fill draws the curves at once instead of waiting for the 2 s timer.
    plot->Fill();
    const QImage drawn = plot->Snapshot();
    // 23.4 lies 0.34 x 283 pixels above the bottom (y 356); 23 would lie 11
    // pixels lower.
    const int at = 356 - static_cast<int>(std::lround(0.34 * 283));
    const int cut = 356 - static_cast<int>(std::lround(0.30 * 283));
    // Counts black pixels in a three-row band around y, across columns 200 to 359, which is 480
    // pixels at most.
    auto blackNear = [&](int y) {
        int n = 0;
        for (int x = 200; x < 360; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                if ((drawn.pixel(x, y + dy) & 0xffffff) == 0) ++n;
        return n;
    };
    EXPECT_GT(blackNear(at), 150);
    // No black at the whole-number height shows that the decimals were read from the comma cells
    // and not dropped.
    EXPECT_EQ(blackNear(cut), 0);
}

TEST(DataPlotWindow, DataListPlotAndReplacement) {
    PlotRig rig;
    ListWindow* data = rig.DataList(120);
    // A QPointer is used so the test can see the first plot being deleted when it is replaced.
    QPointer<PlotWindow> first = rig.Plot(*data);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(rig.graphs->PlotFromDataList());
    EXPECT_FALSE(rig.graphs->PlotFromFileList());
    EXPECT_EQ(rig.graphs->PlotRanges().PlotLastRecord, 120);
    first->Fill();
    EXPECT_GT(CountColour(first->Snapshot(), qRgb(0, 0, 0)), 0);

    // A new "Plot" replaces the shown plot, with the ranges reset.
    rig.graphs->PlotRanges().PlotCO2Max = 1000;
    ListWindow* other = rig.DataList(40);
    PlotWindow* second = rig.Plot(*other);
    // The replaced plot is deleted through deferred deletion, so the pending deletes are run
    // before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rig.graphs->PlotRanges().PlotCO2Max, 6000);
    EXPECT_EQ(rig.graphs->PlotRanges().PlotRecordTotal, 40);

    // The separator change closes it.
    emit rig.panel.panel->numberFormatChanged();
    EXPECT_EQ(rig.graphs->DataPlot(), nullptr);
}

TEST(DataPlotWindow, EmptyListDrawsTheFrameOnly) {
    PlotRig rig;
    ListWindow* empty = rig.DataList(0);
    PlotWindow* plot = rig.Plot(*empty);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(rig.graphs->PlotRanges().PlotRecordCount, 0);
    EXPECT_EQ(rig.graphs->PlotRanges().PlotFirstRecord, 1);
    plot->Fill();
    EXPECT_TRUE(plot->isVisible());
    EXPECT_EQ(CountColour(plot->Snapshot(), qRgb(255, 0, 255)), 0);
    // An empty list raises no message box.
    EXPECT_TRUE(rig.panel.fakes.messageBox.shown.empty());
}

TEST(DataPlotWindow, KeepsItsRowsWhenItsListIsClosedOrReplaced) {
    PlotRig rig;
    // A DataList closed before the timer fires: the plot still draws it.
    ListWindow* data = rig.DataList(80);
    PlotWindow* plot = rig.Plot(*data);
    ASSERT_NE(plot, nullptr);
    // The list is closed and really deleted before the 2 s timer fires, so the fill can only use
    // rows the plot already holds.
    data->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 4000));
    EXPECT_TRUE(plot->isVisible());
    EXPECT_EQ(plot->windowTitle(), "Plot Data/File ");
    const QImage fromClosedList = plot->Snapshot();
    EXPECT_GT(CountColour(fromClosedList, qRgb(255, 0, 255)), 100);

    // A FileList plotted, then replaced by another file, then the plot
    // resized there and back: each redraw (on the real timer) shows the
    // first file's records.
    const QString first = rig.recording.Path("first.arvd");
    const QString second = rig.recording.Path("second.arvd");
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int n = 1; n <= (path == first ? 150 : 20); ++n) {
            // The second file's CO2 is far lower: its curve would not match.
            std::string line = Row(n);
            // This finds the start of the third field (after the second tab) and overwrites its
            // three characters. For example, n = 5 turns "5\t08:00:05\t605…" into
            // "5\t08:00:05\t100…".
            if (path == second) line.replace(line.find('\t', line.find('\t') + 1) + 1, 3, "100");
            file.write((line + "\r\n").c_str());
        }
    }
    rig.recording.AnswerOpen(first);
    rig.recording.Click(ui::Command::OpenFile);
    ListWindow* list = rig.recording.lists->FileList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Model().DataRowCount() == 150; }, 5000));
    plot = rig.Plot(*list);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 4000));
    const QImage before = plot->Snapshot();
    EXPECT_GT(CountColour(before, qRgb(255, 0, 255)), 100);

    // A QPointer is used to see the first FileList being deleted when the second file is opened in
    // its place.
    const QPointer<ListWindow> firstList = list;
    rig.recording.AnswerOpen(second);
    rig.recording.Click(ui::Command::OpenFile);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstList.isNull());
    ListWindow* replaced = rig.recording.lists->FileList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replaced->Model().DataRowCount() == 20; }, 5000));
    // Resizing out and back restarts the fill timer at the original size, so the new drawing can
    // be compared pixel for pixel with `before`.
    plot->resize(500, 400);
    plot->resize(392, 383);
    ASSERT_TRUE(plot->FillTimer().isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->FillTimer().isActive(); }, 4000));
    // An identical image shows the plot still drew the first file's 150 rows, not the replacing
    // file's 20.
    EXPECT_TRUE(plot->Snapshot() == before);

    // The range dialog's OK re-creates the plot over the same rows.
    rig.graphs->RecreatePlot();
    PlotWindow* again = rig.graphs->DataPlot();
    ASSERT_NE(again, nullptr);
    again->Fill();
    EXPECT_TRUE(again->Snapshot() == before);
}

TEST(DataPlotWindow, PrintKeepsTheToolbar) {
    PlotRig rig;
    PlotWindow* plot = rig.Plot(*rig.DataList(30));
    plot->Fill();
    rig.printer.watchedToolbar = plot->Toolbar();
    // The printer first throws. The toolbar must be hidden during the print and shown again
    // despite the exception.
    rig.printer.mode = testing::FakeImagePrinter::Mode::Throws;
    plot->Button("Print")->trigger();
    EXPECT_TRUE(rig.printer.toolbarHiddenWhilePrinting);
    EXPECT_FALSE(plot->Toolbar()->isHidden());
    rig.printer.mode = testing::FakeImagePrinter::Mode::Prints;
    plot->Button("Print")->trigger();
    ASSERT_EQ(rig.printer.printed.size(), 1u);
    // Only the successful print is recorded, and it is exactly the plot's retained image.
    EXPECT_EQ(rig.printer.printed[0], plot->Snapshot());
}

TEST(PlotRange, DefaultsAfterPlotOnFiveHundredRecords) {
    PlotRig rig;
    PlotWindow* plot = rig.Plot(*rig.DataList(500));
    RangeDialog* d = rig.OpenLimit(*plot);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "PlotRange");
    EXPECT_EQ(d->windowTitle(), "Plot Range");
    // This dialog opens with Celsius chosen, so TxtMax and TxtMin show the Celsius pair 60 and
    // -20.
    EXPECT_TRUE(d->findChild<QRadioButton*>("COpt")->isChecked());
    EXPECT_FALSE(d->findChild<QRadioButton*>("FOpt")->isChecked());
    const char* names[] = {"SSFrame1", "SSFrame2", "SSFrame3", "SSFrame4", "SSPanel1", "SSPanel2",
                           "SSPanel3", "SSPanel4", "SSPanel5", "SSPanel6", "SSPanel7", "SSPanel8"};
    for (const char* name : names)
        EXPECT_NE(d->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(d->findChild<QWidget*>("SSFrame3")->property("title").toString(), "Records");
    const std::pair<const char*, const char*> shown[] = {
        {"TxtMax", "60"},      {"TxtMin", "-20"},  {"TxtMaxR", "100"}, {"TxtMinR", "0"},
        {"TxtMaxCO2", "6000"}, {"TxtMinCO2", "0"}, {"TxtFrom", "1"},   {"TxtTo", "500"}};
    for (const auto& [name, text] : shown) EXPECT_EQ(rig.Field(d, name)->text(), text) << name;
}

TEST(PlotRange, SpanChecksAndRecreation) {
    PlotRig rig;
    QPointer<PlotWindow> plot = rig.Plot(*rig.DataList(500));
    RangeDialog* d = rig.OpenLimit(*plot);
    struct Step {
        const char *from, *to;
        bool accepted;
    } steps[] = {{"1", "1", false}, {"1", "501", false}, {"499", "500", true}};
    int messages = 0;
    for (const Step& s : steps) {
        rig.Field(d, "TxtFrom")->setText(s.from);
        rig.Field(d, "TxtTo")->setText(s.to);
        rig.Ok(d);
        if (!s.accepted) {
            // Messages are counted across the steps, so each rejection must add exactly one
            // message.
            ASSERT_EQ(rig.panel.fakes.messageBox.shown.size(), static_cast<size_t>(++messages));
            const auto& m = rig.panel.fakes.messageBox.shown.back();
            EXPECT_EQ(m.text, "1 <= From <= 500, try again!");
            EXPECT_EQ(m.icon, MessageBox::Icon::Critical);
            EXPECT_EQ(m.title, "Airvantis");
            EXPECT_TRUE(d->isVisible());
        }
    }
    // The accepted OK replaces the plot, and the old one goes by deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(plot, nullptr);
    PlotWindow* fresh = rig.graphs->DataPlot();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->FillTimer().isActive());
    EXPECT_EQ(rig.graphs->PlotRanges().PlotFirstRecord, 499);
    EXPECT_EQ(rig.graphs->PlotRanges().PlotRecordCount, 2);
    fresh->Fill();
    // With two records drawn, the step between them comes out at 105.
    EXPECT_EQ(fresh->Plot().PlotStep(), 105);
}

TEST(PlotRange, KeyFiltersAndRewritesPerField) {
    PlotRig rig;
    rig.panel.session->SetNumberFormat(1);
    PlotWindow* plot = rig.Plot(*rig.DataList(50));
    RangeDialog* d = rig.OpenLimit(*plot);
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"TxtMax", "-1a2.5", "-12,5"},
        {"TxtMaxR", "-9x5.5", "95,5"},
        {"TxtFrom", "1,2.3-a4", "1234"},
        {"TxtMaxCO2", "12abc.5", "12abc.5"},
    };
    for (const Case& c : cases) {
        QLineEdit* field = rig.Field(d, c.field);
        field->clear();
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.shown) << c.field;
    }
    // "12abc" reads as 12 and is accepted as the CO2 top.
    rig.Field(d, "TxtMax")->setText("30");
    rig.Field(d, "TxtMaxR")->setText("90");
    rig.Field(d, "TxtMaxCO2")->setText("12abc");
    rig.Field(d, "TxtFrom")->setText("1");
    rig.Field(d, "TxtTo")->setText("50");
    rig.Ok(d);
    EXPECT_TRUE(rig.panel.fakes.messageBox.shown.empty());
    EXPECT_EQ(rig.graphs->PlotRanges().PlotCO2Max, 12);
    EXPECT_EQ(rig.graphs->PlotRanges().PlotTempMaxC, 30);
}

}  // namespace
}  // namespace airv::ui
