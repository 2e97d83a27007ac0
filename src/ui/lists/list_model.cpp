/*
 * ListRowStore copies each line into large malloc'd blocks and records its block, offset and
 * length in index pieces that never move. ListModel holds the store through a shared_ptr so plots
 * can keep it, splits lines into cells on demand and maps grid rows (heading at 0) to Qt rows.
 * StageLine stores rows without notifying the view. CommitStaged then announces all of them in one
 * insert, and AppendLine commits pending staged rows first so insertions stay contiguous.
 */
#include "ui/lists/list_model.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "texts/string_table.h"

namespace airv::ui {

ListRowStore::ListRowStore() = default;
ListRowStore::~ListRowStore() = default;

std::string_view ListRowStore::Line(std::size_t i) const {
    // Row 5000 is found in piece 5000 >> 12 = 1, at slot 5000 & 4095 = 904. There is no bounds
    // check, so i must be below Stored().
    const RowRef& ref = index_[i >> kIndexPieceBits][i & (kRowsPerIndexPiece - 1)];
    return {blocks_[ref.block].get() + ref.offset, ref.length};
}

void ListRowStore::FreeBlock::operator()(char* block) const noexcept {
    // One deleter serves both malloc and aligned_alloc blocks, since free releases either.
    std::free(block);
}

ListRowStore::Block ListRowStore::NewBlock(std::size_t size, bool hugePages, std::size_t& usable) {
    usable = size;
    void* memory = nullptr;
    if (hugePages) {
        // aligned_alloc takes whole multiples of the alignment.
        usable = (size + kBlockSize - 1) / kBlockSize * kBlockSize;
        memory = std::aligned_alloc(kBlockSize, usable);
        // Advice only: where huge pages are off the block is small pages.
        if (memory != nullptr) ::madvise(memory, usable, MADV_HUGEPAGE);
    } else {
        memory = std::malloc(size);
    }
    if (memory == nullptr) throw std::bad_alloc();
    return Block(static_cast<char*>(memory));
}

void ListRowStore::Store(std::string_view line) {
    // Rows never span blocks: a row that does not fit starts a new block, one
    // longer than a block gets a block of its own size. Blocks are written
    // before they are read, so they are not cleared first.
    const std::size_t need = line.size();
    // A row of 20 bytes with 10 bytes left in the last block starts a new block.
    if (blocks_.empty() || used_ + need > blockSizes_.back()) {
        const bool first = blocks_.empty();
        std::size_t size = 0;
        blocks_.push_back(
            NewBlock(std::max(first ? kFirstBlockSize : kBlockSize, need), !first, size));
        blockSizes_.push_back(size);
        used_ = 0;
    }
    if (need != 0) std::memcpy(blocks_.back().get() + used_, line.data(), need);
    // A new piece of 4096 refs is added each time count_ reaches a multiple of 4096.
    if ((count_ >> kIndexPieceBits) == index_.size())
        index_.push_back(std::make_unique_for_overwrite<RowRef[]>(kRowsPerIndexPiece));
    index_[count_ >> kIndexPieceBits][count_ & (kRowsPerIndexPiece - 1)] =
        RowRef{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_),
               static_cast<std::uint32_t>(need)};
    ++count_;
    used_ += need;
}

std::size_t ListRowStore::MemoryBytes() const {
    // Whole index pieces are counted, including unused slots in the last one.
    std::size_t bytes = index_.size() * kRowsPerIndexPiece * sizeof(RowRef);
    for (std::size_t s : blockSizes_) bytes += s;
    return bytes;
}

ListModel::ListModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(std::make_shared<ListRowStore>()) {
    LoadHeadings();
}

ListModel::~ListModel() = default;

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_->Shown());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Rows stored but not yet committed are invisible to the view.
    if (static_cast<std::size_t>(index.row()) >= rows_->Shown()) return {};
    const auto cells = recording::SplitCells(Line(static_cast<std::size_t>(index.row())));
    std::string_view cell = cells[static_cast<std::size_t>(index.column())];
    if (cell.size() > kShownCellLimit) cell = cell.substr(0, kShownCellLimit);
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= kColumns) return {};
        return QString::fromStdString(headings_[static_cast<std::size_t>(section)]);
    }
    // The rows' own headings are their record numbers (column 0), which the
    // grids show as their fixed first column.
    return data(index(section, 0), role);
}

void ListModel::LoadHeadings() {
    for (int c = 0; c < kColumns; ++c) {
        headings_[static_cast<std::size_t>(c)] = texts::Text(texts::kGridHeadingKeys[c]);
    }
    // Tells views that every heading changed, for example after a language switch.
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

std::array<std::string_view, ListModel::kColumns> ListModel::GridCells(int r) const {
    std::array<std::string_view, kColumns> cells{};
    if (r == 0) {
        for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = headings_[c];
        return cells;
    }
    // Grid row r maps to data row r - 1; anything past Shown() or negative yields empty cells.
    if (r < 0 || static_cast<std::size_t>(r) > rows_->Shown()) return cells;
    return recording::SplitCells(Line(static_cast<std::size_t>(r) - 1));
}

std::array<std::string_view, ListModel::kColumns> ListModel::FileCells(int r) const {
    if (r != 0) return GridCells(r);
    std::array<std::string_view, kColumns> cells{};
    for (std::size_t c = 0; c < cells.size(); ++c)
        cells[c] = texts::Text(texts::kGridHeadingKeys[c], texts::kEnglish);
    return cells;
}

std::string_view ListModel::Line(std::size_t i) const {
    return rows_->Line(i);
}

void ListModel::AppendLine(std::string_view line) {
    // Committing first keeps the insert range starting at Shown(), so the view is told of exactly
    // this one row.
    CommitStaged();
    const int row = static_cast<int>(rows_->Shown());
    beginInsertRows(QModelIndex(), row, row);
    rows_->Store(line);
    rows_->ShowStored();
    endInsertRows();
}

void ListModel::StageLine(std::string_view line) {
    rows_->Store(line);
}

void ListModel::CommitStaged() {
    // With 100 shown and 150 stored the view gets one insert of rows 100 to 149; with none staged
    // no signal is sent.
    if (rows_->Stored() == rows_->Shown()) return;
    beginInsertRows(QModelIndex(), static_cast<int>(rows_->Shown()),
                    static_cast<int>(rows_->Stored() - 1));
    rows_->ShowStored();
    endInsertRows();
}

std::size_t ListModel::MemoryBytes() const {
    return rows_->MemoryBytes();
}

}  // namespace airv::ui
