// The lists' "Summary" and their CSV choice on the program's path: the
// workspace's commands, the summary windows, the running recording's summary,
// printing and copying.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "recording_test_support.h"
#include "ui/lists/list_window.h"
#include "ui/summary/summary_controller.h"
#include "ui/summary/summary_window.h"
#include "ui/widgets/number_field.h"

namespace airv::ui {
namespace {

using testing::FakePrinter;
using testing::ReadAll;
using testing::RecordingRig;

// The workspace's summaries, reached through the lists' buttons.
struct SummaryRig : RecordingRig {
    // Gives back the workspace's summary controller by reference, so the rig assumes the workspace
    // has one.
    SummaryController& Summaries() { return *workspace->Summaries(); }
    // Presses the list's "Summary" button and takes the controller's last window, which is the one
    // just opened or replaced. It gives nullptr when the controller holds no window.
    SummaryWindow* Summarize(ListWindow& list) {
        list.Button("Summary")->trigger();
        const std::vector<SummaryWindow*> windows = Summaries().Windows();
        return windows.empty() ? nullptr : windows.back();
    }
    // Each row goes into a freshly opened data list as one tab-separated line, as if it had been
    // read from a file.
    ListWindow* DataListOf(const std::vector<std::string>& rows) {
        ListWindow* list = lists->OpenDataList();
        for (const std::string& row : rows) list->Model().AppendLine(row);
        return list;
    }
};

QString Cell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QStringLiteral("<none>");
}

// Four records cross midnight, from 23:59:50 to 00:00:20, with decimal commas. The third record
// has OL for CO2 and ---- in every other column, so it adds no numbers.
const std::vector<std::string> kNight = {
    "1\t23:59:50\t700\t20,0\t8,0\t13,0\t45,0\t68,0\t46,4\t55,4",
    "2\t00:00:00\t1200\t21,0\t8,0\t13,0\t45,0\t69,8\t46,4\t55,4",
    "3\t00:00:10\tOL\t----\t----\t----\t----\t----\t----\t----",
    "4\t00:00:20\t600\t19,0\t8,0\t13,0\t45,0\t66,2\t46,4\t55,4",
};

TEST(ListSummary, AFileListsSummaryShowsItsNumbersInTheUsersSeparator) {
    SummaryRig rig;
    // With this setting the expected numbers carry a decimal comma, as in 833,3.
    rig.session->SetNumberFormat(1);
    ListWindow* list = rig.DataListOf(kNight);
    SummaryWindow* window = rig.Summarize(*list);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Summary: Data List");
    QTableWidget* q = window->Quantities();
    ASSERT_EQ(q->rowCount(), 5);
    EXPECT_EQ(q->horizontalHeaderItem(1)->text(), "Min");
    EXPECT_EQ(Cell(q, 0, 0), "CO2 ppm");
    EXPECT_EQ(Cell(q, 0, 1), "600");
    // The maximum, 1200, comes from the second record at 00:00:00, which is after midnight and so
    // is shown as "day 2".
    EXPECT_EQ(Cell(q, 0, 3), "1200");
    EXPECT_EQ(Cell(q, 0, 4), "00:00:00 (day 2)");
    // The average covers only the three numeric readings: (700 + 1200 + 600) / 3 = 833.33, shown
    // as 833,3.
    EXPECT_EQ(Cell(q, 0, 5), "833,3");
    EXPECT_EQ(Cell(q, 0, 8), "1");  // OL
    EXPECT_EQ(Cell(q, 1, 0), "\u00B0C");
    // The temperature average is (20 + 21 + 19) / 3 = 20,0. The ---- record is counted apart, in
    // column 7.
    EXPECT_EQ(Cell(q, 1, 5), "20,0");
    EXPECT_EQ(Cell(q, 1, 7), "1");  // ----
    QTableWidget* l = window->Limits();
    ASSERT_EQ(l->rowCount(), 3);
    EXPECT_EQ(Cell(l, 0, 0), "CO2 ppm > 800");
    // Above 800 from 00:00:00 to 00:00:20 of the 30 s span.
    EXPECT_EQ(Cell(l, 0, 3), "0:00:20");
    // Twenty seconds out of thirty gives 66,7 %, with the same comma.
    EXPECT_EQ(Cell(l, 0, 4), "66,7 %");
    // Guide field 1 starts at 1000, next to the 800 of the first limit row.
    EXPECT_EQ(window->GuideField(1)->text(), "1000");

    // The unit shown and the alarms that are on.
    rig.session->SetCelsius(false);
    rig.state.alarmLimits.TempAlarmOn = true;
    rig.state.alarmLimits.TempHighF = 68;
    window = rig.Summarize(*list);
    EXPECT_EQ(rig.Summaries().Windows().size(), 1u);  // the same source's window replaced
    EXPECT_EQ(Cell(window->Quantities(), 1, 0), "\u00B0F");
    ASSERT_EQ(window->Limits()->rowCount(), 5);
    EXPECT_EQ(Cell(window->Limits(), 3, 0), "\u00B0F > 68");
    // In °F the readings are 68, 69.8 and 66.2, and only 69.8 is above 68.
    EXPECT_EQ(Cell(window->Limits(), 3, 2), "1");
}

TEST(ListSummary, EditedGuideValuesSummariseAnew) {
    SummaryRig rig;
    SummaryWindow* window = rig.Summarize(*rig.DataListOf(kNight));
    ASSERT_NE(window, nullptr);
    // The spy counts how often the controller reports new guide values.
    QSignalSpy changed(&rig.Summaries(), &SummaryController::guideValuesChanged);
    window->GuideField(0)->setText("1100");
    window->GuideField(2)->clear();
    // The test emits editingFinished itself, standing in for the user leaving the field.
    emit window->GuideField(0)->editingFinished();
    // Two fields were edited but there is one notice, since all fields are read together when the
    // edit finishes.
    ASSERT_EQ(changed.count(), 1);
    // The cleared field 2 is dropped, which leaves two guide values and two limit rows.
    EXPECT_EQ(rig.Summaries().GuideValues(), (std::vector<double>{1100, 1000}));
    ASSERT_EQ(window->Limits()->rowCount(), 2);
    EXPECT_EQ(Cell(window->Limits(), 0, 0), "CO2 ppm > 1100");
    EXPECT_EQ(Cell(window->Limits(), 0, 2), "2");
}

TEST(ListSummary, PrintedAndCopiedAsTheSameText) {
    SummaryRig rig;
    SummaryWindow* window = rig.Summarize(*rig.DataListOf(kNight));
    ASSERT_NE(window, nullptr);
    window->Button("Print")->trigger();
    EXPECT_EQ(rig.printer.begins, 1);
    EXPECT_EQ(rig.printer.ends, 1);
    // The printed lines equal the window's text lines exactly, in order.
    EXPECT_EQ(rig.printer.lines, window->TextLines());
    ASSERT_GT(rig.printer.lines.size(), 10u);
    EXPECT_EQ(rig.printer.lines[0], "Summary: Data List");
    window->Button("Copy")->trigger();
    QString expected;
    for (const std::string& line : window->TextLines())
        expected += QString::fromStdString(line) + "\n";
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // A printer that fails drops the document.
    rig.printer.failAtLine = 3;
    EXPECT_FALSE(window->Print());
    EXPECT_EQ(rig.printer.aborts, 1);
}

TEST(ListSummary, TheRealTimeListSummarisesTheRunningRecordingAsItGoes) {
    SummaryRig rig;
    rig.StartRecording(rig.Path("room.arvd"));
    ASSERT_TRUE(rig.recorder->Recording());
    rig.Tick(4);  // two records at the default 2 s
    rig.Click(Command::RealTimeList);
    ListWindow* list = rig.lists->RealTimeList();
    rig.Tick(2);  // a third record, the list's first row
    ASSERT_EQ(list->Model().DataRowCount(), 1u);
    SummaryWindow* window = rig.Summarize(*list);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Summary: Recording room.arvd");
    EXPECT_EQ(Cell(window->Quantities(), 0, 6), "3");  // every record of the recording
    rig.Tick(2);
    // Two more ticks make a fourth record, and the open window follows it without a new press of
    // Summary.
    EXPECT_EQ(Cell(window->Quantities(), 0, 6), "4");
    // 23.4 is the temperature of the rig's default frame, shown here with a point because this
    // test sets no number format.
    EXPECT_EQ(Cell(window->Quantities(), 1, 5), "23.4");

    // New guide values: the records so far are read back from the file.
    window->GuideField(0)->setText("500");
    emit window->GuideField(0)->editingFinished();
    EXPECT_EQ(Cell(window->Limits(), 0, 0), "CO2 ppm > 500");
    // All four records, at 612 ppm, are above 500, including those written before the list opened.
    EXPECT_EQ(Cell(window->Limits(), 0, 2), "4");

    // Without a recording the real-time list summarises its own rows.
    rig.recorder->StopRecording();
    window = rig.Summarize(*list);
    EXPECT_EQ(window->windowTitle(), "Summary: Real Time List");
    // The count now follows the list's own rows, before and after a further tick.
    EXPECT_EQ(Cell(window->Quantities(), 0, 6), QString::number(list->Model().DataRowCount()));
    rig.Tick(2);
    EXPECT_EQ(Cell(window->Quantities(), 0, 6), QString::number(list->Model().DataRowCount()));
}

// ---- CSV ---------------------------------------------------------------------

void AnswerCsv(RecordingRig& rig, const QString& path) {
    // The choice is marked as CSV and queued, so the next save dialog answers with it.
    FileChoice choice{path, QFileInfo(path).fileName()};
    choice.csv = true;
    rig.fakes.fileDialog.saveAnswers.push_back(choice);
}

// The header and every record end in CRLF.
const QByteArray kHeader =
    "time,record,co2_ppm,temperature_c,temperature_f,humidity_percent,dew_point_c,dew_point_f,"
    "wet_bulb_c,wet_bulb_f,status\r\n";

TEST(ListCsv, ALoggerSetIsDatedFromTheDayItsRecordingStarted) {
    SummaryRig rig;
    ListWindow* list = rig.DataListOf(kNight);
    const QString path = rig.Path("set.csv");
    AnswerCsv(rig, path);
    rig.fakes.inputBox.answers.push_back(QStringLiteral("2026-12-31"));
    list->Button("Save")->trigger();
    ASSERT_EQ(rig.fakes.fileDialog.saveKinds.back(), SaveKinds::DataFileOrCsv);
    ASSERT_EQ(rig.fakes.inputBox.asked.size(), 1u);
    EXPECT_EQ(rig.fakes.inputBox.asked[0].prompt, "Date of the first record (yyyy-mm-dd)");
    // The default date is today's date as given by the rig's fake clock.
    EXPECT_EQ(rig.fakes.inputBox.asked[0].defaultText, "2026-03-04");  // today
    // Saving runs as a stepped job, so the file is read only after the job finishes.
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    const QByteArray csv = ReadAll(path);
    EXPECT_TRUE(csv.startsWith(kHeader + "2026-12-31T23:59:50")) << csv.toStdString();
    // The time wraps past midnight, and the date rolls into the next year.
    EXPECT_TRUE(csv.contains("\r\n2027-01-01T00:00:10")) << csv.toStdString();
    // A record with no numbers leaves its value fields empty, and its raw marks go into the status
    // column.
    EXPECT_TRUE(csv.contains(",3,,,,,,,,,co2_ppm=OL;temperature_c=----;")) << csv.toStdString();
    // The file's columns are reordered and given points. From 600, 19,0, 8,0, 13,0, 45,0, 66,2,
    // 46,4, 55,4 the CSV gets co2 600, °C 19.0, °F 66.2, humidity 45.0, dew 8.0/46.4 and wet bulb
    // 13.0/55.4.
    EXPECT_TRUE(csv.contains(",4,600,19.0,66.2,45.0,8.0,46.4,13.0,55.4,\r\n")) << csv.toStdString();
    // Exporting to CSV leaves the list's title as it was.
    EXPECT_EQ(list->windowTitle(), "Data List");
    EXPECT_FALSE(rig.commands->FileChosen());
}

TEST(ListCsv, AFileListAsksTheLastDateFromTheFilesModification) {
    SummaryRig rig;
    const QString data = rig.Path("night.arvd");
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& row : kNight) file.write((row + "\r\n").c_str());
    }
    // This modification time becomes the default date of the last record.
    const QDateTime written(QDate(2026, 5, 2), QTime(0, 5));
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    rig.AnswerOpen(data);
    rig.Click(Command::OpenFile);
    ListWindow* list = rig.lists->FileList();
    ASSERT_NE(list, nullptr);
    // Loading the file is asynchronous, so the test waits up to ten seconds for all four rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Model().DataRowCount() == 4; }, 10000));

    const QString path = rig.Path("night.csv");
    // Cancelling the date question writes nothing; a wrong date is told.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>("2026-02-30")}) {
        AnswerCsv(rig, path);
        rig.fakes.inputBox.answers.push_back(answer);
        list->Button("Save")->trigger();
        EXPECT_FALSE(QFile::exists(path));
    }
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.fakes.messageBox.shown[0].text, "Not a date: 2026-02-30 (yyyy-mm-dd)");

    AnswerCsv(rig, path);
    rig.fakes.inputBox.answers.push_back(QStringLiteral("2026-05-02"));
    list->Button("Save")->trigger();
    // The third question, at index 2, belongs to this last save.
    ASSERT_EQ(rig.fakes.inputBox.asked.size(), 3u);
    EXPECT_EQ(rig.fakes.inputBox.asked[2].prompt, "Date of the last record (yyyy-mm-dd)");
    EXPECT_EQ(rig.fakes.inputBox.asked[2].defaultText, "2026-05-02");
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    const QByteArray csv = ReadAll(path);
    // The last record is 00:00:20 on 2026-05-02, so the first record, 23:59:50, is dated the day
    // before.
    EXPECT_TRUE(csv.startsWith(kHeader + "2026-05-01T23:59:50")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\r\n2026-05-02T00:00:20")) << csv.toStdString();
}

