// What the six manuals state, checked against the program itself where a
// machine can check it: the default sampling time the "PC Sampling" box
// offers, the two window titles the COM label switches between, the
// toolbar's buttons by their tooltips and every quoted message (each as the
// program says it in the manual's language), and the data file example as a
// recording writes it.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <set>

#include <gtest/gtest.h>

#include "graphs/range_rules.h"
#include "panel_test_support.h"
#include "recording_test_support.h"
#include "session/qt_text.h"
#include "texts/string_table.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/common/ui_language.h"

namespace airv::ui {
namespace {

struct Manual {
    const char* language;
    QString open, close;      // how the manual quotes a name or a message
    QString defaultSampling;  // the sentence with the default, %1 seconds
};

const QString kNbsp(QChar(0x00A0));
const Manual kManuals[] = {
    {"en", "\"", "\"", "The default is %1 seconds."},
    {"fr", QStringLiteral("«") + kNbsp, kNbsp + QStringLiteral("»"),
     QStringLiteral("La valeur par défaut est %1 secondes.")},
    {"de", QStringLiteral("„"), QStringLiteral("“"),
     QStringLiteral("Voreingestellt sind %1 Sekunden.")},
    {"it", "\"", "\"", QStringLiteral("Il valore predefinito è %1 secondi.")},
    {"pt", "\"", "\"", QStringLiteral("O padrão é %1 segundos.")},
    {"es", "\"", "\"", "El valor predeterminado es %1 segundos."},
};

// The manuals in the order of the program's languages.
unsigned LanguageOf(const Manual& manual) {
    return static_cast<unsigned>(&manual - kManuals);
}

QString Text(const Manual& manual) {
    QFile file(QStringLiteral(AIRV_MANUAL_DIR "/") + QString::fromLatin1(manual.language) +
               QStringLiteral(".md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// Every text the manual puts between its quotes.
QStringList Quoted(const Manual& manual, const QString& text) {
    QStringList quoted;
    for (qsizetype at = text.indexOf(manual.open); at >= 0; at = text.indexOf(manual.open, at)) {
        const qsizetype start = at + manual.open.size();
        const qsizetype end = text.indexOf(manual.close, start);
        if (end < 0) break;
        quoted << text.mid(start, end - start);
        at = end + manual.close.size();
    }
    return quoted;
}

TEST(ManualFacts, TheDefaultSamplingTimeIsTheOneThePcSamplingBoxOffers) {
    testing::RecordingRig rig;
    rig.Click(ui::Command::SamplingTime);
    ASSERT_EQ(rig.fakes.inputBox.asked.size(), 1u);
    const QString seconds = rig.fakes.inputBox.asked[0].defaultText;
    for (const Manual& manual : kManuals) {
        SCOPED_TRACE(manual.language);
        EXPECT_TRUE(Text(manual).contains(manual.defaultSampling.arg(seconds)))
            << manual.defaultSampling.arg(seconds).toStdString();
    }
}

TEST(ManualFacts, TheComLabelSwitchesBetweenTheTitlesTheManualsQuote) {
    testing::PanelRig rig;
    auto* com = rig.panel->findChild<QLabel*>(QStringLiteral("LblCOM"));
    ASSERT_NE(com, nullptr);
    const QString shortTitle = rig.panel->windowTitle();
    QTest::mouseClick(com, Qt::LeftButton);
    const QString longTitle = rig.panel->windowTitle();
    QTest::mouseClick(com, Qt::LeftButton);
    ASSERT_NE(shortTitle, longTitle);
    ASSERT_EQ(rig.panel->windowTitle(), shortTitle);
    for (const Manual& manual : kManuals) {
        SCOPED_TRACE(manual.language);
        const QString text = Text(manual);
        EXPECT_TRUE(text.contains('`' + shortTitle + '`')) << shortTitle.toStdString();
        EXPECT_TRUE(text.contains('`' + longTitle + '`')) << longTitle.toStdString();
    }
}

// Each manual names the buttons as the program shows them in its language.
TEST(ManualFacts, EveryToolbarButtonIsNamedByItsTooltip) {
    testing::PanelRig rig;
    auto* toolbar = rig.panel->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    for (const Manual& manual : kManuals) {
        SCOPED_TRACE(manual.language);
        ApplyLanguage(LanguageOf(manual));
        QStringList tooltips;
        for (QAction* action : toolbar->actions())
            if (action->isVisible()) tooltips << action->toolTip().trimmed();
        ASSERT_GE(tooltips.size(), 9);
        const QStringList quoted = Quoted(manual, Text(manual));
        for (const QString& tooltip : tooltips)
            EXPECT_TRUE(quoted.contains(tooltip)) << "no button named " << tooltip.toStdString();
    }
    ApplyLanguage(texts::kEnglish);
}

// The messages the program shows in `language`: the string table, the range
// dialogs' refusals (for a list of 500 records) and the alarm dialog's.
std::set<QString> ProgramMessages(unsigned language) {
    std::set<QString> messages;
    for (int key = 0; key < texts::kStringKeyCount; ++key)
        messages.insert(
            QString::fromStdString(texts::Text(static_cast<texts::Str>(key), language)));
    graphs::RealTimeEntries good{false, "140", "-4", "100", "0", "6000", "0", "210"};
    const auto refusal = [&](auto change) {
        graphs::RealTimeEntries entries = good;
        change(entries);
        graphs::RealTimeRanges ranges;
        messages.insert(QString::fromStdString(
            graphs::ApplyRealTimeEntries(entries, ranges, 210, language).message));
    };
    refusal([](auto& e) { e.max = "150"; });
    refusal([](auto& e) { e.celsius = true, e.max = "70", e.min = "-20"; });
    refusal([](auto& e) { e.maxR = "101"; });
    refusal([](auto& e) { e.maxCO2 = "7000"; });
    refusal([](auto& e) { e.counts = "5"; });
    graphs::PlotRanges plot;
    plot.PlotRecordTotal = 500;
    graphs::PlotEntries entries{true, "60", "-20", "100", "0", "6000", "0", "0", "500"};
    messages.insert(
        QString::fromStdString(graphs::ApplyPlotEntries(entries, plot, language).message));
    ApplyLanguage(language);
    // The logger's end after a stall, as the manuals' example has it.
    messages.insert(session::QText(texts::Str::StrLoggerStalled) +
                    session::QText(texts::Str::StrLoggerSetsArrived, 2, 4, 72) +
                    session::QText(texts::Str::StrLoggerSetIncomplete, 3, 10, 31));
    testing::PanelRig rig;
    rig.panel->RunCommand(ui::Command::Alarm);
    AlarmDialog* alarm = rig.panel->AlarmWindow();
    if (alarm != nullptr) {
        alarm->findChild<QLineEdit*>(QStringLiteral("TTL"))->setText(QStringLiteral("70"));
        alarm->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
        for (const auto& shown : rig.fakes.messageBox.shown) messages.insert(shown.text);
    }
    ApplyLanguage(texts::kEnglish);
    return messages;
}

// Each manual quotes the messages as the program gives them in its language.
TEST(ManualFacts, EveryQuotedMessageIsTheProgramsOwn) {
    const std::set<QString> english = ProgramMessages(texts::kEnglish);
    for (const QString& expected : {QStringLiteral("Invalid settings, try again!"),
                                    QStringLiteral("-20 <= Celsius <= 60, try again!"),
                                    QStringLiteral("1 <= From <= 500, try again!")})
        ASSERT_EQ(english.count(expected), 1u)
            << "the program did not give " << expected.toStdString();
    for (const Manual& manual : kManuals) {
        SCOPED_TRACE(manual.language);
        const std::set<QString> messages = ProgramMessages(LanguageOf(manual));
        int checked = 0;
        for (const QString& quoted : Quoted(manual, Text(manual))) {
            // A message ends with "!" or, in some languages, with a full stop.
            if (!quoted.endsWith(QLatin1Char('!')) && !quoted.endsWith(QLatin1Char('.'))) continue;
            ++checked;
            EXPECT_EQ(messages.count(quoted), 1u)
                << "not a message of the program: " << quoted.toStdString();
        }
        EXPECT_GE(checked, 10);
    }
}

TEST(ManualFacts, TheDataFileExampleIsWhatARecordingWrites) {
    testing::RecordingRig rig;
    // The reading of the example: 788 ppm, 22.4 °C, 50.3 %.
    rig.session->OnFrameReceived(testing::Raw(0x00, 788, 503, 224));
    const QString path = rig.Path("example.arvd");
    rig.StartRecording(path);
    rig.Tick();
    rig.Click(ui::Command::Record);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    QStringList written = QString::fromLatin1(lines[1].trimmed()).split(QLatin1Char('\t'));
    ASSERT_EQ(written.size(), 10);
    written.removeAt(1);  // the time of day of this run
    for (const Manual& manual : kManuals) {
        SCOPED_TRACE(manual.language);
        const QRegularExpression example(QStringLiteral("\n    (1 +\\d\\d:\\d\\d:\\d\\d .*)\n"));
        const auto match = example.match(Text(manual));
        ASSERT_TRUE(match.hasMatch());
        QStringList shown = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(shown.size(), 10);
        shown.removeAt(1);
        EXPECT_EQ(shown.join(' ').toStdString(), written.join(' ').toStdString());
    }
}

}  // namespace
}  // namespace airv::ui
