/*
 * Turns one set of meter readings into the eight record cells, then uses those cells both for the
 * named display texts and for the TAB-separated sample line, so each comes from CellsOf alone.
 */
#include "recording/sample_texts.h"

#include "texts/number_text.h"

namespace airv::recording {

SampleCells CellsOf(const meter::Readings& readings, int numberFormat) {
    const std::array<meter::ReadingValue, kSampleCellCount> values = readings.RecordOrder();
    SampleCells cells;
    // Index 0 is CO2 in record order and stays whole with the separator; indexes 1 to 7 are cut to
    // one decimal.
    cells[0] = texts::WholeText(values[0], numberFormat);
    for (std::size_t i = 1; i < kSampleCellCount; ++i)
        cells[i] = texts::OneDecimal(values[i], numberFormat);
    return cells;
}

ReadingTexts MakeReadingTexts(const meter::Readings& r, bool celsius, int numberFormat) {
    const SampleCells cells = CellsOf(r, numberFormat);
    ReadingTexts t;
    t.air = cells[0];
    t.tempC = cells[1];
    t.dewC = cells[2];
    t.wetC = cells[3];
    t.rh = cells[4];
    t.tempF = cells[5];
    t.dewF = cells[6];
    t.wetF = cells[7];
    // The display fields copy cells already formatted, so the shown value always matches the
    // recorded one.
    t.temperature = celsius ? t.tempC : t.tempF;
    t.dew = celsius ? t.dewC : t.dewF;
    t.wet = celsius ? t.wetC : t.wetF;
    return t;
}

std::string SampleLine(std::string_view stamp, const meter::Readings& readings, int numberFormat) {
    std::string line(stamp);
    for (const std::string& cell : CellsOf(readings, numberFormat)) {
        line += '\t';
        line += cell;
    }
    return line;
}

}  // namespace airv::recording