TEST(ListCsv, TheRealTimeListIsDatedTodayWithoutAQuestionAndADataFileStaysADataFile) {
    SummaryRig rig;
    rig.Click(Command::RealTimeList);
    rig.Tick(3);
    ListWindow* list = rig.lists->RealTimeList();
    const QString path = rig.Path("today.csv");
    AnswerCsv(rig, path);
    list->Button("Save")->trigger();
    // No date question is asked, because the rows already belong to today.
    EXPECT_TRUE(rig.fakes.inputBox.asked.empty());
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    const QByteArray csv = ReadAll(path);
    EXPECT_TRUE(csv.startsWith(kHeader + "2026-03-04T14:05:02")) << csv.toStdString();
    // Record 1 carries the default frame's cells in CSV column order.
    EXPECT_TRUE(csv.contains(",1,612,23.4,74.1,49.5,12.2,54.0,16.6,61.9,\r\n"))
        << csv.toStdString();

    // The data file choice of the same dialog saves the grid as before.
    const QString grid = rig.Path("grid.arvd");
    // A choice without the CSV flag saves the grid in the data file format.
    rig.AnswerSave(grid);
    list->Button("Save")->trigger();
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    EXPECT_TRUE(ReadAll(grid).startsWith("No.s\tTime\t"));
    // A recording's save dialog offers no CSV.
    rig.StartRecording(rig.Path("rec.arvd"));
    // The last save dialog, the recording's, offered only data files.
    EXPECT_EQ(rig.fakes.fileDialog.saveKinds.back(), SaveKinds::DataFile);
}

}  // namespace
}  // namespace airv::ui
