// airvantis-rec's /metrics against hostile clients on loopback, as a program
// on meter-sim: a client that pipelines scrapes and never reads, clients
// that send header lines without end, and a flood of idle connections at a
// low limit of open files (with a replugged meter and a restarted broker to
// reach again). Throughout, every sample must come on its 960 ms
// tick with its stamp on time, and the recorder's memory must stay bounded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <iostream>
#include <memory>
#include <vector>

#include "recorder/recorder_processes.h"

namespace airv::recorder {
namespace {

using testing::RecProcess;
using testing::SimProcess;

// Resident memory of a process in KiB, 0 when it cannot be read.
qint64 RssKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The attackers: each step tops its connections up and feeds them.
class Attack {
  public:
    virtual ~Attack() = default;
    virtual void Step(quint16 port) = 0;
    int closedByServer = 0;  // connections the recorder ended

  protected:
    // Sockets the server closed are counted and replaced.
    void Sweep(std::vector<std::unique_ptr<QTcpSocket>>& sockets) {
        for (auto& s : sockets) {
            if (s && s->state() == QAbstractSocket::UnconnectedState) {
                ++closedByServer;
                s.reset();
            }
        }
    }
    static std::unique_ptr<QTcpSocket> Open(quint16 port, qint64 readBuffer) {
        auto s = std::make_unique<QTcpSocket>();
        s->setReadBufferSize(readBuffer);
        s->connectToHost(QHostAddress::LocalHost, port);
        return s;
    }
};

// Pipelined scrapes as fast as they go out, answers never read.
class PipeliningNonReader final : public Attack {
  public:
    void Step(quint16 port) override {
        Sweep(sockets_);
        if (!sockets_[0]) sockets_[0] = Open(port, 1);
        QTcpSocket& s = *sockets_[0];
        if (s.state() != QAbstractSocket::ConnectedState || s.bytesToWrite() > 256 * 1024) return;
        QByteArray burst;
        for (int i = 0; i < 2000; ++i) burst += "GET /metrics HTTP/1.1\r\nHost: rec\r\n\r\n";
        s.write(burst);
        requests += 2000;
    }
    std::uint64_t requests = 0;

  private:
    std::vector<std::unique_ptr<QTcpSocket>> sockets_ = std::vector<std::unique_ptr<QTcpSocket>>(1);
};

// 20 requests whose header lines never end.
class EndlessHeaders final : public Attack {
  public:
    void Step(quint16 port) override {
        Sweep(sockets_);
        for (auto& s : sockets_) {
            if (!s) {
                s = Open(port, 1);
                s->write("GET /metrics HTTP/1.1\r\nHost: rec\r\n");
            }
            if (s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() > 64 * 1024)
                continue;
            QByteArray lines;
            for (int i = 0; i < 500; ++i) lines += "X-Filler: " + QByteArray(40, 'f') + "\r\n";
            s->write(lines);
            sent += lines.size();
        }
    }
    qint64 sent = 0;

  private:
    std::vector<std::unique_ptr<QTcpSocket>> sockets_ =
        std::vector<std::unique_ptr<QTcpSocket>>(20);
};

// 2,000 connections that send nothing.
class IdleFlood final : public Attack {
  public:
    void Step(quint16 port) override {
        Sweep(sockets_);
        int opened = 0;
        for (auto& s : sockets_) {
            if (!s && opened < 200) {  // a few hundred per step, not all at once
                s = Open(port, 1024);
                ++opened;
            }
        }
    }

