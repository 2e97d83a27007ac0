#pragma once
// The logger window `Memory` (caption "Data Logger"): the download progress
// `MBar`, the memory gauge `MSize`, the capacity labels and the list of
// received sets `GridSet`. It only shows what it is told; a click on a set
// row asks for that set to be listed.
#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace airv::ui {

// A panel filled from the left up to a percentage, with a caption: the
// flood gauge of the logger window.
class FloodGauge final : public QWidget {
    Q_OBJECT
  public:
    explicit FloodGauge(const QString& caption, QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    void SetValue(int percent);  // held within 0..100
    int Value() const { return value_; }
    QString Caption() const { return caption_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    int value_ = 0;
};

// The rows of GridSet: one per received set.
class SetListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Row {
        int set = 0;
        QString startTime;  // "hh:mm:ss" as the header gave it
        int records = 0;
        int interval = 0;
        bool complete = true;
        int arrived = 0;  // records that came, of an incomplete set
    };
    static constexpr int kColumns = 4;

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Append(const Row& row);
    const Row& At(int r) const { return rows_[static_cast<std::size_t>(r)]; }
    // Cells of a row as they are shown: i, time, R, interval.
    QString Cell(int r, int column) const;
    // Why an incomplete set is short, in the chosen language; empty for a
    // complete one.
    QString Note(int r) const;
    // The headings, and the notes, are read again (a new language).
    void LanguageChanged();

  private:
    std::vector<Row> rows_;
};

class MemoryWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit MemoryWindow(QWidget* parent = nullptr);

    static QString DesignCaption();

    void SetGauge(int percent);
    void SetProgress(int percent);
    // Whether a transfer runs: only then can it be cancelled.
    void SetTransferRunning(bool running);
    void AddSet(const SetListModel::Row& row);

    QProgressBar* Bar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }
    FloodGauge* Gauge() const { return gauge_; }
    QTableView* Grid() const { return grid_; }
    SetListModel& Sets() { return sets_; }

    // What a GridSet column adds to the width of its text: the margins the
    // view keeps around a cell's text and its grid line.
    static int CellMargin(const QTableView& grid);

  signals:
    // A click on a row of GridSet: list that set.
    void setClicked(int set);
    // The user ends the running transfer.
    void cancelClicked();

  protected:
    // A new language: captions, headings and notes, column widths.
    void changeEvent(QEvent* event) override;

  private:
    void LoadCaptions();
    void SetColumnWidths();

    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FloodGauge* gauge_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QTableView* grid_ = nullptr;
    SetListModel sets_;
};

}  // namespace airv::ui
