#include <set>
#include <string>

#include <gtest/gtest.h>

#include "texts/string_table.h"

namespace airv::texts {
namespace {

TEST(StringTableTest, ExactTexts) {
    const struct {
        Str key;
        const char* name;
        const char* text;
    } cases[] = {
        {Str::StrAlarmUnit, "StrAlarmUnit", "Alarm Unit"},
        {Str::StrCarbonDioxide, "StrCarbonDioxide", "Carbon Dioxide (ppm)"},
        {Str::StrNos, "StrNos", "No.s"},
        {Str::StroC, "StroC",
         "\xC2\xB0"
         "C"},
        {Str::StrDewoF, "StrDewoF",
         "Dew\xC2\xB0"
         "F"},
        {Str::StrWetoC, "StrWetoC",
         "Wet\xC2\xB0"
         "C"},
        {Str::StrRH, "StrRH", "RH%"},
        {Str::StrSaveErrMessage, "StrSaveErrMessage",
         "Aready in recording mode, close it and try again !"},
        {Str::StrRecordsCompleted, "StrRecordsCompleted", " Records Completed"},
        {Str::StrCapacity, "StrCapacity", "Capacity : 128 K"},
        {Str::StrIntv, "StrIntv", "Intv."},
        {Str::StrCOM, "StrCOM", "COM "},
        {Str::StrNoCOM, "StrNoCOM", "No COM"},
        {Str::StrDeviceErrMessage, "StrDeviceErrMessage", "No device available !"},
        {Str::StrSDMssage, "StrSDMssage", "No Data in Memory!"},
        {Str::StrInputMessage1, "StrInputMessage1", "Enter the SAMPLING TIME in seconds"},
        {Str::StrLimitMessage, "StrLimitMessage", ", try again!"},
        {Str::StrCelFar, "StrCelFar", "Cel Far"},
        {Str::StrUNDER, "StrUNDER", "UNDER"},
        {Str::StrOVER, "StrOVER", "OVER"},
        {Str::StrRecordingMode, "StrRecordingMode", "Recording Mode!"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(KeyName(c.key), c.name);
        EXPECT_EQ(Text(c.key, 0), c.text) << c.name;
        EXPECT_EQ(Text(c.key, 1), c.text) << c.name;
    }
}

TEST(StringTableTest, EveryKeyNamedOnceWithTwoEqualElements) {
    // The design's 61 keys, then the summary's and the CSV export's.
    EXPECT_EQ(kStringKeyCount, 83);
    std::set<std::string> names;
    for (int i = 0; i < kStringKeyCount; ++i) {
        const Str key = static_cast<Str>(i);
        const std::string name = KeyName(key);
        EXPECT_EQ(name.rfind("Str", 0), 0u) << i;
        names.insert(name);
        EXPECT_FALSE(Text(key, 0).empty()) << name;
        EXPECT_EQ(Text(key, 0), Text(key, 1)) << name;
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kStringKeyCount));
    EXPECT_STREQ(KeyName(Str::StrRecordingMode), "StrRecordingMode");
    EXPECT_STREQ(KeyName(static_cast<Str>(kStringKeyCount)), "");
}

TEST(StringTableTest, GridHeadings) {
    const char* headings[10] = {"No.s",
                                "Time",
                                "ppm",
                                "\xC2\xB0"
                                "C",
                                "Dew\xC2\xB0"
                                "C",
                                "Wet\xC2\xB0"
                                "C",
                                "RH%",
                                "\xC2\xB0"
                                "F",
                                "Dew\xC2\xB0"
                                "F",
                                "Wet\xC2\xB0"
                                "F"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Text(kGridHeadingKeys[i], 0), headings[i]) << i;
}

TEST(StringTableTest, LanguageOutsideTheTableReadsElementZero) {
    EXPECT_EQ(Text(Str::StrOK, 7), "OK");
}

}  // namespace
}  // namespace airv::texts