  private:
    std::vector<std::unique_ptr<QTcpSocket>> sockets_ =
        std::vector<std::unique_ptr<QTcpSocket>>(2000);
};

struct Sampled {
    qint64 unixMs;
    QString stamp;
    qint64 record;
    QJsonValue co2;
};

std::vector<Sampled> ParseSamples(const QStringList& lines) {
    std::vector<Sampled> out;
    for (const QString& line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        const QDateTime t = QDateTime::fromString(o["time"].toString(), Qt::ISODateWithMs);
        out.push_back(
            {t.toMSecsSinceEpoch(), o["stamp"].toString(), o["record"].toInteger(), o["co2_ppm"]});
    }
    return out;
}

// Seconds of the day of "hh:mm:ss".
int SecondsOfDay(const QString& stamp) {
    const QStringList p = stamp.split(':');
    return p.value(0).toInt() * 3600 + p.value(1).toInt() * 60 + p.value(2).toInt();
}

class HostileClients : public ::testing::Test {
  protected:
    void SetUp() override {
        // This side holds the idle flood's 2,000 sockets.
        struct rlimit files {};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
        setrlimit(RLIMIT_NOFILE, &files);
        ASSERT_TRUE(sim_.Ready());
        QString error;
        ASSERT_TRUE(broker_.Start(&error)) << error.toStdString();
        ASSERT_TRUE(sub_.Start(broker_.Port(), "hostile/+/reading", &error)) << error.toStdString();
    }
    // The newest sample number the broker passed on.
    qint64 NewestPublished() {
        qint64 newest = 0;
        for (const QString& line : sub_.Lines())
            newest = std::max(newest, QJsonDocument::fromJson(line.section(' ', 1).toUtf8())
                                          .object()["sample"]
                                          .toInteger());
        return newest;
    }
    SimProcess sim_;
    airv::testing::MosquittoBroker broker_;
    airv::testing::Subscriber sub_;
    QTemporaryDir dir_;
};

TEST_F(HostileClients, SamplesStayOnTheirTickAndMemoryStaysBounded) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Attack>()> make;
    };
    const Case cases[] = {
        {"pipelining client that never reads",
         [] { return std::make_unique<PipeliningNonReader>(); }},
        {"20 requests with endless header lines",
         [] { return std::make_unique<EndlessHeaders>(); }},
        {"2000 idle connections at ulimit -n 128", [] { return std::make_unique<IdleFlood>(); }},
    };
    constexpr int kAttackMs = 15000;
    for (const Case& c : cases) {
        const quint16 port = airv::testing::FreeLoopbackPort();
        const QString path = dir_.filePath(QStringLiteral("hostile-%1.arvd").arg(port));
        RecProcess rec(sim_.PortsFolder());
        // Under AddressSanitizer freed memory waits in a quarantine of up to
        // 256 MB before it is reused: resident memory would then measure the
        // sanitizer, not the recorder. A small quarantine keeps it honest.
        const QByteArray asan = qgetenv("ASAN_OPTIONS");
        rec.SetEnv("ASAN_OPTIONS", QString::fromLocal8Bit(asan + (asan.isEmpty() ? "" : ":")) +
                                       "quarantine_size_mb=4");
        rec.Start({"-p", "COM3", "-s", "1", "--format", "json", "-o", path, "--prometheus-listen",
                   QStringLiteral("127.0.0.1:%1").arg(port), "--mqtt",
                   QStringLiteral("127.0.0.1:%1").arg(broker_.Port()), "--mqtt-topic", "hostile",
                   "--mqtt-discovery", "off"},
                  "ulimit -n 128");
        ASSERT_TRUE(rec.WaitOutLines(3, 20000)) << c.name << ": " << rec.Err().toStdString();
        const qint64 rssBefore = RssKiB(rec.Pid());
        const qsizetype firstDuring = rec.OutLines().size();

        std::unique_ptr<Attack> attack = c.make();
        qint64 rssPeak = rssBefore;
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&] {
            attack->Step(port);
            rssPeak = std::max(rssPeak, RssKiB(rec.Pid()));
        });
        drive.start(10);
        const bool replugCheck = std::string(c.name).find("idle") != std::string::npos;
        bool readingAfterReplug = true;
        bool publishedAfterRestart = true;
        if (replugCheck) {
            // With the files taken by the flood, a replugged meter is still
            // opened again: the recorder keeps descriptors for itself.
            ASSERT_TRUE(airv::testing::WaitFor([&] { return attack->closedByServer > 100; }, 10000))
                << c.name << ": the flood never reached the connection limit";
            sim_.Command("unplug");
            ASSERT_TRUE(rec.WaitOutLines(static_cast<int>(rec.OutLines().size()) + 3, 10000));
            sim_.Command("replug");
            const qsizetype replugged = rec.OutLines().size();
            readingAfterReplug = airv::testing::WaitFor(
                [&] {
                    const auto s = ParseSamples(rec.OutLines().mid(replugged));
                    for (const Sampled& x : s)
                        if (x.co2.isDouble()) return true;
                    return false;
                },
                kAttackMs);
            // And a broker that went away is reached again.
            broker_.Stop();
            const qint64 before = NewestPublished();
            QString error;
            ASSERT_TRUE(broker_.Start(&error)) << error.toStdString();
            publishedAfterRestart =
                airv::testing::WaitFor([&] { return NewestPublished() > before + 1; }, 30000);
        }
        const qsizetype target = firstDuring + kAttackMs / 960;
        ASSERT_TRUE(rec.WaitOutLines(static_cast<int>(target), kAttackMs + 15000))
            << c.name << ": " << rec.Err().toStdString();
        drive.stop();
        // The recorder ended connections: the pipeliner, every endless
        // request, the connections over its limit.
        EXPECT_GT(attack->closedByServer, 0) << c.name;
        const int closed = attack->closedByServer;
        attack.reset();
        const qint64 rssAfter = RssKiB(rec.Pid());

        // A proper scrape is served once the attack is over.
        QByteArray answer;
        ASSERT_TRUE(airv::testing::WaitFor(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port);
                if (!s.waitForConnected(1000)) return false;
                s.write("GET /metrics HTTP/1.1\r\nHost: rec\r\nConnection: close\r\n\r\n");
                answer.clear();
                airv::testing::WaitFor(
                    [&] {
                        answer += s.readAll();
                        return s.state() == QAbstractSocket::UnconnectedState;
                    },
                    3000);
                return answer.startsWith("HTTP/1.1 200 OK");
            },
            20000))
            << c.name << ": " << answer.left(200).toStdString();
        EXPECT_TRUE(answer.contains("airvantis_samples_total")) << c.name;
        rec.Signal(SIGTERM);
        ASSERT_TRUE(rec.WaitEnd(10000));
        EXPECT_EQ(rec.ExitCode(), 0) << c.name << ": " << rec.Err().toStdString();

        const std::vector<Sampled> s = ParseSamples(rec.OutLines());
        qint64 worstGapDeviation = 0;
        int worstStampOffset = 0;
        for (std::size_t i = static_cast<std::size_t>(firstDuring); i < s.size(); ++i) {
            EXPECT_EQ(s[i].record, s[i - 1].record + 1) << c.name << ": a record is missing";
            const qint64 gap = s[i].unixMs - s[i - 1].unixMs;
            worstGapDeviation = std::max(worstGapDeviation, std::abs(gap - 960));
            EXPECT_NEAR(gap, 960, 150) << c.name << ": sample " << s[i].record;
            // The stamp names the second the sample was taken in.
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(s[i].unixMs);
            const int now = local.time().msecsSinceStartOfDay() / 1000;
            int offset = SecondsOfDay(s[i].stamp) - now;
            if (offset > 43200) offset -= 86400;
            if (offset < -43200) offset += 86400;
            worstStampOffset = std::max(worstStampOffset, std::abs(offset));
            EXPECT_LE(std::abs(offset), 3) << c.name << ": stamp " << s[i].stamp.toStdString();
        }
        EXPECT_TRUE(readingAfterReplug) << c.name << ": no reading after the replug";
        EXPECT_TRUE(publishedAfterRestart) << c.name << ": MQTT did not reconnect";
        EXPECT_LT(rssPeak - rssBefore, 40 * 1024) << c.name;
        std::cout << "[ figures  ] " << c.name << ": RSS " << rssBefore / 1024 << " MB before, "
                  << rssPeak / 1024 << " MB at most, " << rssAfter / 1024
                  << " MB after; worst sample gap deviation " << worstGapDeviation << " ms over "
                  << (s.size() - static_cast<std::size_t>(firstDuring))
                  << " samples; worst stamp offset " << worstStampOffset << " s; " << closed
                  << " connections ended by the recorder\n";
    }
}

}  // namespace
}  // namespace airv::recorder
