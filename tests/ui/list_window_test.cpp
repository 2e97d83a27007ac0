// The three list windows: layout and captions, the real-time list feed with
// its scrolling and automatic save, and the "Save" command of the lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "recording_test_support.h"
#include "ui/common/qt_message_box.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

using testing::ReadAll;
using testing::RecordingOptions;
using testing::RecordingRig;

// For each kind, the test checks the object name, the caption, the toolbar's action keys and
// tooltips in order, ten column headings, and column widths measured in the grid's font.
TEST(ListWindowLayout, EachKindHasItsNamesCaptionButtonsAndHeadings) {
    testing::EnsureRecordingApp();
    struct Case {
        ListKind kind;
        const char* objectName;
        const char* caption;
        // Each pair holds an action's object name and then its tooltip, in toolbar order.
        std::vector<std::pair<const char*, const char*>> buttons;  // key, tooltip
    };
    // The real-time list has no Plot action; the File List and the Data List put Plot between Save
    // and Summary.
    const Case cases[] = {
        // The design's buttons, "Summary" beside them and "Save" (data file
        // or CSV) in every list.
        {ListKind::List,
         "List",
         "Real Time List",
         {{"Save", "Save As"}, {"Summary", "Summary"}, {"Print", "Print"}}},
        {ListKind::FileList,
         "FileList",
         "File List",
         {{"Save", "Save As"}, {"Plot", "Plot"}, {"Summary", "Summary"}, {"Print", "Print"}}},
        {ListKind::DataList,
         "DataList",
         "Data List",
         {{"Save", "Save As"}, {"Plot", "Plot"}, {"Summary", "Summary"}, {"Print", "Print"}}},
    };
    const QStringList expectedHeadings = {"No.s",       "Time",       "ppm", "\u00B0C",
                                          "Dew\u00B0C", "Wet\u00B0C", "RH%", "\u00B0F",
                                          "Dew\u00B0F", "Wet\u00B0F"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        ListWindow window(c.kind, nullptr);
        EXPECT_EQ(window.objectName(), c.objectName);
        EXPECT_EQ(window.windowTitle(), c.caption);
        auto* toolbar = window.findChild<QToolBar*>("Toolbar1");
        ASSERT_NE(toolbar, nullptr);
        // The action count is checked first, so the indexed loop below never reads past the
        // toolbar's actions.
        ASSERT_EQ(toolbar->actions().size(), static_cast<qsizetype>(c.buttons.size()));
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(toolbar->actions()[static_cast<qsizetype>(i)]->objectName(),
                      c.buttons[i].first);
            EXPECT_EQ(toolbar->actions()[static_cast<qsizetype>(i)]->toolTip(),
                      c.buttons[i].second);
        }
        auto* grid = window.findChild<QTableView*>("Grid");
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->columnCount(), 10);
        // A fresh window has no data rows, only its headings.
        EXPECT_EQ(grid->model()->rowCount(), 0);  // heading row only
        for (int col = 0; col < 10; ++col) {
            EXPECT_EQ(grid->model()->headerData(col, Qt::Horizontal).toString(),
                      expectedHeadings[col]);
        }
        const QFontMetrics metrics(grid->font());
        // Column 0 is the fixed first column: the rows' headings.
        EXPECT_TRUE(grid->isColumnHidden(0));
        EXPECT_FALSE(grid->verticalHeader()->isHidden());
        // Widths come from text templates: " 000000 " for the number header, " 000:00:00 " for the
        // time column and "AAAAAA" for each reading. The time column must come out wider than the
        // header.
        EXPECT_EQ(grid->verticalHeader()->width(), metrics.horizontalAdvance(" 000000 "));
        EXPECT_EQ(window.FixedColumnHeading(), expectedHeadings[0]);
        EXPECT_EQ(grid->columnWidth(1), metrics.horizontalAdvance(" 000:00:00 "));
        for (int col = 2; col < 10; ++col) {
            EXPECT_EQ(grid->columnWidth(col), metrics.horizontalAdvance("AAAAAA"));
        }
        EXPECT_GT(grid->columnWidth(1), grid->verticalHeader()->width());
    }
}

