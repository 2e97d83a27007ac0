#pragma once
// The three list windows (List, FileList, DataList): one grid design, a small
// toolbar whose commands go to the program's CommandHandler.
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <string_view>

#include "ui/common/commands.h"
#include "ui/lists/list_model.h"

class QTableView;
class QToolBar;
class QAction;

namespace airv::ui {

enum class ListKind { List, FileList, DataList };

class ListWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // The first visible grid row of a fresh window (row 0 is the heading).
    static constexpr int kFirstDataRow = 1;
    // Data rows in view at the window's designed size.
    static constexpr int kDesignedVisibleRows = 16;

    // `commands` may be null (buttons then do nothing). Top-level window; a
    // parent only ties its lifetime to the main window.
    ListWindow(ListKind kind, CommandHandler* commands, QWidget* parent = nullptr);
    ~ListWindow() override;

    ListKind Kind() const { return kind_; }
    ListModel& Model() { return model_; }
    const ListModel& Model() const { return model_; }
    QTableView* Grid() const { return grid_; }
    QToolBar* Toolbar() const { return toolbar_; }
    // The toolbar button of a key ("Save", "Plot", "Print"), null if absent.
    QAction* Button(const QString& key) const;
    // The toolbar button of a command, null if this kind has none.
    QAction* Button(Command command) const;

    // Appends one TAB-separated row. While the view is at the end it moves
    // on by the new row, which is then fully visible; a user who scrolled
    // away keeps the rows they look at.
    void AppendRow(std::string_view line);
    // The grid's first visible row in grid numbering (heading = row 0).
    int FirstVisibleRow() const;
    // The text over the fixed first column (the record numbers).
    QString FixedColumnHeading() const;

    // The window's design caption ("Real Time List", "File List", "Data List").
    static QString DesignCaption(ListKind kind);

    // What the caption says when no progress count stands in it, made anew
    // in the chosen language; the design caption until set. Setting it
    // shows it.
    using CaptionMaker = std::function<QString()>;
    void SetCaption(CaptionMaker caption);
    const CaptionMaker& Caption() const { return caption_; }
    // Shows the caption (after a progress count, say).
    void ShowCaption();
    static QString ObjectName(ListKind kind);

    // The data file a FileList was loaded from and when it was last written
    // then (the CSV export dates the last record by it).
    void SetSourceFile(const QString& path, const QDateTime& modified);
    const QString& SourceFile() const { return sourceFile_; }
    const QDateTime& SourceModified() const { return sourceModified_; }

  signals:
    // Emitted once when the window closes (before it is deleted).
    void closed(airv::ui::ListWindow* window);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A new language: toolbar, headings, column widths and the caption
    // (unless a progress count stands there; it is followed by the caption).
    void changeEvent(QEvent* event) override;

  private:
    void LoadCaptions();
    void SetColumnWidths();
    // All columns beside the vertical scroll bar.
    int DesignedGridWidth() const;

    ListKind kind_;
    CommandHandler* commands_;
    ListModel model_;
    QTableView* grid_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    bool closedSent_ = false;
    CaptionMaker caption_;
    QString shownCaption_;
    QString sourceFile_;
    QDateTime sourceModified_;
};

}  // namespace airv::ui
