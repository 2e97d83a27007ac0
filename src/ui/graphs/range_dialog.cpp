/*
 * Builds either range dialog from one Build routine. Exactly one of realTime_ and plot_ is set, by
 * the constructor used, and every later step branches on which. The fields are filled from the
 * stored ranges on the first show only, and the °C/°F buttons reload the temperature pair from the
 * stored values. Confirm hands the field texts to the range rules, which check and store them. On
 * success it stores the extras choices, emits applied and closes; on failure it shows the rules'
 * message and the dialog stays open for correction.
 */
#include "ui/graphs/range_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "graphs/range_rules.h"
#include "session/qt_text.h"
#include "texts/number_text.h"
#include "texts/string_table.h"
#include "ui/common/seams.h"
#include "ui/widgets/number_field.h"

namespace airv::ui {

using graphs::PlotField;
using session::FromUtf8;
using session::QText;
using texts::Str;

RangeDialog::RangeDialog(Context context, graphs::RealTimeRanges& ranges,
                         std::function<float()> plotWidth, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      realTime_(&ranges),
      plotWidth_(std::move(plotWidth)) {
    setObjectName(QStringLiteral("RealTimeRange"));
    captions_.WindowTitle(this, Str::StrRealTimeRange);
    Build();
}

RangeDialog::RangeDialog(Context context, graphs::PlotRanges& ranges, QWidget* parent,
                         graphs::PlotExtras* extras)
    : QDialog(parent), context_(std::move(context)), plot_(&ranges), extras_(extras) {
    setObjectName(QStringLiteral("PlotRange"));
    captions_.WindowTitle(this, Str::StrPlotRange);
    Build();
    // °C is chosen when the plot's dialog is created.
    cOpt_->setChecked(true);
}

void RangeDialog::Build() {
    // Non-modal, so the graph and the rest of the program stay usable while the dialog is open.
    setModal(false);
    const unsigned format = context_.numberFormat;
    const bool isPlot = plot_ != nullptr;

    // Plot fields take a key filter and a rewrite choice per kind, except that CO2 fields get no
    // key filter at all. Real-time fields all share the general number filter and always rewrite,
    // so the kind passed there has no effect.
    auto field = [&](const char* name, PlotField kind) {
        NumberField::KeyFilter filter;
        bool rewrites = true;
        if (isPlot) {
            if (kind != PlotField::CO2)
                filter = [kind](char32_t k) { return graphs::AcceptPlotFieldKey(kind, k); };
            rewrites = graphs::PlotFieldRewrites(kind);
        } else {
            filter = [](char32_t k) { return texts::AcceptNumberKey(k); };
        }
        auto* f = new NumberField(format, filter, rewrites, this);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    auto label = [&](const char* name, Str key) {
        auto* l = new QLabel(this);
        captions_.Text(l, key);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // The optional top widget spans both columns above the value rows, and the maximum row always
    // comes before the minimum row.
    auto pairGroup = [&](const char* frame, Str caption, QWidget* top, QLabel* maxLabel,
                         NumberField* max, QLabel* minLabel, NumberField* min) {
        auto* box = new QGroupBox(this);
        captions_.Title(box, caption);
        box->setObjectName(QString::fromLatin1(frame));
        auto* grid = new QGridLayout(box);
        int row = 0;
        if (top != nullptr) grid->addWidget(top, row++, 0, 1, 2);
        grid->addWidget(maxLabel, row, 0);
        grid->addWidget(max, row++, 1);
        grid->addWidget(minLabel, row, 0);
        grid->addWidget(min, row, 1);
        return box;
    };

    auto* units = new QWidget(this);
    auto* unitRow = new QHBoxLayout(units);
    unitRow->setContentsMargins(0, 0, 0, 0);
    // Both buttons sit on the `units` widget, which becomes the top row of the temperature group.
    cOpt_ = new QRadioButton(units);
    captions_.Text(cOpt_, Str::StrCelsius);
    cOpt_->setObjectName(QStringLiteral("COpt"));
    fOpt_ = new QRadioButton(units);
    captions_.Text(fOpt_, Str::StrFahrenheit);
    fOpt_->setObjectName(QStringLiteral("FOpt"));
    unitRow->addWidget(cOpt_);
    unitRow->addWidget(fOpt_);
    // A click shows the stored pair of the chosen unit; typed entries are
    // not converted.
    connect(cOpt_, &QRadioButton::clicked, this, [this] {
        fOpt_->setChecked(false);
        ShowUnitPair(true);
    });
    connect(fOpt_, &QRadioButton::clicked, this, [this] {
        cOpt_->setChecked(false);
        ShowUnitPair(false);
    });

    txtMax_ = field("TxtMax", PlotField::Temperature);
    txtMin_ = field("TxtMin", PlotField::Temperature);
    txtMaxR_ = field("TxtMaxR", PlotField::Humidity);
    txtMinR_ = field("TxtMinR", PlotField::Humidity);
    txtMaxCO2_ = field("TxtMaxCO2", PlotField::CO2);
    txtMinCO2_ = field("TxtMinCO2", PlotField::CO2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pairGroup("SSFrame1", Str::StrTemperature, units,
                                label("SSPanel4", Str::StrMax), txtMax_,
                                label("SSPanel5", Str::StrMin), txtMin_));
    layout->addWidget(pairGroup("SSFrame2", Str::StrRH, nullptr, label("SSPanel1", Str::StrMax),
                                txtMaxR_, label("SSPanel3", Str::StrMin), txtMinR_));
    // The plot dialog has its own CO2 group and then the From/To record span. The real-time dialog
    // puts CO2 third and ends with Counts.
    if (isPlot) {
        layout->addWidget(pairGroup("SSFrame4", Str::StrCO2ppm, nullptr,
                                    label("SSPanel8", Str::StrMax), txtMaxCO2_,
                                    label("SSPanel2", Str::StrMin), txtMinCO2_));
        txtFrom_ = field("TxtFrom", PlotField::Record);
        txtTo_ = field("TxtTo", PlotField::Record);
        layout->addWidget(pairGroup("SSFrame3", Str::StrRecords, nullptr,
                                    label("SSPanel6", Str::StrFrom), txtFrom_,
                                    label("SSPanel7", Str::StrTo), txtTo_));
        if (extras_ != nullptr) {
            // What the plot may add to its designed picture; off unless chosen.
            ckSummaryLine_ = new QCheckBox(this);
            captions_.Text(ckSummaryLine_, Str::StrPlotShowSummary);
            ckSummaryLine_->setObjectName(QStringLiteral("CkSummaryLine"));
            // The boxes start from the stored extras, so they show the last confirmed choices.
            ckSummaryLine_->setChecked(extras_->summaryLine);
            ckGuideBands_ = new QCheckBox(this);
            captions_.Text(ckGuideBands_, Str::StrPlotShowThresholds);
            ckGuideBands_->setObjectName(QStringLiteral("CkGuideBands"));
            ckGuideBands_->setChecked(extras_->guideBands);
            layout->addWidget(ckSummaryLine_);
            layout->addWidget(ckGuideBands_);
        }
    } else {
        layout->addWidget(pairGroup("SSFrame3", Str::StrCO2ppm, nullptr,
                                    label("SSPanel7", Str::StrMax), txtMaxCO2_,
                                    label("SSPanel6", Str::StrMin), txtMinCO2_));
        // Counts is given the Temperature kind only to fit the helper; outside the plot, the kind
        // is ignored.
        txtCounts_ = field("TxtCounts", PlotField::Temperature);
        auto* row = new QHBoxLayout;
        row->addWidget(label("SSPanel2", Str::StrCounts));
        row->addWidget(txtCounts_);
        layout->addLayout(row);
    }
    cmdOK_ = new QPushButton(this);
    captions_.Text(cmdOK_, Str::StrOK);
    cmdOK_->setObjectName(QStringLiteral("CmdOK"));
    // OK is not made the default button, so Enter in a field does not press it.
    cmdOK_->setAutoDefault(false);
    layout->addWidget(cmdOK_);
    connect(cmdOK_, &QPushButton::clicked, this, &RangeDialog::Confirm);
    // Fixed size: the dialog follows its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Loaded after every caption above has been set up; changeEvent loads the captions again on a
    // language change.
    captions_.Load();
}

void RangeDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) captions_.Load();
}

QString RangeDialog::Shown(float value) const {
    // Every value shown goes through FieldText with the dialog's number format.
    return FromUtf8(graphs::FieldText(value, static_cast<int>(context_.numberFormat)));
}

// Only the two temperature fields change; the other fields keep what is in them, typed or not.
void RangeDialog::ShowUnitPair(bool celsius) {
    if (realTime_ != nullptr) {
        txtMax_->setText(Shown(celsius ? realTime_->RtTempMaxC : realTime_->RtTempMaxF));
        txtMin_->setText(Shown(celsius ? realTime_->RtTempMinC : realTime_->RtTempMinF));
    } else {
        txtMax_->setText(Shown(celsius ? plot_->PlotTempMaxC : plot_->PlotTempMaxF));
        txtMin_->setText(Shown(celsius ? plot_->PlotTempMinC : plot_->PlotTempMinF));
    }
}

void RangeDialog::Fill() {
    // Neither unit chosen (as the real-time dialog opens) shows the °F pair.
    ShowUnitPair(cOpt_->isChecked());
    if (realTime_ != nullptr) {
        // Without a width source the width is taken as 0.
        const float width = plotWidth_ ? plotWidth_() : 0;
        txtCounts_->setText(FromUtf8(
            graphs::CountsText(width, realTime_->RtStep, static_cast<int>(context_.numberFormat))));
        txtMaxR_->setText(Shown(realTime_->RtRHMax));
        txtMinR_->setText(Shown(realTime_->RtRHMin));
        txtMaxCO2_->setText(Shown(realTime_->RtCO2Max));
        txtMinCO2_->setText(Shown(realTime_->RtCO2Min));
    } else {
        txtFrom_->setText(Shown(plot_->PlotFirstRecord));
        txtTo_->setText(Shown(plot_->PlotLastRecord));
        txtMaxR_->setText(Shown(plot_->PlotRHMax));
        txtMinR_->setText(Shown(plot_->PlotRHMin));
        txtMaxCO2_->setText(Shown(plot_->PlotCO2Max));
        txtMinCO2_->setText(Shown(plot_->PlotCO2Min));
    }
}

void RangeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Filled on the first show only; later shows keep whatever the fields hold, including refused
    // entries.
    if (!filled_) {
        filled_ = true;
        Fill();
    }
}

void RangeDialog::Confirm() {
    // The field texts are passed exactly as typed; the rules convert and check them.
    auto s = [](const NumberField* f) { return f->text().toStdString(); };
    graphs::RangeOutcome outcome;
    if (realTime_ != nullptr) {
        // The first flag is the °C button's state. With neither button checked it is false, as for
        // °F.
        const graphs::RealTimeEntries entries{cOpt_->isChecked(), s(txtMax_),   s(txtMin_),
                                              s(txtMaxR_),        s(txtMinR_),  s(txtMaxCO2_),
                                              s(txtMinCO2_),      s(txtCounts_)};
        // The plot width is read again at OK, so Counts is checked against the graph's width at
        // that moment.
        outcome = graphs::ApplyRealTimeEntries(entries, *realTime_, plotWidth_ ? plotWidth_() : 0,
                                               texts::ChosenLanguage());
    } else {
        const graphs::PlotEntries entries{cOpt_->isChecked(), s(txtMax_),  s(txtMin_),
                                          s(txtMaxR_),        s(txtMinR_), s(txtMaxCO2_),
                                          s(txtMinCO2_),      s(txtFrom_), s(txtTo_)};
        outcome = graphs::ApplyPlotEntries(entries, *plot_, texts::ChosenLanguage());
    }
    // On refusal the checkbox choices are not stored and the dialog stays open with the typed
    // texts.
    if (!outcome.ok) {
        context_.messages.Show(this, FromUtf8(outcome.message), QText(Str::StrProgramTitle),
                               MessageBox::Icon::Critical);
        return;
    }
    // Extras are stored only after the entries pass, and before applied is emitted, so a graph
    // re-created in response sees them.
    if (extras_ != nullptr) {
        extras_->summaryLine = ckSummaryLine_->isChecked();
        extras_->guideBands = ckGuideBands_->isChecked();
    }
    emit applied();
    close();
}

}  // namespace airv::ui
