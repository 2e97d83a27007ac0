// The texts of one set of readings: the display's and the record's.
#include <gtest/gtest.h>

#include "recording/sample_texts.h"

namespace airv::recording {
namespace {

meter::Readings Values(const char* co2, const char* rh, const char* tc, const char* tf,
                       const char* dc, const char* df, const char* wc, const char* wf) {
    meter::Readings r;
    r.CO2Value = co2;
    r.RHValue = rh;
    r.TempC = tc;
    r.TempF = tf;
    r.DewC = dc;
    r.DewF = df;
    r.WetC = wc;
    r.WetF = wf;
    return r;
}

TEST(SampleTexts, CellsInRecordOrderCutToOneDecimalInTheSeparator) {
    struct Case {
        const char* name;
        meter::Readings readings;
        bool celsius;
        int numberFormat;
        SampleCells cells;
        const char* shownTemperature;
        const char* shownDew;
        const char* shownWet;
    };
    const Case cases[] = {
        {"cut, not rounded",
         Values("612", "49.56", "23.49", "74.282", "12.27", "54.086", "16.69", "62.042"),
         true,
         0,
         {"612", "23.4", "12.2", "16.6", "49.5", "74.2", "54.0", "62.0"},
         "23.4",
         "12.2",
         "16.6"},
        {"comma and Fahrenheit shown",
         Values("612", "49.56", "23.49", "74.282", "12.27", "54.086", "16.69", "62.042"),
         false,
         1,
         {"612", "23,4", "12,2", "16,6", "49,5", "74,2", "54,0", "62,0"},
         "74,2",
         "54,0",
         "62,0"},
        {"marks pass unchanged",
         Values("OL", "----", "-OL", "-OL", "----", "----", "----", "----"),
         true,
         1,
         {"OL", "-OL", "----", "----", "----", "-OL", "----", "----"},
         "-OL",
         "----",
         "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadingTexts texts = MakeReadingTexts(c.readings, c.celsius, c.numberFormat);
        EXPECT_EQ(texts.Cells(), c.cells);
        EXPECT_EQ(texts.temperature, c.shownTemperature);
        EXPECT_EQ(texts.dew, c.shownDew);
        EXPECT_EQ(texts.wet, c.shownWet);
    }
    const SampleCells none = NoReadingCells();
    for (const std::string& cell : none) EXPECT_EQ(cell, "----");
}

}  // namespace
}  // namespace airv::recording
