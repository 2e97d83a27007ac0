#include "ui/logger/memory_window.h"

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "session/qt_text.h"

namespace airv::ui {

namespace {

constexpr texts::Str kSetHeadings[SetListModel::kColumns] = {
    texts::Str::StrSet, texts::Str::StrTime, texts::Str::StrRecords, texts::Str::StrIntv};

// Each GridSet column is as wide as its template in the window's font, or as
// its widest possible value where that is wider.
const char* const kWidthTemplates[SetListModel::kColumns] = {" No.S ", "AA:AA:AA", " Records ",
                                                             "INTVV"};

// The width of a text as the view lays it out: whole pixels, rounded up.
int TextWidth(const QFontMetricsF& metrics, const QString& text) {
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
}

// The widest character of `characters` in this font.
QChar WidestOf(const QFontMetricsF& metrics, QStringView characters) {
    QChar widest = characters.front();
    for (const QChar c : characters)
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) widest = c;
    return widest;
}

// The widest value each column can show, built from the widest character of
// each place: set numbers up to 255 (three digits), start times of two
// hexadecimal digits per field (the header's bytes as they came), record
// counts and intervals up to 65535 (five digits).
std::array<QString, SetListModel::kColumns> WidestValues(const QFontMetricsF& metrics) {
    const QChar digit = WidestOf(metrics, u"0123456789");
    const QString hex(2, WidestOf(metrics, u"0123456789ABCDEF"));
    return {QString(3, digit), hex + QLatin1Char(':') + hex + QLatin1Char(':') + hex,
            QString(5, digit), QString(5, digit)};
}

}  // namespace

FloodGauge::FloodGauge(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setObjectName(QStringLiteral("MSize"));
}

void FloodGauge::SetCaption(const QString& caption) {
    caption_ = caption;
    updateGeometry();
    update();
}

void FloodGauge::SetValue(int percent) {
    const int held = std::clamp(percent, 0, 100);
    if (held == value_) return;
    value_ = held;
    setToolTip(QString::number(value_) + QLatin1Char('%'));
    update();
}

QSize FloodGauge::sizeHint() const {
    const QFontMetrics m(font());
    return {m.horizontalAdvance(caption_) + 40, m.height() + 12};
}

void FloodGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, palette().base());
    QRect filled = r;
    filled.setWidth(r.width() * value_ / 100);
    p.fillRect(filled, QColor(0x2f, 0x6f, 0xb5));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    // The caption reads in white over the flood and dark beside it.
    p.setPen(palette().color(QPalette::Text));
    p.drawText(r, Qt::AlignCenter, caption_);
    p.setClipRect(filled);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, caption_);
}

int SetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SetListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString SetListModel::Cell(int r, int column) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    switch (column) {
        case 0:
            return QString::number(row.set);
        case 1:
            return row.startTime;
        case 2:
            return QString::number(row.records);
        case 3:
            return QString::number(row.interval);
    }
    return {};
}

QVariant SetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Cell(index.row(), index.column());
        case Qt::ToolTipRole:
            return row.complete ? QVariant() : QVariant(Note(index.row()));
        case Qt::ForegroundRole:
            // An interrupted set stands out; its complete records can still be listed.
            return row.complete ? QVariant() : QVariant(QBrush(QColor(0xb0, 0x20, 0x20)));
        case Qt::FontRole:
            if (!row.complete) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
    }
    return {};
}

QString SetListModel::Note(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    return row.complete
               ? QString()
               : session::QText(texts::Str::StrSetIncompleteNote, row.arrived, row.records);
}

void SetListModel::LanguageChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::ToolTipRole});
}

QVariant SetListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= kColumns) return {};
    return session::QText(kSetHeadings[section]);
}

void SetListModel::Append(const Row& row) {
    const int r = rowCount();
    beginInsertRows(QModelIndex(), r, r);
    rows_.push_back(row);
    endInsertRows();
}

QString MemoryWindow::DesignCaption() {
    return session::QText(texts::Str::StrDataLogger);
}

MemoryWindow::MemoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Memory"));
    setAttribute(Qt::WA_DeleteOnClose);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("MBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);

    // The protocol has no abort: a meter that goes astray without falling
    // silent is stopped here. The sets complete so far stay.
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("CmdCancel"));
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, &MemoryWindow::cancelClicked);

    gauge_ = new FloodGauge(QString(), this);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("GridSet"));
    grid_->setModel(&sets_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit setClicked(sets_.At(index.row()).set);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto* progress = new QHBoxLayout;
    progress->addWidget(bar_, 1);
    progress->addWidget(cancel_);
    layout->addLayout(progress);
    layout->addWidget(gauge_);
    auto* labels = new QHBoxLayout;
    labels->addWidget(label2_);
    labels->addStretch(1);
    labels->addWidget(label1_);
    labels->addStretch(1);
    labels->addWidget(label3_);
    layout->addLayout(labels);
    layout->addWidget(grid_, 1);

    LoadCaptions();
    SetColumnWidths();
    int width = 0;
    for (int c = 0; c < SetListModel::kColumns; ++c) width += grid_->columnWidth(c);
    resize(std::max(width + 44, sizeHint().width()), 380);
}

void MemoryWindow::LoadCaptions() {
    setWindowTitle(DesignCaption());
    cancel_->setText(session::QText(texts::Str::StrCancel));
    gauge_->SetCaption(session::QText(texts::Str::StrMemorySize));
    label1_->setText(session::QText(texts::Str::StrCapacity));
    label3_->setText(session::QText(texts::Str::StrUnused));
    label2_->setText(session::QText(texts::Str::StrUsed));
    // The GridSet headings come from the model, in the table's language.
}

void MemoryWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    LoadCaptions();
    sets_.LanguageChanged();
    SetColumnWidths();
    // Wider headings widen the window as far as its columns need.
    int columns = 0;
    for (int c = 0; c < SetListModel::kColumns; ++c) columns += grid_->columnWidth(c);
    const int wanted = std::max(columns + 44, sizeHint().width());
    if (width() < wanted) resize(wanted, height());
}

int MemoryWindow::CellMargin(const QTableView& grid) {
    // The view draws a cell's text inside a small frame margin on each side,
    // in the cell less its grid line; the template measures the text itself.
    const int frame = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return 2 * frame + (grid.showGrid() ? 1 : 0);
}

void MemoryWindow::SetColumnWidths() {
    const QFontMetricsF metrics(grid_->font());
    const int margin = CellMargin(*grid_);
    const std::array<QString, SetListModel::kColumns> widest = WidestValues(metrics);
    // A language's heading may be wider than the template and the values.
    const QFontMetricsF headings(grid_->horizontalHeader()->font());
    const int headingMargins = 2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                               grid_->horizontalHeader());
    for (int c = 0; c < SetListModel::kColumns; ++c) {
        const int text = std::max(TextWidth(metrics, QString::fromLatin1(kWidthTemplates[c])),
                                  TextWidth(metrics, widest[static_cast<std::size_t>(c)]));
        const int heading =
            TextWidth(headings, sets_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
            headingMargins;
        grid_->setColumnWidth(c, std::max(text + margin, heading));
    }
}

void MemoryWindow::SetGauge(int percent) {
    gauge_->SetValue(percent);
}

void MemoryWindow::SetProgress(int percent) {
    bar_->setValue(std::clamp(percent, 0, 100));
}

void MemoryWindow::SetTransferRunning(bool running) {
    cancel_->setEnabled(running);
}

void MemoryWindow::AddSet(const SetListModel::Row& row) {
    sets_.Append(row);
}

}  // namespace airv::ui
