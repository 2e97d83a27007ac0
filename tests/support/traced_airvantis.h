#pragma once
// airvantis as a separate process, offscreen, with AIRV_TRACE=1 so that what
// its main window shows and every message it gives come out on standard
// error, one line each; COM n is confirmed without a click.
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTest>

namespace airv::testing {

class TracedAirvantis {
  public:
    TracedAirvantis(const QString& portsFolder, const QString& settingsFolder, int comNumber = 1) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AIRV_PORTS_DIR", portsFolder);
        env.insert("AIRV_SETTINGS_DIR", settingsFolder);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("AIRV_AUTO_PORT", QString::number(comNumber));
        env.insert("AIRV_TRACE", "1");
        process_.setProcessEnvironment(env);
        process_.setReadChannel(QProcess::StandardError);
    }
    ~TracedAirvantis() { Kill(); }

    bool Start() {
        process_.start(QStringLiteral(AIRV_BIN_DIR) + "/airvantis", {});
        return process_.waitForStarted(5000);
    }
    void Kill() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The next trace line matching `pattern`, or empty after `timeoutMs`.
    QString WaitForLine(const QString& pattern, int timeoutMs) {
        const QRegularExpression re(pattern);
        QDeadlineTimer deadline(timeoutMs);
        while (true) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                seen_ += line + '\n';
                if (re.match(line).hasMatch()) return line;
            }
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return {};
            // The loop judges the deadline and the end of the process.
            static_cast<void>(QTest::qWaitFor(
                [&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
                static_cast<int>(deadline.remainingTime())));
        }
    }
    // Every line read so far.
    const QString& Seen() const { return seen_; }
    std::string Tail() const { return seen_.right(2000).toStdString(); }
    QProcess& Process() { return process_; }

  private:
    QProcess process_;
    QString seen_;
};

}  // namespace airv::testing
