// The alerting rules shipped for airvantis-rec (and shown in the README),
// checked and run by Prometheus' promtool on series in the recorder's form.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/real_servers.h"

namespace airv::recorder {
namespace {

// The rules file is read from the source tree named by AIRV_SOURCE_DIR, not from an installed
// copy.
const QString kRules = QStringLiteral(AIRV_SOURCE_DIR) + "/src/recorder/airvantis-rec.alerts.yml";

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns promtool's exit code and its output. When promtool cannot be found it returns -1 and a
// message, so a failed assertion says why.
std::pair<int, QByteArray> Promtool(const QStringList& args) {
    const QString promtool = airv::testing::FindProgram("promtool");
    if (promtool.isEmpty()) return {-1, "promtool not found (see scripts/install-deps.sh)"};
    QProcess p;
    // Merged channels let one readAll collect both stdout and stderr for the failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(promtool, args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAll()};
}

// The rules must pass promtool's syntax check, then its unit test on minute-spaced series, and
// every expr line must appear in the README. In the series the meter stops answering from 3m: no
// alert at 4m, firing at 5m. Influx is away from 1m to 7m: firing at 7m, cleared by 9m.
TEST(RecorderAlerts, RulesHoldOnTheRecordersSeries) {
    auto [code, said] = Promtool({"check", "rules", kRules});
    ASSERT_EQ(code, 0) << said.toStdString();

    // Over range arrives as +Inf: the CO2 alert that fired stays firing.
    // An export that is away for six minutes, and one that drops.
    const QByteArray tests = "rule_files:\n  - " + kRules.toUtf8() + R"(
evaluation_interval: 1m
tests:
  - interval: 1m
    input_series:
      - series: 'airvantis_co2_ppm{meter="COM1"}'
        values: '800 1600 1600 1600 1600 1600 1600 +Inf +Inf +Inf +Inf'
      - series: 'airvantis_meter_answering{meter="COM1"}'
        values: '1 1 1 0 0 0 0 0 0 0 0'
      - series: 'airvantis_export_connected{meter="COM1",export="influxdb"}'
        values: '1 0 0 0 0 0 0 0 1 1 1'
      - series: 'airvantis_export_dropped_total{meter="COM1",export="mqtt"}'
        values: '0 0 0 0 0 3 3 3 3 3 3'
    alert_rule_test:
      - eval_time: 10m
        alertname: AirvantisCO2High
        exp_alerts:
          - exp_labels: {severity: warning, meter: COM1}
            exp_annotations:
              summary: "CO2 at COM1 is +Inf ppm"
      - eval_time: 4m
        alertname: AirvantisMeterSilent
        exp_alerts: []
      - eval_time: 5m
        alertname: AirvantisMeterSilent
        exp_alerts:
          - exp_labels: {severity: warning, meter: COM1}
            exp_annotations:
              summary: "The meter COM1 sends no readings"
      - eval_time: 7m
        alertname: AirvantisExportDown
        exp_alerts:
          - exp_labels: {severity: warning, meter: COM1, export: influxdb}
            exp_annotations:
              summary: "influxdb of COM1 cannot deliver"
      - eval_time: 9m
        alertname: AirvantisExportDown
        exp_alerts: []
      - eval_time: 6m
        alertname: AirvantisExportDropping
        exp_alerts:
          - exp_labels: {severity: critical, meter: COM1, export: mqtt}
            exp_annotations:
              summary: "mqtt of COM1 drops samples"
)";
    // promtool test rules takes a file, so the YAML is written to a temporary one. The rule file
    // path inside it is absolute.
    QTemporaryDir dir;
    const QString testFile = dir.filePath("alerts_test.yml");
    QFile f(testFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tests);
    f.close();
    // std::tie reuses the structured bindings from the syntax check.
    std::tie(code, said) = Promtool({"test", "rules", testFile});
    EXPECT_EQ(code, 0) << said.toStdString();

    // The README shows the same rules.
    const QByteArray readme = ReadAll(QStringLiteral(AIRV_SOURCE_DIR) + "/README.md");
    // Each expr line, trimmed, must occur verbatim in the README. A missing README reads as empty,
    // so every line is then reported.
    for (const QByteArray& line : ReadAll(kRules).split('\n')) {
        if (line.trimmed().startsWith("expr:")) {
            EXPECT_TRUE(readme.contains(line.trimmed())) << "README lacks " << line.toStdString();
        }
    }
}

}  // namespace
}  // namespace airv::recorder
