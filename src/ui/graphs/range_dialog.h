#pragma once
// The two range dialogs, `RealTimeRange` and `PlotRange`: the same temperature,
// humidity and CO2 groups, then Counts or the record span. OK checks and
// stores through the pure range rules and tells the owner to re-create its
// graph window; a refused check shows its message and keeps the dialog open.
#include <QDialog>
#include <functional>

#include "graphs/data_plot.h"
#include "graphs/strip_chart.h"
#include "ui/common/captions.h"

class QCheckBox;
class QRadioButton;
class QPushButton;

namespace airv::ui {

class MessageBox;
class NumberField;

class RangeDialog final : public QDialog {
    Q_OBJECT
  public:
    struct Context {
        MessageBox& messages;
        unsigned numberFormat = 0;
    };

    // `RealTimeRange` over the real-time values; `plotWidth` gives the
    // graph's current RtPlotWidth.
    RangeDialog(Context context, graphs::RealTimeRanges& ranges, std::function<float()> plotWidth,
                QWidget* parent);
    // `PlotRange` over the plot values; `extras` (may be null) gets the
    // summary line and guide band choices on OK.
    RangeDialog(Context context, graphs::PlotRanges& ranges, QWidget* parent,
                graphs::PlotExtras* extras = nullptr);

    // OK: runs the checks as a click on `CmdOK` does.
    void Confirm();

  signals:
    // The entries passed and are stored: re-create the graph window.
    void applied();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Build();
    void Fill();
    void ShowUnitPair(bool celsius);
    QString Shown(float value) const;

    Context context_;
    graphs::RealTimeRanges* realTime_ = nullptr;
    graphs::PlotRanges* plot_ = nullptr;
    std::function<float()> plotWidth_;
    bool filled_ = false;

    QRadioButton* cOpt_ = nullptr;
    QRadioButton* fOpt_ = nullptr;
    NumberField* txtMax_ = nullptr;
    NumberField* txtMin_ = nullptr;
    NumberField* txtMaxR_ = nullptr;
    NumberField* txtMinR_ = nullptr;
    NumberField* txtMaxCO2_ = nullptr;
    NumberField* txtMinCO2_ = nullptr;
    NumberField* txtCounts_ = nullptr;
    NumberField* txtFrom_ = nullptr;
    NumberField* txtTo_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    Captions captions_;
    graphs::PlotExtras* extras_ = nullptr;
    QCheckBox* ckSummaryLine_ = nullptr;
    QCheckBox* ckGuideBands_ = nullptr;
};

}  // namespace airv::ui
