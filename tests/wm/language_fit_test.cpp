// Every window and dialog in each of the six languages, on a real X display
// with its fonts: no caption is wider than the room its control got (Qt's
// font metrics), and pictures of the German and French windows are kept for
// a person to look at (AIRV_LANGUAGE_SCREENSHOT_DIR).
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include <gtest/gtest.h>

#include "graphs/data_plot.h"
#include "texts/languages.h"
#include "texts/string_table.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/common/ui_language.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/image_canvas.h"
#include "ui/graphs/range_dialog.h"
#include "ui/help/pic_manual.h"
#include "ui/lists/list_window.h"
#include "ui/logger/memory_window.h"
#include "ui/main/number_change.h"
#include "ui/main/startup.h"
#include "ui/panel_test_support.h"
#include "ui/summary/summary_window.h"
#include "wm_environment.h"

namespace airv::ui {
namespace {

// Every test starts with this: when no window-manager session came up, the test stops at once and
// reports why the session failed to start.
#define ASSERT_WM() \
    ASSERT_NE(airv::testing::WmSession(), nullptr) << airv::testing::StartError().toStdString()

// Shortcut ampersands take no room, so they are removed before measuring, while a doubled "&&"
// stays as one literal ampersand. For example, "Save && &Quit" becomes "Save \x01 &Quit", then
// "Save \x01 Quit", then "Save & Quit".
QString Plain(QString text) {
    // "&Save": the ampersand marks the shortcut and takes no room.
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// A caption with line breaks needs only the width of its widest line. Text without '\n' is
// measured as a single line, and empty text gives 0.
int LongestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Failure text such as: class name, object name, then the caption in quotes.
std::string Named(const QWidget& widget, const QString& text) {
    return (widget.metaObject()->className() + QStringLiteral(" ") + widget.objectName() +
            QStringLiteral(" \"") + text + QStringLiteral("\""))
        .toStdString();
}

// The captions of `window` that are cut off: each shown label, button,
// option, group title and grid heading against its own room.
std::vector<std::string> ClippedCaptions(QWidget& window) {
    // One message per caption that is cut off. An empty result means the whole window fits.
    std::vector<std::string> clipped;
    // A caption fits when it needs no more pixels than it has; need equal to room counts as
    // fitting.
    auto check = [&](const QWidget& widget, const QString& text, int need, int room) {
        if (need > room)
            clipped.push_back(Named(widget, text) + " needs " + std::to_string(need) + " px, has " +
                              std::to_string(room));
    };
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Word-wrapped labels break their text to fit rather than cut it, so they are not checked.
        // Labels that are hidden or have no text are skipped as well.
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->wordWrap()) continue;
        int need = 0;
        // Decides the text format the way QLabel does: explicit rich text, or automatic format
        // when Qt::mightBeRichText flags the text.
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            // Rich text is laid out in a document with the label's font and no margin. Its ideal
            // width, rounded up (for example 120.3 becomes 121), is what the HTML needs on one
            // line.
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            need = static_cast<int>(std::ceil(document.idealWidth()));
        } else {
            need = LongestLine(label->fontMetrics(), label->text());
        }
        // The room is the contents rectangle, which already leaves out the frame, less the label's
        // margin on both sides.
        check(*label, label->text(), need, label->contentsRect().width() - 2 * label->margin());
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
        // Toolbar buttons show their icons; their captions are tooltips.
        if (auto* tool = qobject_cast<QToolButton*>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        // The style option is built as painting would build it, so the style's sub-element
        // rectangle is the area it really leaves for the caption.
        QStyleOptionButton look;
        look.initFrom(button);
        look.text = button->text();
        // Push, radio and check buttons each have their own contents rectangle. For radio and
        // check buttons, the indicator is outside it.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
        if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
        // Any tool button still here is skipped too, not just the icon-only ones.
        if (qobject_cast<QToolButton*>(button)) continue;  // none shown with text
        const QRect room = button->style()->subElementRect(contents, &look, button);
        int need = LongestLine(button->fontMetrics(), Plain(button->text()));
        // Only a push button with an icon gives part of its contents area to the icon. The icon's
        // width plus 4 px of spacing is added to the need.
        if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
            need += button->iconSize().width() + 4;
        check(*button, button->text(), need, room.width());
    }
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
        if (!box->isVisibleTo(&window) || box->title().isEmpty()) continue;
        // The label rectangle is asked of the style, with both the label and the frame as
        // sub-controls, as a group box paints them.
        QStyleOptionGroupBox look;
        look.initFrom(box);
        look.text = box->title();
        look.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The label rectangle is only as wide as the text. The room is measured from the label's
        // left edge to the box's right edge instead.
        const QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &look, QStyle::SC_GroupBoxLabel, box);
        // The title's room ends at the frame's right edge.
        check(*box, box->title(), box->fontMetrics().horizontalAdvance(Plain(box->title())),
              box->width() - label.left());
    }
    for (QTableView* grid : window.findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(&window)) continue;
        QHeaderView* header = grid->horizontalHeader();
        if (header->isHidden()) continue;
        // The style's header margin is taken on both sides of each heading's text.
        const int margin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Each visible section's heading comes from the model's horizontal header data and is
        // compared with that section's current size.
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
            check(*header, text, header->fontMetrics().horizontalAdvance(text) + margin,
                  header->sectionSize(c));
        }
    }
    // A toolbar has no single caption to measure; its fit shows in whether the extension button
    // appears.
    for (QToolBar* toolbar : window.findChildren<QToolBar*>()) {
        if (!toolbar->isVisibleTo(&window)) continue;
        // A toolbar too narrow for its buttons hides the last ones behind
        // its extension button.
        for (QToolButton* more : toolbar->findChildren<QToolButton*>(
                 QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly)) {
            // Only the toolbar's own direct child extension button is looked at, and only a
            // visible one counts as a failure.
            if (more->isVisibleTo(&window))
                clipped.push_back(Named(*toolbar, QString()) +
                                  " hides buttons behind its extension");
        }
    }
    // A gauge's caption has the gauge's whole width as its room.
    for (FloodGauge* gauge : window.findChildren<FloodGauge*>()) {
        if (!gauge->isVisibleTo(&window)) continue;
        check(*gauge, gauge->Caption(), gauge->fontMetrics().horizontalAdvance(gauge->Caption()),
              gauge->width());
    }
    return clipped;
}

