#pragma once
// meter-sim as a separate process that publishes COM n in a ports folder, for
// the tests that run the real programs against it; killed at the end.
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace airv::testing {

class MeterSimProcess {
  public:
    explicit MeterSimProcess(QString portsFolder, int comNumber = 1)
        : portsFolder_(std::move(portsFolder)), comNumber_(comNumber) {}
    ~MeterSimProcess() { Kill(); }

    // Starts it and waits for its COM link: the pty it published, or empty.
    QString Start(const QStringList& extra = {}) {
        process_.start(
            QStringLiteral(AIRV_BIN_DIR) + "/meter-sim",
            QStringList{"--com", QString::number(comNumber_), "--ports-dir", portsFolder_} + extra);
        if (!process_.waitForStarted(5000)) return {};
        const QString link = LinkPath();
        if (!QTest::qWaitFor([&] { return QFileInfo(link).isSymLink(); }, 5000)) return {};
        return QFileInfo(link).symLinkTarget();
    }
    void Kill() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString LinkPath() const { return portsFolder_ + "/COM" + QString::number(comNumber_); }
    QProcess& Process() { return process_; }

  private:
    QString portsFolder_;
    int comNumber_;
    QProcess process_;
};

}  // namespace airv::testing
