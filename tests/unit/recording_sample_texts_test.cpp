// The texts of one set of readings: the display's and the record's.
#include <gtest/gtest.h>

#include "recording/sample_texts.h"
#include "support/raw_reading.h"
#include "support/reading_values.h"

namespace airv::recording {
namespace {

using testing::Value;

// Builds Readings straight from eight texts through testing::Value, so each case can state the
// shown values, marks included, instead of decoding a raw frame.
meter::Readings Values(const char* co2, const char* rh, const char* tc, const char* tf,
                       const char* dc, const char* df, const char* wc, const char* wf) {
    meter::Readings r;
    r.CO2Value = Value(co2);
    r.RHValue = Value(rh);
    r.TempC = Value(tc);
    r.TempF = Value(tf);
    r.DewC = Value(dc);
    r.DewF = Value(df);
    r.WetC = Value(wc);
    r.WetF = Value(wf);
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
        // Number format 1 writes a comma where 0 writes a point; marks such as "OL", "-OL" and
        // "----" are copied as they stand.
        const ReadingTexts texts = MakeReadingTexts(c.readings, c.celsius, c.numberFormat);
        EXPECT_EQ(texts.Cells(), c.cells);
        EXPECT_EQ(texts.temperature, c.shownTemperature);
        EXPECT_EQ(texts.dew, c.shownDew);
        EXPECT_EQ(texts.wet, c.shownWet);
    }
}

// SampleLine joins the stamp and the eight cells with tabs in the order of Cells(). The °F cells
// here come from the decoded frame, so they read 74,1 and 61,9, not the 74,2 and 62,0 given in the
// table above.
TEST(SampleTexts, SampleLineIsTheStampAndTheEightCells) {
    meter::Readings r;
    r.Decode(testing::Raw(0x00, 612, 495, 234));
    EXPECT_EQ(SampleLine("14:05:02", r, 1),
              "14:05:02\t612\t23,4\t12,2\t16,6\t49,5\t74,1\t54,0\t61,9");
    // Without any reading (the meter silent): eight "----".
    EXPECT_EQ(SampleLine("14:05:04", meter::Readings{}, 0),
              "14:05:04\t----\t----\t----\t----\t----\t----\t----\t----");
}

}  // namespace
}  // namespace airv::recording