// Waiting for exposure gives the layouts time to set sizes before anything is measured. Each
// cut-off caption becomes its own non-fatal failure, so one run lists them all. A failed wait
// returns from this function only, not from the test.
void ExpectFits(QWidget& window) {
    SCOPED_TRACE(window.objectName().toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const std::string& caption : ClippedCaptions(window)) ADD_FAILURE() << caption;
}

// German and French pictures: <dir>/<code>-<name>.png.
void KeepPicture(unsigned language, const QImage& picture, const char* name) {
    // Nothing is kept unless the folder variable is set and the language is German or French. The
    // name is the language's code, a dash, then the picture's name.
    const QString folder = qEnvironmentVariable("AIRV_LANGUAGE_SCREENSHOT_DIR");
    if (folder.isEmpty() || (language != texts::kGerman && language != texts::kFrench)) return;
    // The folder is created with any missing parents. A failed save is a non-fatal failure.
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(
        QStringLiteral("%1-%2.png")
            .arg(QString::fromLatin1(texts::InfoOf(language).code), QString::fromLatin1(name)));
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
}

void KeepPicture(unsigned language, QWidget& window, const char* name) {
    // Grabs the widget and its children as Qt renders them, without the window manager's frame.
    KeepPicture(language, window.grab().toImage(), name);
}

