#pragma once
// The real-time strip chart: one point per curve per tick at a fixed step,
// wrapping to the left edge with a wiped plot area and a fresh grid. It keeps
// no history; what was drawn lives only on the canvas.
#include <array>
#include <functional>
#include <string>

#include "graphs/canvas.h"
#include "graphs/frame.h"
#include "meter/readings.h"

namespace airv::graphs {

// The nine values the chart is scaled with. "Graph" resets them; the range
// dialog's OK is the only other writer.
struct RealTimeRanges {
    float RtTempMaxC = 60, RtTempMinC = -20;
    float RtTempMaxF = 140, RtTempMinF = -4;
    float RtRHMax = 100, RtRHMin = 0;
    float RtCO2Max = 6000, RtCO2Min = 0;
    float RtStep = 1;  // pixels per tick

    AxisRanges Axes() const {
        return {RtTempMaxC, RtTempMinC, RtTempMaxF, RtTempMinF,
                RtRHMax,    RtRHMin,    RtCO2Max,   RtCO2Min};
    }
};

// A step the sweep can advance by: positive and finite.
bool UsableStep(float step);

class StripChart {
  public:
    // `timeText` gives the PC clock as "hh:mm:ss"; called only where a time
    // label is drawn.
    StripChart(const RealTimeRanges& ranges, int numberFormat, unsigned language,
               std::function<std::string()> timeText);

    // Layout and static drawing for a client area of w x h pixels; restarts
    // the sweep.
    void Layout(Canvas& canvas, int clientWidth, int clientHeight);
    // One step of the sweep with the readings stored at this moment.
    void Tick(Canvas& canvas, const meter::Readings& readings);

    // The language of the headings, from the next Layout on.
    void SetLanguage(unsigned language) { language_ = language; }

    const Geometry& Area() const { return geometry_; }
    float RtX() const { return rtX_; }
    float RtPrevX() const { return rtPrevX_; }
    const std::array<float, 5>& RtPrevY() const { return rtPrevY_; }

  private:
    RealTimeRanges ranges_;
    int numberFormat_;
    unsigned language_;
    std::function<std::string()> timeText_;
    Geometry geometry_;
    float rtX_;
    float rtPrevX_ = 0;
    std::array<float, 5> rtPrevY_{};
};

}  // namespace airv::graphs
