#include "ui/lists/list_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

#include "session/qt_text.h"
#include "texts/string_table.h"

namespace airv::ui {

namespace {

struct ButtonSpec {
    const char* key;
    texts::Str tooltip;
};

}  // namespace

QString ListWindow::DesignCaption(ListKind kind) {
    switch (kind) {
        case ListKind::List:
            return QStringLiteral("Real Time List");
        case ListKind::FileList:
            return QStringLiteral("File List");
        case ListKind::DataList:
            return QStringLiteral("Data List");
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

ListWindow::ListWindow(ListKind kind, ListCommands* commands, QWidget* parent)
    : QMainWindow(parent, Qt::Window), kind_(kind), commands_(commands) {
    setObjectName(ObjectName(kind));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DesignCaption(kind));

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setModel(&model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setWordWrap(false);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCentralWidget(grid_);

    LoadCaptions();
    SetColumnWidths();

    // About seventeen rows in view, as the real-time list keeps the newest
    // sixteen or so visible while it scrolls.
    int width = 0;
    for (int c = 0; c < ListModel::kColumns; ++c) width += grid_->columnWidth(c);
    resize(width + 40, grid_->verticalHeader()->defaultSectionSize() * 18 +
                           grid_->horizontalHeader()->sizeHint().height() + 60);
}

ListWindow::~ListWindow() {
    if (!closedSent_) {
        closedSent_ = true;
        emit closed(this);
    }
}

void ListWindow::LoadCaptions() {
    static const ButtonSpec kList[] = {{"Save", texts::Str::StrSaveAs},
                                       {"Print", texts::Str::StrPrint}};
    static const ButtonSpec kFile[] = {{"Plot", texts::Str::StrPlot},
                                       {"Print", texts::Str::StrPrint}};
    static const ButtonSpec kData[] = {{"Save", texts::Str::StrSaveAs},
                                       {"Plot", texts::Str::StrPlot},
                                       {"Print", texts::Str::StrPrint}};
    const ButtonSpec* begin = kList;
    const ButtonSpec* end = kList + 2;
    if (kind_ == ListKind::FileList) begin = kFile, end = kFile + 2;
    if (kind_ == ListKind::DataList) begin = kData, end = kData + 3;
    toolbar_->clear();
    for (const ButtonSpec* b = begin; b != end; ++b) {
        const QString key = QString::fromLatin1(b->key);
        QAction* action = toolbar_->addAction(key);
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(session::QText(b->tooltip));
        connect(action, &QAction::triggered, this, [this, key] { Dispatch(key); });
    }
    model_.LoadHeadings(0);
}

void ListWindow::SetColumnWidths() {
    const QFontMetrics metrics(grid_->font());
    grid_->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral(" 000000 ")));
    grid_->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral(" 000:00:00 ")));
    const int other = metrics.horizontalAdvance(QStringLiteral("AAAAAA"));
    for (int c = 2; c < ListModel::kColumns; ++c) grid_->setColumnWidth(c, other);
}

QAction* ListWindow::Button(const QString& key) const {
    for (QAction* action : toolbar_->actions()) {
        if (action->objectName() == key) return action;
    }
    return nullptr;
}

void ListWindow::Dispatch(const QString& key) {
    if (commands_ == nullptr) return;
    if (key == QLatin1String("Save") && kind_ != ListKind::FileList) {
        commands_->ListSave(*this);
    } else if (key == QLatin1String("Print")) {
        commands_->ListPrint(*this);
    } else if (key == QLatin1String("Plot") && kind_ != ListKind::List) {
        commands_->ListPlot(*this);
    }
}

void ListWindow::AppendRow(std::string_view line) {
    // The last row's index before this row is added, in grid numbering.
    const int lastRow = model_.GridRowCount() - 1;
    if (lastRow > kScrollAfterRow) ++topRow_;
    model_.AppendLine(line);
    ApplyTopRow();
}

void ListWindow::ApplyTopRow() {
    // Grid row r is view row r - 1 (the heading is the header).
    grid_->verticalScrollBar()->setValue(topRow_ - kFirstDataRow);
}

void ListWindow::PlaceRightOf(const QWidget& main) {
    const QRect frame = main.frameGeometry();
    move(frame.left() + frame.width(), frame.top());
}

void ListWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && !closedSent_) {
        closedSent_ = true;
        emit closed(this);
    }
}

}  // namespace airv::ui