// A summary with every kind of row: a span across midnight, a record out of
// range, the alarm limits and the guide values.
summary::Summary NightSummary() {
    // Temperature, CO2 (high limit 1200) and humidity alarms are switched on so that the summary
    // has rows for the alarm limits.
    summary::SummarySettings settings;
    settings.alarms.TempAlarmOn = true;
    settings.alarms.CO2AlarmOn = true;
    settings.alarms.CO2High = 1200;
    settings.alarms.HumAlarmOn = true;
    summary::SummaryBuilder builder(settings);
    // The times run from 23:59:50 to 00:00:20, across midnight. Row 2's 1500 ppm is above the 1200
    // limit, and row 3 carries no numbers, only "OL" and dashes.
    for (const char* row : {"1\t23:59:50\t700\t20.0\t8.0\t13.0\t45.0\t68.0\t46.4\t55.4",
                            "2\t00:00:00\t1500\t21.0\t8.0\t13.0\t45.0\t69.8\t46.4\t55.4",
                            "3\t00:00:10\tOL\t----\t----\t----\t----\t----\t----\t----",
                            "4\t00:00:20\t600\t19.0\t8.0\t13.0\t45.0\t66.2\t46.4\t55.4"})
        builder.AddRow(row);
    return builder.Result();
}

// Switches the program's texts for one scope. English is restored at destruction, even when an
// ASSERT ends the test early. A failed switch on entry is non-fatal.
struct InLanguage {
    explicit InLanguage(unsigned language) { EXPECT_TRUE(ApplyLanguage(language)); }
    ~InLanguage() { ApplyLanguage(texts::kEnglish); }
};

// The parameter is the language number passed to ApplyLanguage and texts::InfoOf.
class LanguageFit : public ::testing::TestWithParam<unsigned> {};

TEST_P(LanguageFit, EveryWindowHoldsItsCaptions) {
    ASSERT_WM();
    const unsigned language = GetParam();
    InLanguage in(language);
    testing::PanelRig rig;

    // The port window stands alone. The windows after it come from the rig's main panel or use the
    // rig's fakes.
    PortWindow port;
    port.show();
    ExpectFits(port);
    KeepPicture(language, port, "port");

    rig.panel->show();
    ExpectFits(*rig.panel);
    KeepPicture(language, *rig.panel, "main");
    // The Help command's window comes from the workspace and is checked on its own. The picture is
    // taken of the main window.
    rig.panel->RunCommand(Command::Help);
    ExpectFits(*rig.workspace->Help());
    KeepPicture(language, *rig.panel, "main-help");

    rig.panel->RunCommand(Command::Alarm);
    // The Alarm window exists only after the command; without it, the rest of the test cannot run.
    ASSERT_NE(rig.panel->AlarmWindow(), nullptr);
    ExpectFits(*rig.panel->AlarmWindow());
    KeepPicture(language, *rig.panel->AlarmWindow(), "alarm");

    NumberChange numberChange(rig.state, rig.fakes.platform, *rig.session, rig.panel);
    numberChange.show();
    ExpectFits(numberChange);
    KeepPicture(language, numberChange, "separator");

    graphs::RealTimeRanges realTime;
    // The real-time range dialog gets a callback and no extras. The plot range dialog below gets
    // no callback but the plot extras, so each shows its own set of controls.
    RangeDialog realTimeRange(
        {rig.fakes.messageBox, 0}, realTime, [] { return 600.0f; }, nullptr);
    realTimeRange.show();
    ExpectFits(realTimeRange);
    KeepPicture(language, realTimeRange, "real-time-range");

    graphs::PlotRanges plot;
    plot.PlotRecordTotal = 120;
    // With the plot's own options (summary line, CO2 guide values).
    graphs::PlotExtras extras;
    RangeDialog plotRange({rig.fakes.messageBox, 0}, plot, nullptr, &extras);
    plotRange.show();
    ExpectFits(plotRange);
    KeepPicture(language, plotRange, "plot-range");

    MemoryWindow memory;
    // Two sets, a progress value and a gauge value give the logger window rows and drawn values to
    // measure.
    memory.AddSet({1, QStringLiteral("14:05:02"), 1200, 2, true, 0});
    memory.AddSet({2, QStringLiteral("09:30:00"), 64000, 60, false, 812});
    memory.SetProgress(40);
    memory.SetGauge(65);
    memory.show();
    ExpectFits(memory);
    KeepPicture(language, memory, "data-logger");

    // Each list kind is checked, but only the real-time list is kept as a picture.
    for (ListKind kind : {ListKind::List, ListKind::DataList, ListKind::FileList}) {
        ListWindow list(kind, nullptr);
        list.show();
        ExpectFits(list);
        if (kind == ListKind::List) KeepPicture(language, list, "real-time-list");
    }

    SummaryWindow summary([] { return QStringLiteral("room.arvd"); }, 0, rig.printer, nullptr);
    // The window lives on the stack; deleting itself on close would destroy it a second time.
    summary.setAttribute(Qt::WA_DeleteOnClose, false);
    summary.Show(NightSummary(), summary::kDefaultCo2Thresholds);
    summary.show();
    ExpectFits(summary);
    KeepPicture(language, summary, "summary");

    // A message box as the program shows one (QtMessageBox), not modal here.
    QMessageBox box(rig.panel);
    // The message box's own buttons are measured like any other push buttons, in the current
    // language.
    box.setIcon(QMessageBox::Critical);
    box.setText(QString::fromStdString(texts::Text(texts::Str::StrSaveErrMessage)));
    box.setWindowTitle(QString::fromStdString(texts::Text(texts::Str::StrProgramTitle)));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.show();
    ExpectFits(box);
    KeepPicture(language, box, "message-box");
}

