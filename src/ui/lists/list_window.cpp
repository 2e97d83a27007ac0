#include "ui/lists/list_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableView>
#include <QToolBar>
#include <algorithm>
#include <vector>

#include "session/qt_text.h"
#include "texts/string_table.h"

namespace airv::ui {

namespace {

// Paints the heading of column 0 on the table's corner, as a header section.
class CornerHeading final : public QObject {
  public:
    CornerHeading(const ListModel& model, QObject* parent) : QObject(parent), model_(model) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* corner = static_cast<QWidget*>(watched);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.orientation = Qt::Horizontal;
        option.textAlignment = Qt::AlignCenter;
        option.text = model_.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        QStylePainter painter(corner);
        painter.drawControl(QStyle::CE_Header, option);
        return true;
    }

  private:
    const ListModel& model_;
};

// The record numbers, as wide as their template. The view asks a header for
// its size after every insert, and a plain one measures the numbers of two
// hundred rows to answer.
class RecordNumberHeader final : public QHeaderView {
  public:
    explicit RecordNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionsClickable(true);
    }
    QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

}  // namespace

QString ListWindow::DesignCaption(ListKind kind) {
    switch (kind) {
        case ListKind::List:
            return session::QText(texts::Str::StrRealTimeList);
        case ListKind::FileList:
            return session::QText(texts::Str::StrFileList);
        case ListKind::DataList:
            return session::QText(texts::Str::StrDataList);
    }
    return {};
}

QString ListWindow::ObjectName(ListKind kind) {
    switch (kind) {
        case ListKind::List:
            return QStringLiteral("List");
        case ListKind::FileList:
            return QStringLiteral("FileList");
        case ListKind::DataList:
            return QStringLiteral("DataList");
    }
    return {};
}

ListWindow::ListWindow(ListKind kind, CommandHandler* commands, QWidget* parent)
    : QMainWindow(parent, Qt::Window), kind_(kind), commands_(commands) {
    setObjectName(ObjectName(kind));
    setAttribute(Qt::WA_DeleteOnClose);
    caption_ = [kind] { return DesignCaption(kind); };
    ShowCaption();

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setModel(&model_);
    // The record numbers are the fixed first column: the rows' own headings,
    // which stay in place while the other columns scroll sideways. Their
    // cell column is not shown a second time.
    grid_->setColumnHidden(0, true);
    grid_->setVerticalHeader(new RecordNumberHeader(grid_));
    grid_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setWordWrap(false);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCentralWidget(grid_);
    // The corner over the record numbers carries their heading.
    if (auto* corner = grid_->findChild<QAbstractButton*>()) {
        corner->installEventFilter(new CornerHeading(model_, corner));
    }

    LoadCaptions();
    SetColumnWidths();

    // Sixteen data rows in view at the designed size, all columns beside the
    // vertical scroll bar: the real-time list then moves on from its 17th row.
    const int frame = 2 * grid_->frameWidth();
    const int height = grid_->horizontalHeader()->sizeHint().height() +
                       kDesignedVisibleRows * grid_->verticalHeader()->defaultSectionSize() + frame;
    grid_->setMinimumSize(DesignedGridWidth(), height);
    adjustSize();
    grid_->setMinimumSize(0, 0);
}

ListWindow::~ListWindow() {
    if (!closedSent_) {
        closedSent_ = true;
        emit closed(this);
    }
}

void ListWindow::LoadCaptions() {
    // The buttons each kind has, in toolbar order: "Summary" beside
    // "Plot"/"Print", and "Save" (a data file or CSV) in every list.
    static const std::vector<Command> kList = {Command::SaveList, Command::SummaryList,
                                               Command::PrintList};
    // FileList and DataList: their records can be plotted too.
    static const std::vector<Command> kRecords = {Command::SaveList, Command::PlotList,
                                                  Command::SummaryList, Command::PrintList};
    const std::vector<Command>& buttons = kind_ == ListKind::List ? kList : kRecords;
    toolbar_->clear();
    for (const Command command : buttons) {
        QAction* action = AddCommandButton(*toolbar_, ButtonOf(command), commands_, this);
        action->setData(action->objectName());
    }
    model_.LoadHeadings();
}

void ListWindow::SetColumnWidths() {
    const QFontMetrics metrics(grid_->font());
    // A column is as wide as its template or, where a language's heading is
    // longer, as its heading with the header's margins.
    const QFontMetrics headings(grid_->horizontalHeader()->font());
    const int margins = 2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                        grid_->horizontalHeader());
    const auto width = [&](int column, const QString& widthTemplate) {
        return std::max(metrics.horizontalAdvance(widthTemplate),
                        headings.horizontalAdvance(
                            model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                            margins);
    };
    grid_->verticalHeader()->setFixedWidth(width(0, QStringLiteral(" 000000 ")));
    grid_->setColumnWidth(1, width(1, QStringLiteral(" 000:00:00 ")));
    for (int c = 2; c < ListModel::kColumns; ++c)
        grid_->setColumnWidth(c, width(c, QStringLiteral("AAAAAA")));
}

int ListWindow::DesignedGridWidth() const {
    int width = grid_->verticalHeader()->width() + 2 * grid_->frameWidth() +
                grid_->verticalScrollBar()->sizeHint().width();
    for (int c = 1; c < ListModel::kColumns; ++c) width += grid_->columnWidth(c);
    return width;
}

void ListWindow::SetCaption(CaptionMaker caption) {
    caption_ = std::move(caption);
    ShowCaption();
}

void ListWindow::ShowCaption() {
    shownCaption_ = caption_ ? caption_() : QString();
    setWindowTitle(shownCaption_);
}

void ListWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    LoadCaptions();
    SetColumnWidths();
    // Wider headings widen the window as far as its columns need.
    const int missing = DesignedGridWidth() - grid_->width();
    if (missing > 0) resize(width() + missing, height());
    if (windowTitle() == shownCaption_) ShowCaption();
}

QAction* ListWindow::Button(const QString& key) const {
    for (QAction* action : toolbar_->actions()) {
        if (action->objectName() == key) return action;
    }
    return nullptr;
}

QAction* ListWindow::Button(Command command) const {
    return Button(QString::fromLatin1(ButtonOf(command).objectName));
}

void ListWindow::AppendRow(std::string_view line) {
    QScrollBar* bar = grid_->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    const int top = bar->value();
    model_.AppendLine(line);
    if (atEnd) {
        // Lays the new row out first: a position set before the view knows
        // the row leaves it half hidden below the edge.
        grid_->scrollToBottom();
    } else {
        bar->setValue(top);
    }
}

int ListWindow::FirstVisibleRow() const {
    // One scroll step per row; grid row r is view row r - 1 (the heading is the header).
    return grid_->verticalScrollBar()->value() + kFirstDataRow;
}

QString ListWindow::FixedColumnHeading() const {
    return model_.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
}

void ListWindow::SetSourceFile(const QString& path, const QDateTime& modified) {
    sourceFile_ = path;
    sourceModified_ = modified;
}

void ListWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && !closedSent_) {
        closedSent_ = true;
        emit closed(this);
    }
}

}  // namespace airv::ui
