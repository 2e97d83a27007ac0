/*
 * Builds and fills the window that shows one summary: a command toolbar, a span line, a quantities
 * grid and a limits grid sized to show every row, and a row of CO2 guide fields. Show turns a
 * Summary into texts in the chosen language and number format, then fills the label, the grids and
 * the guide fields. It keeps copies of what it showed, so a language change can show it again.
 * Print and Copy both build their text from TextLines, which uses the window title and the last
 * texts. Ending an edit in a guide field emits the values of the non-empty fields.
 */
#include "ui/summary/summary_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "session/qt_text.h"
#include "texts/number_text.h"
#include "texts/string_table.h"
#include "ui/common/printer.h"
#include "ui/widgets/number_field.h"

namespace airv::ui {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

template <std::size_t N>
void Fill(QTableWidget* grid, const std::array<std::string, N>& headings,
          const std::vector<std::array<std::string, N>>& rows) {
    // clear() drops the old items and header labels, so every call rebuilds the grid from nothing,
    // with N columns and one table row per text row.
    grid->clear();
    grid->setColumnCount(static_cast<int>(N));
    grid->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (const std::string& h : headings) labels << Q(h);
    grid->setHorizontalHeaderLabels(labels);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(N); ++c) {
            auto* item = new QTableWidgetItem(
                Q(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
            // Labels in the first column are left-aligned, and numbers in the other columns are
            // right-aligned so their digits line up.
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    // As tall as its rows: the window shows every line without scrolling.
    int height = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth();
    for (int r = 0; r < grid->rowCount(); ++r) height += grid->rowHeight(r);
    grid->setFixedHeight(height);
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c) width += grid->columnWidth(c);
    grid->setMinimumWidth(width);
}

// The grid is read-only, takes no selection or focus, and has no scroll bars, because Fill sizes
// it to its whole content.
QTableWidget* NewGrid(const QString& name, QWidget* parent) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setWordWrap(false);
    return grid;
}

}  // namespace

SummaryWindow::SummaryWindow(std::function<QString()> source, unsigned numberFormat,
                             Printer& printer, CommandHandler* commands, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      sourceCaption_(std::move(source)),
      numberFormat_(numberFormat),
      language_(texts::ChosenLanguage()),
      printer_(printer) {
    setObjectName(QStringLiteral("Summary"));
    // Closing destroys the window, so any QPointer held to it turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    // This runs on every captions_.Load(), so the source name and the title are made again in the
    // current language.
    captions_.Also([this] {
        source_ = sourceCaption_ ? sourceCaption_() : QString();
        setWindowTitle(session::QText(texts::Str::StrSummaryOf, source_));
    });

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    for (const CommandButton& button : ButtonsOf(Toolbar::Summary))
        captions_.Action(AddCommandButton(*toolbar_, button, commands, this), button.caption,
                         button.tooltip);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    span_ = new QLabel(central);
    span_->setObjectName(QStringLiteral("LblSpan"));
    span_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(span_);
    quantities_ = NewGrid(QStringLiteral("GridQuantities"), central);
    layout->addWidget(quantities_);
    limits_ = NewGrid(QStringLiteral("GridLimits"), central);
    layout->addWidget(limits_);

    auto* guides = new QGroupBox(central);
    captions_.Title(guides, texts::Str::StrSummaryThresholds);
    guides->setObjectName(QStringLiteral("FGuide"));
    auto* row = new QHBoxLayout(guides);
    for (int i = 0; i < kGuideFields; ++i) {
        auto* field = new NumberField(numberFormat, guides);
        field->setObjectName(QStringLiteral("TxtGuide%1").arg(i + 1));
        // Each field is wide enough for seven zeros plus 12 pixels.
        field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                               12);
        // editingFinished comes on Enter or when the field loses focus, and it leads to
        // guideValuesEdited.
        connect(field, &QLineEdit::editingFinished, this, &SummaryWindow::EditedGuides);
        guides_[static_cast<std::size_t>(i)] = field;
        row->addWidget(field);
    }
    row->addStretch();
    layout->addWidget(guides);
    layout->addStretch();
    setCentralWidget(central);
    // This is called once all captions are registered, so the title, the buttons and the group box
    // get their first texts together.
    captions_.Load();
}

void SummaryWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    captions_.Load();
    // Before the first Show there is nothing to show again.
    if (shown_) {
        // A copy: Show keeps what it shows in the same members.
        const summary::Summary summary = *shown_;
        const std::vector<double> guides = shownGuides_;
        Show(summary, guides);
    }
}

QAction* SummaryWindow::Button(const QString& key) const {
    for (QAction* action : toolbar_->actions())
        if (action->objectName() == key) return action;
    return nullptr;
}

SummaryWindow::~SummaryWindow() {
    // Closing the window takes the focus from a guide field, whose
    // editingFinished would otherwise reach this half-destroyed window.
    for (NumberField* field : guides_) field->disconnect(this);
}

void SummaryWindow::Show(const summary::Summary& summary, const std::vector<double>& guideValues) {
    shown_ = summary;
    shownGuides_ = guideValues;
    // The language is read on every call, so the texts follow whatever language is chosen at that
    // moment.
    language_ = texts::ChosenLanguage();
    texts_ = summary::MakeSummaryTexts(summary, static_cast<int>(numberFormat_), language_);
    QString span;
    for (const auto& [label, value] : texts_.span) {
        // Pairs are joined by four spaces, for example "From: a    To: b".
        if (!span.isEmpty()) span += QStringLiteral("    ");
        span += Q(label) + QStringLiteral(": ") + Q(value);
    }
    span_->setText(span);
    Fill(quantities_, texts_.quantityHeadings, texts_.quantityRows);
    Fill(limits_, texts_.limitHeadings, texts_.limitRows);
    // The limits grid is hidden when the summary has no limit rows.
    limits_->setVisible(!texts_.limitRows.empty());
    for (int i = 0; i < kGuideFields; ++i) {
        NumberField* field = guides_[static_cast<std::size_t>(i)];
        if (field->hasFocus()) continue;  // the user is typing there
        const auto at = static_cast<std::size_t>(i);
        // Fields past the given values are emptied: with two values, the third field is left
        // blank.
        field->setText(at < guideValues.size()
                           ? Q(summary::LimitText(guideValues[at], static_cast<int>(numberFormat_)))
                           : QString());
    }
    // The grids' fixed heights may have changed, so the window is resized to fit them.
    adjustSize();
}

std::vector<std::string> SummaryWindow::TextLines() const {
    return summary::SummaryTextLines(windowTitle().toStdString(), texts_);
}

bool SummaryWindow::Print() {
    // The printer's note hangs on the main window, which outlives this one.
    QWidget* noteParent = parentWidget() != nullptr ? parentWidget() : this;
    // If Begin fails, nothing is printed and the method returns false.
    if (!printer_.Begin(noteParent)) return false;
    for (const std::string& line : TextLines()) {
        // The first line that fails to print aborts the whole job.
        if (!printer_.PrintLine(Q(line))) {
            printer_.Abort();
            return false;
        }
    }
    return printer_.End();
}

void SummaryWindow::Copy() {
    QString text;
    // Every line, including the last, ends in a newline.
    for (const std::string& line : TextLines()) text += Q(line) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text);
}

void SummaryWindow::EditedGuides() {
    std::vector<double> values;
    for (NumberField* field : guides_) {
        // Empty fields are skipped, so later values move up: "800", "" and "1500" give {800,
        // 1500}. Text with no leading number counts as 0.
        if (field->text().trimmed().isEmpty()) continue;
        values.push_back(field->Value());
    }
    emit guideValuesEdited(values);
}

}  // namespace airv::ui