// Rows as a list holds them: the heading row, then the records.
class PlotRows final : public graphs::RowSource {
  public:
    // Rows are taken over by move; the views handed out by Cell point into them and stay valid
    // while this object lives.
    explicit PlotRows(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
    std::size_t RowCount() const override { return rows_.size(); }
    // A column past the end of a row gives an empty cell. The row index is not checked, so it must
    // be below RowCount().
    std::string_view Cell(std::size_t row, int column) const override {
        const auto& cells = rows_[row];
        const auto c = static_cast<std::size_t>(column);
        return c < cells.size() ? std::string_view(cells[c]) : std::string_view();
    }

  private:
    std::vector<std::vector<std::string>> rows_;
};

// The plot's summary line, with the widest numbers a meter gives, ends inside
// the plot window at its designed width in every language and either unit.
TEST_P(LanguageFit, ThePlotsSummaryLineEndsInsideTheWindow) {
    ASSERT_WM();
    const unsigned language = GetParam();
    // The heading row, then two records. 9999 ppm and negative temperatures with one decimal are
    // the widest numbers this test gives the line.
    const PlotRows rows({
        {"No.s", "Time", "ppm", "\u00B0C", "Dew\u00B0C", "Wet\u00B0C", "RH%", "\u00B0F",
         "Dew\u00B0F", "Wet\u00B0F"},
        {"1", "08:00:00", "9999", "-19.9", "-30.0", "-25.0", "10.0", "-3.8", "-22.0", "-13.0"},
        {"2", "08:00:02", "1002", "-10.1", "-30.0", "-25.0", "10.0", "13.8", "-22.0", "-13.0"},
    });
    // The unit changes the numbers shown in the line, so each unit is measured on its own.
    for (const bool celsius : {true, false}) {
        SCOPED_TRACE(celsius ? "°C" : "°F");
        graphs::PlotExtras extras;
        extras.summaryLine = true;
        extras.celsius = celsius;
        // The ranges cover the two records. The canvas is sized to the graph window's client area,
        // and the plot is laid out and filled at that same size.
        graphs::DataPlot plot(graphs::PlotRanges::ForRecords(2), 1, language, extras);
        ImageCanvas canvas(PlotFont());
        canvas.Resize(QSize(GraphWindow::kClientWidth, GraphWindow::kClientHeight));
        plot.Layout(canvas, GraphWindow::kClientWidth, GraphWindow::kClientHeight);
        plot.Fill(canvas, rows);
        const std::string& line = plot.SummaryLineText();
        // Stops the test when the widest reading is not in the line, since the width check would
        // then prove nothing.
        ASSERT_NE(line.find("9999"), std::string::npos) << line;
        EXPECT_GE(plot.SummaryLineX(), 0);
        // The line must start at or after x = 0 and end, start plus measured width, at or before
        // the client width.
        EXPECT_LE(plot.SummaryLineX() + canvas.MeasureText(line).width, GraphWindow::kClientWidth)
            << line;
        KeepPicture(language, canvas.Image(), celsius ? "plot-summary-c" : "plot-summary-f");
    }
}

// Windows already open when the language changes refit themselves: each
// caption still fits after a switch from English to the others and back.
TEST(LanguageFitAfterASwitch, OpenWindowsRefitTheirCaptions) {
    ASSERT_WM();
    // The windows open in English and are switched while they are open.
    InLanguage english(texts::kEnglish);
    testing::PanelRig rig;
    rig.panel->show();
    rig.panel->RunCommand(Command::Alarm);
    ASSERT_NE(rig.panel->AlarmWindow(), nullptr);
    graphs::RealTimeRanges realTime;
    RangeDialog realTimeRange(
        {rig.fakes.messageBox, 0}, realTime, [] { return 600.0f; }, nullptr);
    realTimeRange.show();
    MemoryWindow memory;
    memory.AddSet({1, QStringLiteral("14:05:02"), 1200, 2, true, 0});
    memory.show();
    ListWindow list(ListKind::DataList, nullptr);
    list.show();
    graphs::PlotRanges plot;
    plot.PlotRecordTotal = 120;
    graphs::PlotExtras extras;
    RangeDialog plotRange({rig.fakes.messageBox, 0}, plot, nullptr, &extras);
    plotRange.show();
    SummaryWindow summary([] { return QStringLiteral("room.arvd"); }, 0, rig.printer, nullptr);
    summary.setAttribute(Qt::WA_DeleteOnClose, false);
    summary.Show(NightSummary(), summary::kDefaultCo2Thresholds);
    summary.show();
    // The Alarm window pointer is known to be non-null from the check above.
    QWidget* windows[] = {
        rig.panel, rig.panel->AlarmWindow(), &realTimeRange, &memory, &list, &plotRange, &summary};
    // The list ends with English, so every window is also checked after switching back.
    for (unsigned language : {texts::kGerman, texts::kFrench, texts::kItalian, texts::kPortuguese,
                              texts::kSpanish, texts::kEnglish}) {
        SCOPED_TRACE(texts::InfoOf(language).code);
        EXPECT_TRUE(ApplyLanguage(language));
        // Polls for up to 3 s while the posted layout requests resize the window. If it is still
        // clipped after that, ExpectFits reports each cut-off caption.
        for (QWidget* window : windows) {
            // The new sizes take effect through the layouts' posted requests.
            // What is still cut off after that is listed as failures.
            if (!QTest::qWaitFor([window] { return ClippedCaptions(*window).empty(); }, 3000))
                ExpectFits(*window);
        }
    }
}

// Test names end in the language's code from texts::InfoOf.
INSTANTIATE_TEST_SUITE_P(SixLanguages, LanguageFit,
                         ::testing::Values(texts::kEnglish, texts::kFrench, texts::kGerman,
                                           texts::kItalian, texts::kPortuguese, texts::kSpanish),
                         [](const ::testing::TestParamInfo<unsigned>& param) {
                             return std::string(texts::InfoOf(param.param).code);
                         });

}  // namespace
}  // namespace airv::ui
