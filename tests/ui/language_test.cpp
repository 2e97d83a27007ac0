// The program in each of its six languages: the files it writes keep their
// bytes, Qt's own texts follow from Qt's translations, and the Language choice
// of the help panel takes effect in every open window at once and is kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "recording_test_support.h"
#include "texts/languages.h"
#include "texts/string_table.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/common/ui_language.h"
#include "ui/graphs/range_dialog.h"
#include "ui/help/pic_manual.h"
#include "ui/lists/list_window.h"
#include "ui/summary/summary_controller.h"
#include "ui/summary/summary_window.h"

namespace airv::ui {
namespace {

using testing::ReadAll;
using testing::RecordingRig;

// Each test leaves the program in English, as the next one expects it.
struct BackToEnglish {
    ~BackToEnglish() { ApplyLanguage(texts::kEnglish); }
};

QString Q(texts::Str key, unsigned language) {
    return QString::fromStdString(texts::Text(key, language));
}

struct WrittenFiles {
    QByteArray recording;
    QByteArray realTimeList;
    QByteArray dataList;
    QByteArray dataListCsv;
};

// A recording of three samples, the real-time list of three rows saved, and
// a Data List of a logger set saved: what a user in `language` writes.
WrittenFiles WriteFilesIn(unsigned language) {
    ApplyLanguage(language);
    EXPECT_EQ(texts::ChosenLanguage(), language);
    RecordingRig rig;
    WrittenFiles files;

    const QString recording = rig.Path("room.arvd");
    rig.StartRecording(recording);
    rig.Click(Command::RealTimeList);
    rig.Tick(5);
    rig.Click(Command::Record);
    files.recording = ReadAll(recording);

    ListWindow* list = rig.lists->RealTimeList();
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return files;
    const QString listSave = rig.Path("list.txt");
    rig.AnswerSave(listSave);
    list->Button("Save")->trigger();
    EXPECT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    files.realTimeList = ReadAll(listSave);

    // A logger set as its listing leaves it in a Data List, saved from there.
    ListWindow* data = rig.lists->OpenDataList();
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return files;
    data->Model().AppendLine("1\t23:59:50\t500\t 25.0\t 12.9\t 17.0\t 45.0\t 77.0\t 55.2\t 62.6");
    data->Model().AppendLine("2\t23:59:55\tOL\tOL\tOL\tOL\t 100.0\tOL\tOL\tOL");
    const QString dataSave = rig.Path("set.txt");
    rig.AnswerSave(dataSave);
    data->Button("Save")->trigger();
    EXPECT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    files.dataList = ReadAll(dataSave);

    // The same set as CSV: its headings are a file format, not a caption.
    const QString csvSave = rig.Path("set.csv");
    FileChoice csv{csvSave, QFileInfo(csvSave).fileName()};
    csv.csv = true;
    rig.fakes.fileDialog.saveAnswers.push_back(csv);
    rig.fakes.inputBox.answers.push_back(QStringLiteral("2026-12-31"));
    data->Button("Save")->trigger();
    EXPECT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    files.dataListCsv = ReadAll(csvSave);
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
    return files;
}

// Files written in Munich open unchanged in Lyon: whatever the language, a
// recording and the saved lists (headings included) are the English bytes.
TEST(LanguageFiles, EveryLanguageWritesTheEnglishBytes) {
    BackToEnglish back;
    const WrittenFiles english = WriteFilesIn(texts::kEnglish);
    // Without its line end: a saved grid ends every cell, the last too, with a TAB.
    const QByteArray heading = testing::kRecordingHeading.chopped(2);
    ASSERT_TRUE(english.recording.startsWith(heading + "\r\n1\t"));
    ASSERT_TRUE(english.realTimeList.startsWith(heading + "\t\r\n1\t"));
    ASSERT_TRUE(english.dataList.startsWith(heading + "\t\r\n1\t"));
    ASSERT_TRUE(english.dataListCsv.startsWith(
        "time,record,co2_ppm,temperature_c,temperature_f,humidity_percent,dew_point_c,"
        "dew_point_f,wet_bulb_c,wet_bulb_f,status\r\n2026-12-31T23:59:50"))
        << english.dataListCsv.toStdString();
    for (unsigned language = 1; language < static_cast<unsigned>(texts::kLanguageCount);
         ++language) {
        SCOPED_TRACE(texts::InfoOf(language).code);
        const WrittenFiles files = WriteFilesIn(language);
        EXPECT_EQ(files.recording, english.recording);
        EXPECT_EQ(files.realTimeList, english.realTimeList);
        EXPECT_EQ(files.dataList, english.dataList);
        EXPECT_EQ(files.dataListCsv, english.dataListCsv);
    }
}

// Qt's standard buttons come from Debian's qt6-translations-l10n: a missing
// package fails here rather than leaving the dialogs English unseen.
TEST(LanguageQtTexts, EachLanguageLoadsQtsTranslation) {
    BackToEnglish back;
    const struct {
        unsigned language;
        const char* file;
        const char* cancel;
        const char* yes;
    } cases[] = {
        {texts::kEnglish, "", "Cancel", "&Yes"},
        {texts::kFrench, "qtbase_fr.qm", "Annuler", "&Oui"},
        {texts::kGerman, "qtbase_de.qm", "Abbrechen", "&Ja"},
        {texts::kItalian, "qtbase_it.qm", "Annulla", "&S\u00EC"},
        {texts::kPortuguese, "qtbase_pt_BR.qm", "Cancelar", "&Sim"},
        {texts::kSpanish, "qtbase_es.qm", "Cancelar", "&S\u00ED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(texts::InfoOf(c.language).code);
        EXPECT_TRUE(ApplyLanguage(c.language)) << QtTranslationFolders().join(' ').toStdString();
        EXPECT_EQ(QFileInfo(QtTranslationInUse()).fileName(), QString::fromLatin1(c.file));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
    }
}

// The help panel's Language choice: every open window follows at once, the
// German manual comes first, and the settings file keeps the choice beside
// the separator; "desktop language" hands the choice back to the locale.
TEST(LanguageChoice, TakesEffectAtOnceInOpenWindowsAndIsKept) {
    BackToEnglish back;
    RecordingRig rig;
    rig.state.desktopLanguage = texts::kFrench;
    rig.panel->show();
    rig.Click(Command::RealTimeList);
    rig.Click(Command::Alarm);
    ListWindow* list = rig.lists->RealTimeList();
    AlarmDialog* alarm = rig.panel->AlarmWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(alarm, nullptr);
    PicManual* help = rig.workspace->Help();
    rig.Click(Command::Help);
    ASSERT_TRUE(help->isVisible());
    QComboBox* choice = help->LanguageBox();
    ASSERT_EQ(choice->count(), 7);

    // Entry 0 is the desktop's, then the six by their own names.
    const int german = choice->findText(QStringLiteral("Deutsch"));
    ASSERT_EQ(german, 1 + static_cast<int>(texts::kGerman));
    choice->setCurrentIndex(german);
    emit choice->activated(german);

    EXPECT_EQ(texts::ChosenLanguage(), texts::kGerman);
    EXPECT_TRUE(help->isHidden());
    EXPECT_EQ(rig.panel->Button(Command::Alarm)->toolTip(),
              Q(ButtonOf(Command::Alarm).tooltip, texts::kGerman));
    auto* unitFrame = alarm->findChild<QGroupBox*>(QStringLiteral("FUnit"));
    ASSERT_NE(unitFrame, nullptr);
    EXPECT_EQ(unitFrame->title(), Q(texts::Str::StrAlarmUnit, texts::kGerman));
    EXPECT_EQ(list->windowTitle(), Q(texts::Str::StrRealTimeList, texts::kGerman));
    EXPECT_EQ(list->Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              Q(texts::Str::StrTime, texts::kGerman));
    EXPECT_EQ(help->OptionsInOrder().front(), help->Option(2));
    EXPECT_EQ(help->Option(2)->text(), Q(texts::Str::StrManualGerman, texts::kGerman));
    EXPECT_EQ(ReadAll(rig.Path("airvantis.tmp")), "30\r\n");

    // The separator dialog writes the file again and keeps the choice.
    rig.session->SetNumberFormat(1);
    const int desktop = 0;
    choice->setCurrentIndex(desktop);
    emit choice->activated(desktop);
    EXPECT_EQ(texts::ChosenLanguage(), texts::kFrench);
    EXPECT_EQ(alarm->windowTitle(), Q(texts::Str::StrAlarm, texts::kFrench));
    EXPECT_EQ(unitFrame->title(), Q(texts::Str::StrAlarmUnit, texts::kFrench));
    EXPECT_EQ(ReadAll(rig.Path("airvantis.tmp")), "01\r\n");
    EXPECT_EQ(help->OptionsInOrder().front(), help->Option(1));
    EXPECT_EQ(
        choice->itemText(0),
        Q(texts::Str::StrDesktopLanguage, texts::kFrench).arg(QStringLiteral("Fran\u00E7ais")));
}

// A summary window and the plot's options already open when the language
// changes: captions, headings and the summary's own texts are made anew in
// the new language, and the copied text says what the window shows.
TEST(LanguageChoice, SummaryWindowAndPlotOptionsFollowASwitch) {
    BackToEnglish back;
    RecordingRig rig;
    ListWindow* data = rig.lists->OpenDataList();
    ASSERT_NE(data, nullptr);
    data->Model().AppendLine("1\t23:59:50\t500\t 25.0\t 12.9\t 17.0\t 45.0\t 77.0\t 55.2\t 62.6");
    data->Model().AppendLine("2\t00:00:05\t1500\t 26.0\t 12.9\t 17.0\t 45.0\t 78.8\t 55.2\t 62.6");
    data->Button("Summary")->trigger();
    const std::vector<SummaryWindow*> windows = rig.workspace->Summaries()->Windows();
    ASSERT_EQ(windows.size(), 1u);
    SummaryWindow* summary = windows[0];
    graphs::PlotRanges plot;
    plot.PlotRecordTotal = 2;
    graphs::PlotExtras extras;
    RangeDialog range({rig.fakes.messageBox, 0}, plot, nullptr, &extras);
    auto* summaryLine = range.findChild<QCheckBox*>(QStringLiteral("CkSummaryLine"));
    auto* guideBands = range.findChild<QCheckBox*>(QStringLiteral("CkGuideBands"));
    auto* guides = summary->findChild<QGroupBox*>(QStringLiteral("FGuide"));
    ASSERT_NE(summaryLine, nullptr);
    ASSERT_NE(guideBands, nullptr);
    ASSERT_NE(guides, nullptr);
    EXPECT_EQ(summary->windowTitle(), "Summary: Data List");
    EXPECT_EQ(summary->Quantities()->horizontalHeaderItem(5)->text(), "Mean");

    for (const unsigned language : {texts::kGerman, texts::kFrench, texts::kEnglish}) {
        SCOPED_TRACE(texts::InfoOf(language).code);
        ASSERT_TRUE(ApplyLanguage(language));
        const QString title =
            Q(texts::Str::StrSummaryOf, language)
                .replace(QStringLiteral("%1"), ListWindow::DesignCaption(ListKind::DataList));
        EXPECT_EQ(summary->windowTitle(), title);
        EXPECT_EQ(QString::fromStdString(summary->TextLines().front()), title);
        EXPECT_EQ(summary->Button(QStringLiteral("Copy"))->text(),
                  Q(texts::Str::StrCopy, language));
        EXPECT_EQ(guides->title(), Q(texts::Str::StrSummaryThresholds, language));
        EXPECT_EQ(summary->Quantities()->horizontalHeaderItem(5)->text(),
                  Q(texts::Str::StrSummaryMean, language));
        EXPECT_EQ(summary->Quantities()->item(0, 0)->text(), Q(texts::Str::StrCO2ppm, language));
        EXPECT_EQ(summary->Limits()->item(0, 1)->text(), Q(texts::Str::StrSummaryGuide, language));
        EXPECT_EQ(summaryLine->text(), Q(texts::Str::StrPlotShowSummary, language));
        EXPECT_EQ(guideBands->text(), Q(texts::Str::StrPlotShowThresholds, language));
    }
    // The numbers are the same in every language.
    EXPECT_EQ(summary->Quantities()->item(0, 3)->text(), "1500");
}

}  // namespace
}  // namespace airv::ui
