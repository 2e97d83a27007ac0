#include "recording/sample_texts.h"

#include "texts/number_text.h"

namespace airv::recording {

ReadingTexts MakeReadingTexts(const meter::Readings& r, bool celsius, int numberFormat) {
    ReadingTexts t;
    t.air = texts::DecimalToDisplay(texts::ValueText(r.CO2Value), numberFormat);
    t.rh = texts::OneDecimal(r.RHValue, numberFormat);
    t.tempC = texts::OneDecimal(r.TempC, numberFormat);
    t.dewC = texts::OneDecimal(r.DewC, numberFormat);
    t.wetC = texts::OneDecimal(r.WetC, numberFormat);
    t.tempF = texts::OneDecimal(r.TempF, numberFormat);
    t.dewF = texts::OneDecimal(r.DewF, numberFormat);
    t.wetF = texts::OneDecimal(r.WetF, numberFormat);
    t.temperature = celsius ? t.tempC : t.tempF;
    t.dew = celsius ? t.dewC : t.dewF;
    t.wet = celsius ? t.wetC : t.wetF;
    return t;
}

std::string SampleLine(std::string_view stamp, const meter::Readings& readings, int numberFormat) {
    std::string line(stamp);
    for (const std::string& cell : MakeReadingTexts(readings, true, numberFormat).Cells()) {
        line += '\t';
        line += cell;
    }
    return line;
}

}  // namespace airv::recording
