#pragma once
// `Summary`: what a person asks of a list or a plotted span, in a small window
// laid out like the lists (a toolbar over grids): the span, each quantity's
// extremes with their times, mean and counts, and the time beyond each CO2
// guide value and alarm limit. The guide values are edited in the window.
// "Print" prints the summary as text lines, "Copy" puts the same text on the
// clipboard.
#include <QMainWindow>
#include <functional>
#include <optional>
#include <vector>

#include "summary/summary.h"
#include "summary/summary_text.h"
#include "ui/common/captions.h"
#include "ui/common/commands.h"

class QLabel;
class QTableWidget;
class QToolBar;
class QAction;

namespace airv::ui {

class NumberField;
class Printer;

class SummaryWindow final : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kGuideFields = 3;

    // `source` names what is summarised (a file, a list, a recording, a
    // span), made anew in the chosen language when the language changes.
    // The toolbar's commands go to `commands` (may be null: they do nothing).
    SummaryWindow(std::function<QString()> source, unsigned numberFormat, Printer& printer,
                  CommandHandler* commands, QWidget* parent = nullptr);
    ~SummaryWindow() override;

    // Shows `summary` (made with `guideValues` as its CO2 guide values) in
    // the chosen language; a language switch shows it again in the new one.
    void Show(const summary::Summary& summary, const std::vector<double>& guideValues);

    const QString& Source() const { return source_; }
    QToolBar* Toolbar() const { return toolbar_; }
    QAction* Button(const QString& key) const;
    QTableWidget* Quantities() const { return quantities_; }
    QTableWidget* Limits() const { return limits_; }
    NumberField* GuideField(int i) const { return guides_[static_cast<std::size_t>(i)]; }
    // The summary as the printout and the clipboard have it.
    std::vector<std::string> TextLines() const;

    // "Print": every text line on the printer. False when nothing came out.
    bool Print();
    // "Copy": the text on the clipboard.
    void Copy();

  signals:
    // The guide values as edited (empty fields left out), after an edit ended.
    void guideValuesEdited(const std::vector<double>& values);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void EditedGuides();

    std::function<QString()> sourceCaption_;
    QString source_;
    unsigned numberFormat_;
    unsigned language_;
    Printer& printer_;
    summary::SummaryTexts texts_;
    // What was shown last, shown again in a new language.
    std::optional<summary::Summary> shown_;
    std::vector<double> shownGuides_;
    Captions captions_;
    QToolBar* toolbar_ = nullptr;
    QLabel* span_ = nullptr;
    QTableWidget* quantities_ = nullptr;
    QTableWidget* limits_ = nullptr;
    std::array<NumberField*, kGuideFields> guides_{};
};

}  // namespace airv::ui
