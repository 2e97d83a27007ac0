#include "ui/graphs/real_time_graph.h"

#include "session/qt_text.h"

namespace airv::ui {

RealTimeGraph::RealTimeGraph(const graphs::RealTimeRanges& ranges, unsigned numberFormat,
                             ReadingsSource readings, const session::WallClock& clock,
                             ImagePrinter& printer, CommandHandler* commands, QWidget* parent)
    : GraphWindow(QStringLiteral("RealTime24"), texts::Str::StrRealTimeGraph, GraphFont(), printer,
                  commands, parent),
      readings_(std::move(readings)) {
    chart_ = std::make_unique<graphs::StripChart>(
        ranges, static_cast<int>(numberFormat), texts::ChosenLanguage(),
        [&clock] { return session::TimeOfDayNow(clock); });
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(0);
    connect(&timer1_, &QTimer::timeout, this, &RealTimeGraph::Tick);
}

RealTimeGraph::~RealTimeGraph() {
    timer1_.stop();
}

void RealTimeGraph::LayOut(QSize client) {
    if (!chart_) return;
    chart_->Layout(Canvas(), client.width(), client.height());
}

void RealTimeGraph::FollowLanguage() {
    if (chart_) chart_->SetLanguage(texts::ChosenLanguage());
}

void RealTimeGraph::Tick() {
    // Before the first reading there is nothing to draw: its "----" would
    // stand at the over-range height. The sweep starts with the reading.
    const meter::Readings* readings = readings_ ? readings_() : nullptr;
    if (readings == nullptr) return;
    const graphs::Geometry& g = chart_->Area();
    const float before = chart_->RtX();
    chart_->Tick(Canvas(), *readings);
    if (!isVisible()) return;
    // Repaint only what a step can touch: the column of the new point (with
    // the over- and under-range margins and the time label), or all of the
    // plot when the sweep wrapped.
    const float x = g.left + chart_->RtX();
    const int top = static_cast<int>(g.bottom - g.plotHeight) - 12;
    const int bottom = static_cast<int>(g.bottom) + 24;
    if (chart_->RtX() <= before || chart_->RtX() == 0) {
        update(QRect(0, top, width(), bottom - top));
    } else {
        const int from = static_cast<int>(g.left + before) - 40;
        update(QRect(from, top, static_cast<int>(x) + 41 - from, bottom - top));
    }
}

}  // namespace airv::ui