TEST(ListWindowLayout, RecordNumbersKeepTheirTemplateWidthWhateverTheRows) {
    // The view asks the record numbers' header for its size after every
    // insert; it answers with its template, without measuring the numbers.
    testing::EnsureRecordingApp();
    ListWindow window(ListKind::FileList, nullptr);
    window.show();
    QHeaderView* numbers = window.Grid()->verticalHeader();
    const int width = QFontMetrics(window.Grid()->font()).horizontalAdvance(" 000000 ");
    // 40,000 lines are staged with first cells from 25 up to 1,000,000, committed together, and
    // then events are processed so the header lays itself out.
    for (int n = 1; n <= 40'000; ++n)
        window.Model().StageLine(std::to_string(n * 25) + "\t08:00:00\t612");
    window.Model().CommitStaged();
    QCoreApplication::processEvents();
    EXPECT_EQ(numbers->sizeHint().width(), width);
    EXPECT_EQ(numbers->width(), width);
    // The last row shows 1000000, which has seven digits against the template's six zeros, yet the
    // header keeps the template's width.
    EXPECT_EQ(numbers->model()->headerData(39'999, Qt::Vertical).toString(), "1000000");
}

TEST(RealTimeList, NumbersRowsFromOneAndScrollsAfterRowFifteen) {
    RecordingRig rig;
    // The queued answer "1" is taken by the SamplingTime command that follows.
    rig.fakes.inputBox.answers.push_back(QStringLiteral("1"));
    rig.Click(ui::Command::SamplingTime);
    rig.StartRecording(rig.Path("room.arvd"));
    rig.Tick(3);  // records before the list opens
    rig.Click(ui::Command::RealTimeList);
    ListWindow* list = rig.lists->RealTimeList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(rig.lists->RealTimeListOpen());
    // GridRowCount counts the heading row, so 1 means the three records made before the list
    // opened are not in it.
    EXPECT_EQ(list->Model().GridRowCount(), 1);

    QTableView* grid = list->Grid();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // At the designed size 16 data rows are in view.
    EXPECT_EQ(grid->viewport()->height() / rowHeight, ListWindow::kDesignedVisibleRows);
    for (int n = 1; n <= 20; ++n) {
        rig.Tick(1);
        // 16 appends leave the top row alone; from the 17th on one row per append.
        EXPECT_EQ(list->FirstVisibleRow(), n <= 16 ? 1 : n - 15) << "after append " << n;
        const QRect newest = grid->visualRect(grid->model()->index(n - 1, 1));
        EXPECT_TRUE(grid->viewport()->rect().contains(newest)) << "after append " << n;
    }
    // Grid row 1 is the first data row; cell 0 is the record number and cell 2 is the ppm reading.
    EXPECT_EQ(list->Model().GridCells(1)[0], "1");
    EXPECT_EQ(list->Model().GridCells(20)[0], "20");
    EXPECT_EQ(list->Model().GridCells(20)[2], "612");

    // "List" again neither adds a window nor restarts the numbering.
    rig.Click(ui::Command::RealTimeList);
    // The same window is kept, and its numbering carries on at 21.
    EXPECT_EQ(rig.lists->RealTimeList(), list);
    rig.Tick(1);
    EXPECT_EQ(list->Model().GridCells(21)[0], "21");

    // Closing the list stops the list, not the recording.
    list->close();
    // close only schedules deletion; sending the deferred deletes now destroys the window, so the
    // checks after it see the list closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rig.lists->RealTimeListOpen());
    EXPECT_EQ(rig.lists->RealTimeList(), nullptr);
    rig.Tick(2);
    EXPECT_TRUE(rig.recorder->Recording());
    // The recorder counted through all of this: 3 records before the list, 21 while it was open
    // and 2 after it closed, 26 in total.
    EXPECT_EQ(rig.recorder->RecordCount(), 3u + 21u + 2u);

    rig.Click(ui::Command::RealTimeList);
    rig.Tick(1);
    ASSERT_NE(rig.lists->RealTimeList(), nullptr);
    // A reopened list starts its numbering at 1 again.
    EXPECT_EQ(rig.lists->RealTimeList()->Model().GridCells(1)[0], "1");

    // No data from the meter closes it.
    rig.lists->CloseRealTimeList();
    EXPECT_FALSE(rig.lists->RealTimeListOpen());
    EXPECT_EQ(rig.lists->RealTimeList(), nullptr);
}

// The feed as a user watches it, at window heights that are not whole rows:
// while the view is at the end the newest row is fully in view; scrolled
// away, the rows in view stay; back at the end, it follows again.
TEST(RealTimeList, FollowsTheEndOnlyWhileTheUserIsThere) {
    testing::EnsureRecordingApp();
    // Heights that are not whole multiples of a row leave a part row at the bottom, where the
    // newest row must never be cut off.
    const int heights[] = {150, 233, 400, 517};
    for (int height : heights) {
        SCOPED_TRACE(height);
        ListWindow list(ListKind::List, nullptr);
        list.resize(list.width(), height);
        list.show();
        QTableView* grid = list.Grid();
        // line(n) builds a full ten-cell row with record number n.
        const auto line = [](int n) {
            return QStringLiteral("%1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3")
                .arg(n)
                .toStdString();
        };
        // The newest row counts as in view only if its time cell's rect lies wholly inside the
        // viewport.
        const auto newestInView = [&] {
            const QModelIndex newest = grid->model()->index(grid->model()->rowCount() - 1, 1);
            return grid->viewport()->rect().contains(grid->visualRect(newest));
        };
        int n = 0;
        for (; n < 60; ++n) {
            list.AppendRow(line(n + 1));
            ASSERT_TRUE(newestInView()) << "after append " << n + 1;
        }
        EXPECT_GT(list.FirstVisibleRow(), 1);

        // The user scrolls up to row 10: new records leave that view alone.
        grid->verticalScrollBar()->setValue(9);
        for (int i = 0; i < 5; ++i) list.AppendRow(line(++n));
        EXPECT_EQ(list.FirstVisibleRow(), 10);
        EXPECT_FALSE(newestInView());

        // Back at the end, the view follows the new records again.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        const int top = list.FirstVisibleRow();
        for (int i = 1; i <= 3; ++i) {
            list.AppendRow(line(++n));
            EXPECT_TRUE(newestInView());
            EXPECT_EQ(list.FirstVisibleRow(), top + i);
        }
    }
}

// The record numbers stay in view as the fixed first column when the other
// columns are scrolled sideways.
TEST(ListWindowLayout, RecordNumbersStayWhenColumnsScrollSideways) {
    testing::EnsureRecordingApp();
    ListWindow list(ListKind::FileList, nullptr);
    for (int n = 1; n <= 5; ++n)
        list.AppendRow(QStringLiteral("%1\t14:05:0%1\t612\t23.4").arg(n).toStdString());
    list.show();
    // At 220 pixels wide the columns no longer fit, which gives the sideways scroll bar a range;
    // the two asserts below confirm it.
    list.resize(220, list.height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTableView* grid = list.Grid();
    ASSERT_LT(grid->viewport()->width(), 200) << list.width();
    QScrollBar* sideways = grid->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    // A negative viewport position means the time column has scrolled out to the left.
    EXPECT_LT(grid->columnViewportPosition(1), 0);  // the time column went out of view
    QHeaderView* numbers = grid->verticalHeader();
    EXPECT_TRUE(numbers->isVisible());
    // The number header lies left of the viewport, outside the scrolled area, so it stays in place
    // while the columns move.
    EXPECT_LT(numbers->geometry().right(), grid->viewport()->geometry().left());
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(grid->model()->headerData(row, Qt::Vertical).toString(),
                  QString::number(row + 1));
    }
}

// With listRowsPerSave at 3, the third row makes the list save itself and be replaced by a fresh
// window.
TEST(RealTimeList, SavesItselfAndStartsAgainAtTheRowLimit) {
    RecordingOptions options;
    options.listRowsPerSave = 3;
    RecordingRig rig(options);
    QDir(rig.dir.path()).mkdir("chosen");
    rig.fakes.fileDialog.lastFolder = rig.Path("chosen");
    rig.fakes.inputBox.answers.push_back(QStringLiteral("1"));
    rig.Click(ui::Command::SamplingTime);
    rig.Click(ui::Command::RealTimeList);
    QPointer<ListWindow> first = rig.lists->RealTimeList();
    rig.Tick(3);  // the third row, at 14:05:01.920, triggers the save

    // The expected file lies in the file dialog's last folder. Each cell ends in a TAB and each
    // line in CR LF; "\xB0" is the degree sign written as a single byte.
    const QString saved = rig.Path("chosen/0304140501.arvd");
    const QByteArray row = "\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9\t\r\n";
    EXPECT_EQ(ReadAll(saved), QByteArray("No.s\tTime\tppm\t\xB0"
                                         "C\tDew\xB0"
                                         "C\tWet\xB0"
                                         "C\tRH%\t\xB0"
                                         "F\tDew\xB0"
                                         "F\tWet\xB0"
                                         "F\t\r\n") +
                                  "1\t14:05:01" + row + "2\t14:05:02" + row + "3\t14:05:03" + row);
    ListWindow* renewed = rig.lists->RealTimeList();
    ASSERT_NE(renewed, nullptr);
    // The QPointer is null once the full window is deleted. The new window holds only its heading
    // row and continues numbering at 4.
    EXPECT_TRUE(first.isNull());  // the full window is gone
    EXPECT_TRUE(rig.lists->RealTimeListOpen());
    EXPECT_EQ(renewed->Model().GridRowCount(), 1);
    rig.Tick(1);
    EXPECT_EQ(renewed->Model().GridCells(1)[0], "4");
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
}

TEST(RealTimeList, FailedAutomaticSaveKeepsTheRowsAndSaysSo) {
    RecordingOptions options;
    options.listRowsPerSave = 2;
    // Returning null from createFile makes every file creation fail.
    options.createFile = [](const QString&) -> std::unique_ptr<session::DurableFile> {
        return nullptr;
    };
    RecordingRig rig(options);
    rig.fakes.inputBox.answers.push_back(QStringLiteral("1"));
    rig.Click(ui::Command::SamplingTime);
    rig.Click(ui::Command::RealTimeList);
    ListWindow* list = rig.lists->RealTimeList();
    // Saving fails when the second row arrives, so the same window keeps all three rows plus its
    // heading (4), and a single message box names the .arvd file.
    rig.Tick(3);
    EXPECT_EQ(rig.lists->RealTimeList(), list);
    EXPECT_EQ(list->Model().GridRowCount(), 4);
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    EXPECT_TRUE(rig.fakes.messageBox.shown[0].text.contains(".arvd"));
}

TEST(ListSave, RefusedWhileRecordingInListAndDataList) {
    // Both of these kinds must refuse Save while a recording runs.
    for (ListKind kind : {ListKind::List, ListKind::DataList}) {
        RecordingRig rig;
        rig.StartRecording(rig.Path("room.arvd"));
        ListWindow* window = nullptr;
        if (kind == ListKind::List) {
            rig.Click(ui::Command::RealTimeList);
            window = rig.lists->RealTimeList();
        } else {
            window = rig.lists->OpenDataList();
        }
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->objectName().toStdString());
        // The dialog's call count is read before the click, so an unchanged count proves no save
        // dialog opened. The recording and its file name must stay as they were.
        const int saveCalls = rig.fakes.fileDialog.saveCalls;
        window->Button("Save")->trigger();
        EXPECT_EQ(rig.fakes.fileDialog.saveCalls, saveCalls);
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(rig.fakes.messageBox.shown[0].text,
                  "Aready in recording mode, close it and try again !");
        EXPECT_EQ(rig.fakes.messageBox.shown[0].icon, MessageBox::Icon::Critical);
        EXPECT_TRUE(rig.recorder->Recording());
        EXPECT_EQ(rig.commands->DataFileName(), rig.Path("room.arvd"));
    }
}

TEST(ListSave, TwoSamplesGiveThreeLinesEachEndingInTab) {
    RecordingRig rig;
    rig.Click(ui::Command::RealTimeList);
    rig.Tick(3);
    ListWindow* list = rig.lists->RealTimeList();
    ASSERT_EQ(list->Model().GridRowCount(), 3);
    // The title is set here so the test can check that saving leaves it unchanged.
    list->setWindowTitle("Real Time List");

    const QString path = rig.Path("saved");  // typed without extension: used as typed
    rig.AnswerSave(path);
    list->Button("Save")->trigger();
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    // Three ticks give two data rows, timed 14:05:02 and 14:05:04; GridRowCount 3 includes the
    // heading.
    const QByteArray row = "\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9\t\r\n";
    EXPECT_EQ(ReadAll(path), QByteArray("No.s\tTime\tppm\t\xB0"
                                        "C\tDew\xB0"
                                        "C\tWet\xB0"
                                        "C\tRH%\t\xB0"
                                        "F\tDew\xB0"
                                        "F\tWet\xB0"
                                        "F\t\r\n") +
                                 "1\t14:05:02" + row + "2\t14:05:04" + row);
    EXPECT_EQ(list->windowTitle(), "Real Time List");
    // Saving a list does not make the saved file the program's chosen data file.
    EXPECT_FALSE(rig.commands->FileChosen());
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());

    // Cancel writes nothing.
    QFile::remove(path);
    // No answer is queued for this second Save, and the removed file must not appear again.
    list->Button("Save")->trigger();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ListSave, UnwritableTargetIsReported) {
    RecordingRig rig;
    ListWindow* data = rig.lists->OpenDataList();
    data->Model().AppendLine("1\t00:00:01");
    // The missing/folder path does not exist, so the write fails. One message box reports it, and
    // no file becomes chosen.
    rig.AnswerSave(rig.Path("missing/folder/x.arvd"));
    data->Button("Save")->trigger();
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    EXPECT_FALSE(rig.commands->FileChosen());
}

// The meter going quiet closes the real-time list while its save dialog or
// its message box is up; what the list started must end without it.
TEST(ListSave, ListClosedBehindTheSaveDialogIsNotSaved) {
    RecordingRig rig;
    rig.Click(ui::Command::RealTimeList);
    rig.Tick(3);
    ASSERT_NE(rig.lists->RealTimeList(), nullptr);
    const QString path = rig.Path("saved.arvd");
    rig.AnswerSave(path);
    // whileOpen runs while the save dialog is up and closes the list behind it; the answered path
    // must then not be written.
    rig.dialog.whileOpen = [&] { rig.lists->CloseRealTimeList(); };
    rig.lists->RealTimeList()->Button("Save")->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(rig.commands->FileChosen());
}

TEST(ListSave, ListClosedBehindTheRefusalBoxLeavesTheProgramRunning) {
    testing::EnsureRecordingApp();
    // A real QtMessageBox makes the refusal box modal, so the zero-delay timer fires inside the
    // box's own event loop.
    QtMessageBox realBox;
    RecordingRig rig({}, &realBox);
    rig.StartRecording(rig.Path("room.arvd"));
    rig.Click(ui::Command::RealTimeList);
    QPointer<ListWindow> list = rig.lists->RealTimeList();
    ASSERT_NE(list, nullptr);
    bool boxWasUp = false;
    // The first timer records that a modal widget is up and closes the list beneath it. It then
    // queues a second timer that closes any box still open, so the test cannot hang.
    QTimer::singleShot(0, [&] {
        boxWasUp = QApplication::activeModalWidget() != nullptr;
        rig.lists->CloseRealTimeList();
        // Should the box have outlived the list, dismiss it.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
    });
    // trigger returns only after the box's loop ends; by then the list must be gone and the
    // recording still running.
    list->Button("Save")->trigger();
    EXPECT_TRUE(boxWasUp);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(rig.recorder->Recording());
}

TEST(ListPlot, PlotButtonsPlotTheirWindow) {
    RecordingRig rig;
    ListWindow* data = rig.lists->OpenDataList();
    data->Button("Plot")->trigger();
    // Plot on a Data List opens the data plot, marks the Data List as its source, and hands over
    // the list's rows.
    ASSERT_NE(rig.graphs->DataPlot(), nullptr);
    EXPECT_TRUE(rig.graphs->PlotFromDataList());
    EXPECT_EQ(rig.graphs->DataPlot()->Rows(), data->Model().Rows());
}

}  // namespace
}  // namespace airv::ui
