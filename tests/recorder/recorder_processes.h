#pragma once
// airvantis-rec and meter-sim as real processes for the recorder tests.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "support/real_servers.h"

namespace airv::recorder::testing {

inline QString BinPath(const QString& name) {
    return QStringLiteral(AIRV_BIN_DIR) + "/" + name;
}

// meter-sim on a pty, published in a ports folder of its own; commands go to
// its standard input.
class SimProcess {
  public:
    explicit SimProcess(int com = 3, double rateHz = 2) : com_(com) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyRead,
                         [this] { output_ += process_.readAll(); });
        process_.start(BinPath("meter-sim"), {"--com", QString::number(com), "--ports-dir",
                                              dir_.path(), "--rate", QString::number(rateHz)});
    }
    ~SimProcess() {
        process_.write("quit\n");
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
    bool Ready() {
        return airv::testing::WaitFor([&] { return QFile::exists(LinkPath()); }, 10000);
    }
    void Command(const QByteArray& line) {
        process_.write(line + "\n");
        process_.waitForBytesWritten(1000);
    }
    // What meter-sim said so far, and a wait for a phrase in it.
    QString Output() const { return QString::fromLocal8Bit(output_); }
    bool WaitOutput(const QString& phrase, int ms) {
        return airv::testing::WaitFor([&] { return Output().contains(phrase); }, ms);
    }
    QString PortsFolder() const { return dir_.path(); }
    QString LinkPath() const { return dir_.filePath(QStringLiteral("COM%1").arg(com_)); }
    int Com() const { return com_; }

  private:
    int com_;
    QTemporaryDir dir_;
    QProcess process_;
    QByteArray output_;
};

// airvantis-rec with the ports folder of a SimProcess; its output collected.
class RecProcess {
  public:
    explicit RecProcess(const QString& portsFolder = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!portsFolder.isEmpty()) env.insert("AIRV_PORTS_DIR", portsFolder);
        process_.setProcessEnvironment(env);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += process_.readAllStandardOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { err_ += process_.readAllStandardError(); });
    }
    ~RecProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    void Start(const QStringList& args, const QString& wrapperShell = {}) {
        if (wrapperShell.isEmpty()) {
            process_.start(BinPath("airvantis-rec"), args);
        } else {
            // `sh -c 'ulimit ...; exec airvantis-rec "$@"' airvantis-rec ARGS`
            process_.start("/bin/sh", QStringList{"-c", wrapperShell + "; exec \"$0\" \"$@\"",
                                                  BinPath("airvantis-rec")} +
                                          args);
        }
    }
    // Runs the event loop until it ended (bounded); true when it did.
    bool WaitEnd(int ms) {
        return airv::testing::WaitFor([&] { return process_.state() == QProcess::NotRunning; }, ms);
    }
    bool WaitOutLines(int n, int ms) {
        return airv::testing::WaitFor([&] { return OutLines().size() >= n; }, ms);
    }
    void Signal(int sig) { ::kill(static_cast<pid_t>(process_.processId()), sig); }
    int ExitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus ExitStatus() const { return process_.exitStatus(); }
    QStringList OutLines() const {
        QStringList lines = QString::fromUtf8(out_).split('\n');
        lines.removeLast();  // the part after the last line end
        return lines;
    }
    QString Err() const { return QString::fromLocal8Bit(err_); }
    qint64 Pid() const { return process_.processId(); }
    // Before Start(): one more variable in the program's environment.
    void SetEnv(const QString& name, const QString& value) {
        QProcessEnvironment env = process_.processEnvironment();
        env.insert(name, value);
        process_.setProcessEnvironment(env);
    }

  private:
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
};

// The lines of a data file without their CR LF (which every line must have).
inline QStringList DataFileLines(const QString& path, bool* allCrLf) {
    QFile f(path);
    *allCrLf = false;
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QList<QByteArray> raw = bytes.split('\n');
    *allCrLf = raw.last().isEmpty();
    raw.removeLast();
    QStringList lines;
    for (const QByteArray& l : raw) {
        if (!l.endsWith('\r')) *allCrLf = false;
        lines << QString::fromLatin1(l.chopped(l.endsWith('\r') ? 1 : 0));
    }
    return lines;
}

}  // namespace airv::recorder::testing
