// `airvantis-rec --convert FILE.arvd --csv OUT.csv` as a program, its CSV read
// back by a real client: pandas.read_csv from Debian's python3-pandas.
#include <gtest/gtest.h>
#include <utime.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>

#include "recorder/recorder_processes.h"
#include "recording/data_file.h"

namespace airv::recorder {
namespace {

using testing::RecProcess;
using testing::SimProcess;

// Runs airvantis-rec in its CSV conversion mode on data files written here or recorded live from
// the meter simulator, then reads each CSV back with pandas and compares columns, dtypes, times
// and cells. ReadWithPandas runs the embedded script under python3 and returns its JSON. Row
// flattens one row of that JSON into strings so that rows compare as QStringLists. The tests cover
// dates that cross midnights, --start-date, a live recording, refused arguments that must leave
// files alone, and a write failure under a file size limit.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Reads the CSV with pandas and answers in JSON: the dtype of each column,
// the times as ISO texts, every cell (null where pandas has NaN).
const char kReadBack[] = R"(
import json, sys
import pandas as pd
df = pd.read_csv(sys.argv[1], parse_dates=["time"])
out = {"dtypes": {c: str(t) for c, t in df.dtypes.items()},
       "times": [None if pd.isna(t) else t.isoformat() for t in df["time"]],
       "rows": [[None if pd.isna(v) else (v if isinstance(v, str) else float(v))
                 for v in row] for row in df.drop(columns=["time"]).itertuples(index=False)],
       "columns": list(df.columns)}
print(json.dumps(out))
)";

// pandas' view of a CSV file; fails the test when python3 or pandas is missing.
QJsonObject ReadWithPandas(const QString& csv) {
    QProcess python;
    // The script goes in with -c, and the CSV path becomes sys.argv[1] for pd.read_csv.
    python.start(kPython, {"-c", QString::fromLatin1(kReadBack), csv});
    // A run longer than 60 s, or any nonzero exit, counts as a failure. ADD_FAILURE does not end
    // the test, so callers get an empty object and must check for it themselves, as the first test
    // does with ASSERT_FALSE(read.isEmpty()).
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "pandas did not read " << csv.toStdString() << " ("
                      << kPython.toStdString() << " with python3-pandas from Debian is needed): "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    // Output that does not parse as a JSON object also gives an empty QJsonObject.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Null cells become "NaN" and strings stay as they are. Numbers go through QString::number, which
// drops a zero fraction: 49.0 becomes "49" and 23.4 stays "23.4".
QStringList Row(const QJsonObject& read, int i) {
    QStringList cells;
    for (const QJsonValue& v : read["rows"].toArray()[i].toArray())
        cells << (v.isNull()     ? QStringLiteral("NaN")
                  : v.isString() ? v.toString()
                                 : QString::number(v.toDouble()));
    return cells;
}

// The file's modification time and TZ fix the dates. Times wrap at 23:59:50→00:00:00 and again at
// 23:59:58→00:00:05, so the last record falls on the closing date. Counting back from 17 December,
// records 2–4 fall on the 16th and record 1 on the 15th.
TEST(CsvConvert, PandasReadsTheDatesAcrossTwoMidnightsTheValuesAndTheEmptyCells) {
    QTemporaryDir dir;
    const QString data = dir.filePath("week.arvd");
    {
        // The bytes a recording with the decimal comma writes.
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The heading line comes first, then the five records in the tab-separated form with
        // decimal commas. Record 2 mixes OL, -OL and ---- with one valid humidity, and record 3
        // has no valid reading at all.
        std::string bytes = recording::EncodeLine(recording::HeadingLine());
        for (const char* line : {"1\t23:59:50\t612\t23,4\t12,1\t16,3\t49,5\t74,1\t53,8\t61,3",
                                 "2\t00:00:00\tOL\t-OL\t----\t----\t49,0\t-OL\t----\t----",
                                 "3\t12:00:00\t----\t----\t----\t----\t----\t----\t----\t----",
                                 "4\t23:59:58\t1450\t-0,5\t-3,2\t-1,8\t80,0\t31,1\t26,2\t28,7",
                                 "5\t00:00:05\t700\t21,0\t8,0\t13,5\t45,0\t69,8\t46,4\t56,3"})
            bytes += recording::EncodeLine(line);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Closed ten minutes after the last record, on 17 December in Berlin.
    const QDateTime closed(QDate(2026, 12, 17), QTime(0, 10), QTimeZone("Europe/Berlin"));
    // Both access and modification time are set to the closing moment. The dates expected below
    // follow from this modification time.
    const utimbuf times{closed.toSecsSinceEpoch(), closed.toSecsSinceEpoch()};
    ASSERT_EQ(utime(QFile::encodeName(data).constData(), &times), 0);

    const QString csv = dir.filePath("week.csv");
    RecProcess rec;
    // With TZ set to Berlin, December times carry +01:00, which the expected ISO texts contain.
    rec.SetEnv("TZ", "Europe/Berlin");
    rec.Start({"--convert", data, "--csv", csv});
    ASSERT_TRUE(rec.WaitEnd(30000));
    ASSERT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    EXPECT_TRUE(rec.Err().contains("5 records from " + data + " to " + csv +
                                   "; the last record on 2026-12-17"))
        << rec.Err().toStdString();

    const QJsonObject read = ReadWithPandas(csv);
    ASSERT_FALSE(read.isEmpty());
    // Record number and the eight readings come in CSV order, and the status column comes last.
    EXPECT_EQ(read["columns"].toArray().toVariantList(),
              QVariantList({"time", "record", "co2_ppm", "temperature_c", "temperature_f",
                            "humidity_percent", "dew_point_c", "dew_point_f", "wet_bulb_c",
                            "wet_bulb_f", "status"}));
    // A column of dates with their offset, not of texts.
    EXPECT_TRUE(read["dtypes"].toObject()["time"].toString().startsWith("datetime64[ns,"))
        << read["dtypes"].toObject()["time"].toString().toStdString();
    // Marker cells read as NaN, so co2_ppm can still be float64 rather than object.
    EXPECT_EQ(read["dtypes"].toObject()["co2_ppm"].toString(), "float64");
    EXPECT_EQ(read["times"].toArray().toVariantList(),
              QVariantList({"2026-12-15T23:59:50+01:00", "2026-12-16T00:00:00+01:00",
                            "2026-12-16T12:00:00+01:00", "2026-12-16T23:59:58+01:00",
                            "2026-12-17T00:00:05+01:00"}));
    // CSV order is ppm, °C, °F, RH%, Dew °C, Dew °F, Wet °C, Wet °F. For row 0 that maps file
    // fields 612, 23,4, 74,1, 49,5 … to 612, 23.4, 74.1, 49.5 …. An empty status reads as NaN.
    EXPECT_EQ(Row(read, 0), QStringList({"1", "612", "23.4", "74.1", "49.5", "12.1", "53.8", "16.3",
                                         "61.3", "NaN"}));
    // Every non-numeric cell becomes NaN and is named in the status as column=marker, in CSV
    // column order. The numeric humidity 49 is left out.
    EXPECT_EQ(Row(read, 1),
              QStringList({"2", "NaN", "NaN", "NaN", "49", "NaN", "NaN", "NaN", "NaN",
                           "co2_ppm=OL;temperature_c=-OL;temperature_f=-OL;dew_point_c=----;"
                           "dew_point_f=----;wet_bulb_c=----;wet_bulb_f=----"}));
    // Only the eight readings are compared; the record number and the status of row 2 are not
    // checked.
    EXPECT_EQ(Row(read, 2).mid(1, 8), QStringList(8, "NaN"));
    EXPECT_EQ(Row(read, 3), QStringList({"4", "1450", "-0.5", "31.1", "80", "-3.2", "26.2", "-1.8",
                                         "28.7", "NaN"}));

    // A logger set: the date of its first record given instead.
    const QString set = dir.filePath("set.csv");
    RecProcess fromStart;
    fromStart.SetEnv("TZ", "Europe/Berlin");
    // The first record is dated 28 February 2027 instead. After the two wraps, records 2–4 fall on
    // 1 March (2027 is not a leap year) and record 5 on 2 March.
    fromStart.Start({"--convert", data, "--csv", set, "--start-date", "2027-02-28"});
    ASSERT_TRUE(fromStart.WaitEnd(30000));
    ASSERT_EQ(fromStart.ExitCode(), 0) << fromStart.Err().toStdString();
    const QJsonArray setTimes = ReadWithPandas(set)["times"].toArray();
    ASSERT_EQ(setTimes.size(), 5);
    EXPECT_EQ(setTimes[0].toString(), "2027-02-28T23:59:50+01:00");
    EXPECT_EQ(setTimes[4].toString(), "2027-03-02T00:00:05+01:00");
}

// A live recording from the simulator (4 samples, 1 s apart, decimal comma) is converted without
// TZ, then each CSV row is checked against the data file's own lines.
TEST(CsvConvert, ARecordingOfTheRealRecorderReadsBackAsItsFile) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    QTemporaryDir dir;
    const QString data = dir.filePath("room.arvd");
    RecProcess rec(sim.PortsFolder());
    rec.Start({"--port", "COM3", "--sampling-time", "1", "--count", "4", "--decimal", "comma",
               "--output", data, "--quiet"});
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    ASSERT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();

    const QString csv = dir.filePath("room.csv");
    RecProcess convert;
    convert.Start({"--convert", data, "--csv", csv});
    ASSERT_TRUE(convert.WaitEnd(30000));
    ASSERT_EQ(convert.ExitCode(), 0) << convert.Err().toStdString();

    bool crlf = false;
    // The heading plus the four records gives five lines.
    const QStringList lines = testing::DataFileLines(data, &crlf);
    ASSERT_EQ(lines.size(), 5);
    const QJsonObject read = ReadWithPandas(csv);
    ASSERT_EQ(read["times"].toArray().size(), 4);
    const QDateTime modified = QFileInfo(data).lastModified();
    // The CSV's columns in the file's column order: ppm, °C, Dew°C, Wet°C, RH%, °F, Dew°F, Wet°F.
    const int fileColumn[8] = {2, 3, 7, 6, 4, 8, 5, 9};
    for (int i = 0; i < 4; ++i) {
        const QStringList cells = lines[i + 1].split('\t');
        const QDateTime time =
            QDateTime::fromString(read["times"].toArray()[i].toString(), Qt::ISODate);
        ASSERT_TRUE(time.isValid()) << i;
        // The time of day in local time must equal the text in the data file's time field.
        EXPECT_EQ(time.toLocalTime().time().toString("hh:mm:ss"), cells[1]);
        // The date must lie within an hour of the file's modification time, because the recording
        // just ended.
        EXPECT_LT(std::abs(time.secsTo(modified)), 3600) << time.toString().toStdString();
        const QStringList row = Row(read, i);
        EXPECT_EQ(row[0], cells[0]);
        for (int c = 0; c < 8; ++c) {
            const QString cell = cells[fileColumn[c]];
            // Over-range and missing markers in the file must come out as NaN.
            if (cell.contains("OL") || cell == "----") {
                EXPECT_EQ(row[1 + c], "NaN");
            } else {
                // The decimal comma is turned into a point before the two values are compared.
                EXPECT_DOUBLE_EQ(row[1 + c].toDouble(), QString(cell).replace(',', '.').toDouble())
                    << cell.toStdString();
            }
        }
    }
}

// Each refused argument list must exit with 2 and name its problem. Afterwards x.csv must not
// exist and the pre-existing CSV must still hold "keep".
TEST(CsvConvert, BadConversionsSayWhatIsWrongAndWriteNothing) {
    QTemporaryDir dir;
    const QString data = dir.filePath("a.arvd");
    // An empty data file, created only so that the path exists.
    QFile(data).open(QIODevice::WriteOnly);
    const QString existing = dir.filePath("exists.csv");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    struct Case {
        QStringList args;
        const char* said;
    };
    const Case cases[] = {
        {{"--convert", data}, "--convert needs --csv"},
        {{"--csv", "x.csv"}, "--csv needs --convert"},
        {{"--convert", dir.filePath("none.arvd"), "--csv", dir.filePath("x.csv")},
         "the data file does not exist"},
        {{"--convert", dir.path(), "--csv", dir.filePath("x.csv")}, "not a regular file"},
        {{"--convert", data, "--csv", existing}, "the CSV file exists"},
        {{"--convert", data, "--csv", data, "--force"}, "the CSV file is the data file"},
        {{"--convert", data, "--csv", dir.filePath("x.csv"), "--date", "2026-02-29"}, "bad --date"},
        {{"--convert", data, "--csv", "-", "--date", "2026-02-28", "--start-date", "2026-02-28"},
         "exclude each other"},
        {{"--convert", data, "--csv", "-", "--port", "COM2"}, "cannot be combined with --port"},
        {{"--date", "2026-01-01"}, "--date needs --convert"},
    };
    for (const Case& c : cases) {
        RecProcess rec;
        rec.Start(c.args);
        ASSERT_TRUE(rec.WaitEnd(30000));
        EXPECT_EQ(rec.ExitCode(), 2) << c.said;
        EXPECT_TRUE(rec.Err().contains(c.said)) << rec.Err().toStdString();
    }
    // Several cases name x.csv, and none of them may have created it.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.csv")));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
}

TEST(CsvConvert, AFullDiskLeavesNoCsvCutShort) {
    QTemporaryDir dir;
    const QString data = dir.filePath("big.arvd");
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        std::string bytes;
        // Enough records that the CSV grows well past the file size limit below.
        for (int n = 1; n <= 20000; ++n)
            bytes += recording::EncodeLine(
                std::to_string(n) + "\t10:00:00\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3");
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    const QString csv = dir.filePath("big.csv");
    RecProcess rec;
    // A file size limit of 64 kB stands in for a full disk.
    rec.Start({"--convert", data, "--csv", csv}, "ulimit -f 64");
    ASSERT_TRUE(rec.WaitEnd(30000));
    // Exit code 1 marks a write failure, as opposed to 2 for bad options. The CSV cut short must
    // not be left behind.
    EXPECT_EQ(rec.ExitCode(), 1);
    EXPECT_TRUE(rec.Err().contains("the CSV could not be written")) << rec.Err().toStdString();
    EXPECT_FALSE(QFile::exists(csv));
}

}  // namespace
}  // namespace airv::recorder
