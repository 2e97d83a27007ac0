#pragma once
// The model of the list grids: rows are only ever appended, each kept as one
// TAB-separated UTF-8 line in a block arena and split into cells when asked.
// Grid numbering (for saving and printing) counts the heading as row 0; the
// Qt rows are the data rows only, the heading being the horizontal header.
#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recording/data_file.h"

namespace airv::ui {

// The data rows of one list, each one TAB-separated UTF-8 line. Rows are
// stored, then shown (the view is told) in batches. A plot shares them, so
// its picture outlives the list window it was drawn from.
class ListRowStore {
  public:
    ListRowStore();
    ~ListRowStore();
    ListRowStore(const ListRowStore&) = delete;
    ListRowStore& operator=(const ListRowStore&) = delete;

    void Store(std::string_view line);
    // Every stored row becomes shown.
    void ShowStored() { shown_ = count_; }
    std::size_t Stored() const { return count_; }
    std::size_t Shown() const { return shown_; }
    // The line of row i (0-based), stored or shown.
    std::string_view Line(std::size_t i) const;
    // Bytes held (arena blocks and the row index).
    std::size_t MemoryBytes() const;

  private:
    struct RowRef {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
    };
    // Blocks after the first are 2 MiB, aligned and offered to the system for
    // huge pages: the rows of a million records then fault in some 30 pages,
    // not 15,000, which about halves the time to a painted window. The first
    // block is small pages, so a short list holds only what it has touched.
    static constexpr std::size_t kFirstBlockSize = std::size_t{1} << 20;
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
    struct FreeBlock {
        void operator()(char* block) const noexcept;
    };
    using Block = std::unique_ptr<char[], FreeBlock>;
    // A block of at least `size` bytes; `usable` receives its whole size.
    static Block NewBlock(std::size_t size, bool hugePages, std::size_t& usable);
    // The index grows by whole pieces, never moved: a million rows are
    // indexed without copying the index again and again.
    static constexpr unsigned kIndexPieceBits = 12;
    static constexpr std::size_t kRowsPerIndexPiece = std::size_t{1} << kIndexPieceBits;

    std::vector<Block> blocks_;
    std::vector<std::size_t> blockSizes_;
    std::size_t used_ = 0;  // bytes used in the last block
    std::vector<std::unique_ptr<RowRef[]>> index_;
    std::size_t count_ = 0;
    std::size_t shown_ = 0;
};

class ListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = recording::kColumnCount;
    // Longest cell text handed to the view; a garbage line of megabytes is
    // kept whole for saving but not drawn whole.
    static constexpr int kShownCellLimit = 1024;

    explicit ListModel(QObject* parent = nullptr);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Row 0 of the grid: the ten headings of the string table.
    void LoadHeadings();

    // Grid rows: heading row plus data rows.
    int GridRowCount() const { return static_cast<int>(rows_->Shown()) + 1; }
    // Cells of grid row r (0 is the heading row) as shown and printed: the
    // headings in the program's language.
    std::array<std::string_view, kColumns> GridCells(int r) const;
    // Cells of grid row r as a saved grid holds them: the headings always in
    // English, so a file reads the same whichever language wrote it.
    std::array<std::string_view, kColumns> FileCells(int r) const;
    // The line of data row i (0-based, i.e. grid row i + 1).
    std::string_view Line(std::size_t i) const;
    std::size_t DataRowCount() const { return rows_->Shown(); }
    // The rows themselves, to be kept by whoever draws them later.
    std::shared_ptr<const ListRowStore> Rows() const { return rows_; }

    // One row, shown at once.
    void AppendLine(std::string_view line);
    // Bulk loading: staged rows are stored but shown only by CommitStaged,
    // so a view is told once per batch, not once per row.
    void StageLine(std::string_view line);
    void CommitStaged();
    std::size_t StagedRowCount() const { return rows_->Stored() - rows_->Shown(); }

    // Bytes held for rows (arena blocks and the row index).
    std::size_t MemoryBytes() const;

  private:
    std::array<std::string, kColumns> headings_;
    std::shared_ptr<ListRowStore> rows_;
};

}  // namespace airv::ui
