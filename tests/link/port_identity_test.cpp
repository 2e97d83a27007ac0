// What SerialMeterPort agrees to open: the device its COM entry names, when
// that name is clean and the device is no one's terminal; after a hang-up,
// only that device again, never whatever took over its name.
#include <gtest/gtest.h>

#include <termios.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "link/com_resolver.h"
#include "link/serial_meter_port.h"
#include "support/pty.h"

namespace {

using airv::link::SerialMeterPort;
using airv::testing::Pty;

class PortIdentity : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        port_.SetPortsFolder(dir_.path());
    }
    QString Entry() const { return dir_.filePath("COM7"); }
    void WriteEntry(const QByteArray& bytes) {
        QFile::remove(Entry());
        QFile file(Entry());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void LinkEntry(const QString& target) {
        QFile::remove(Entry());
        ASSERT_TRUE(QFile::link(target, Entry()));
    }
    QString OpenFails() {
        QString detail;
        EXPECT_FALSE(port_.Open(7, &detail));
        EXPECT_FALSE(port_.IsOpen());
        return detail;
    }

    QTemporaryDir dir_;
    SerialMeterPort port_;
};

TEST_F(PortIdentity, EntriesThatNameNoUsableDeviceAreRefusedWithTheReason) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    const QByteArray slave = pty.Slave().toLocal8Bit();
    const struct {
        const char* name;
        QByteArray text;
        const char* reason;
    } files[] = {
        // The NUL once sent the serial layer's lock code into endless recursion.
        {"NUL inside", QByteArray("/dev/null\0x\n", 12), "control characters"},
        {"escape sequence", slave + "\x1b[2J\n", "control characters"},
        {"relative name", QByteArray("pts/0\n"), "not an absolute path"},
        {"overlong name", "/" + QByteArray(300, 'a') + "\n", "longer than 255 bytes"},
        {"empty file", QByteArray("\n"), "(empty)"},
        {"not a terminal", QByteArray("/dev/null\n"), "not a serial device"},
    };
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        WriteEntry(c.text);
        const QString detail = OpenFails();
        EXPECT_TRUE(detail.startsWith("COM 7: ")) << detail.toStdString();
        EXPECT_TRUE(detail.contains(c.reason)) << detail.toStdString();
    }

    // Entries that are neither a link nor a file say what they are.
    QFile::remove(Entry());
    ASSERT_EQ(::mkfifo(QFile::encodeName(Entry()).constData(), 0600), 0);
    EXPECT_TRUE(
        OpenFails().contains("is a FIFO (named pipe), not a link or a file naming a device"));
    QFile::remove(Entry());
    ASSERT_TRUE(QDir().mkdir(Entry()));
    EXPECT_TRUE(OpenFails().contains("is a folder, not a link or a file naming a device"));
    QDir().rmdir(Entry());
    // A link to a FIFO is no serial device either.
    const QString fifo = dir_.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    LinkEntry(fifo);
    EXPECT_TRUE(OpenFails().contains(fifo + " is a FIFO (named pipe), not a serial device"));

    // The same pty named cleanly opens.
    WriteEntry(slave + "\n");
    QString detail;
    EXPECT_TRUE(port_.Open(7, &detail)) << detail.toStdString();
}

TEST_F(PortIdentity, ATerminalInUseByASessionIsNeverOpened) {
    Pty terminal;
    ASSERT_TRUE(terminal.Ok());
    ASSERT_TRUE(terminal.StartSession());
    termios before{};
    ASSERT_TRUE(terminal.Settings(&before));
    LinkEntry(terminal.Slave());
    const QString detail = OpenFails();
    EXPECT_TRUE(detail.contains("is the terminal of a running session (process " +
                                QString::number(terminal.SessionPid())))
        << detail.toStdString();
    termios after{};
    ASSERT_TRUE(terminal.Settings(&after));
    EXPECT_EQ(after.c_lflag, before.c_lflag);  // still cooked, still echoing
    EXPECT_NE(after.c_lflag & ICANON, 0u);
}

// The aliases name no session's terminal, yet /dev/tty is the opener's own
// terminal and the others are consoles: refused by their numbers, however
// they are named, before anything opens them.
TEST_F(PortIdentity, TerminalAliasesAndConsolesAreNeverOpened) {
    const struct {
        const char* device;
        const char* reason;
    } aliases[] = {
        {"/dev/tty", " is the terminal of whichever program opens it, not a meter"},
        {"/dev/console", " is the system console, not a meter"},
        {"/dev/tty0", " is the virtual console in front, not a meter"},
        {"/dev/ptmx", " is the pseudo-terminal multiplexer, not a meter"},
    };
    for (const auto& a : aliases) {
        SCOPED_TRACE(a.device);
        const QString device = QString::fromLatin1(a.device);
        ASSERT_TRUE(QFileInfo::exists(device)) << "this machine has no " << a.device;
        // Stop here rather than let a port below open a console.
        const std::string refused = (device + a.reason).toStdString();
        ASSERT_EQ(airv::link::DeviceRefusal(device).toStdString(), refused);

        LinkEntry(device);
        EXPECT_EQ(OpenFails().toStdString(), "COM 7: " + refused);
        WriteEntry(device.toLocal8Bit() + "\n");
        EXPECT_EQ(OpenFails().toStdString(), "COM 7: " + refused);
        SerialMeterPort byPath;
        QString detail;
        EXPECT_FALSE(byPath.OpenDevice(device, &detail));
        EXPECT_EQ(detail.toStdString(), refused);
    }
}

TEST_F(PortIdentity, ALockedDeviceIsReportedAsLockedNotAsAPermissionProblem) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    LinkEntry(pty.Slave());
    QString detail;
    ASSERT_TRUE(port_.Open(7, &detail)) << detail.toStdString();
    // A second port on the same device finds the first one's lock file,
    // held by this very process.
    SerialMeterPort second;
    second.SetPortsFolder(dir_.path());
    EXPECT_FALSE(second.Open(7, &detail));
    EXPECT_TRUE(detail.contains("the device is in use by process " +
                                QString::number(QCoreApplication::applicationPid())))
        << detail.toStdString();
    EXPECT_FALSE(detail.contains("usermod")) << detail.toStdString();
    EXPECT_FALSE(detail.contains("group")) << detail.toStdString();
}

TEST_F(PortIdentity, AfterAHangUpOnlyTheRepublishedEntryIsOpenedAgain) {
    const struct {
        const char* name;
        bool byCom;        // COM 7 through its entry, else OpenDevice(path)
        bool byLink;       // OpenDevice of the entry link itself
        bool republished;  // a new link brings the device back
    } cases[] = {
        {"COM entry", true, false, true},
        {"device opened through a link", false, true, true},
        {"device opened by its node", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialMeterPort port;
        port.SetPortsFolder(dir_.path());
        auto meter = std::make_unique<Pty>();
        ASSERT_TRUE(meter->Ok());
        const QString name = meter->Slave();
        LinkEntry(name);
        QString detail;
        const bool opened =
            c.byCom ? port.Open(7, &detail) : port.OpenDevice(c.byLink ? Entry() : name, &detail);
        ASSERT_TRUE(opened) << detail.toStdString();
        QSignalSpy lost(&port, &SerialMeterPort::linkLost);
        QSignalSpy restored(&port, &SerialMeterPort::linkRestored);

        // The meter's pty dies; its link stays, as when the simulator is killed.
        meter.reset();
        ASSERT_TRUE(lost.wait(3000));
        // Another pty gets the freed name, and sends.
        std::unique_ptr<Pty> stranger = airv::testing::TakeOverPtyName(name, 5000);
        ASSERT_NE(stranger, nullptr) << "no new pty got the name " << name.toStdString();
        stranger->Write(QByteArray("\x02\x00\x10\xE1\x01\xC2\x00\xFA\x03", 9));
        QTest::qWait(1500);  // several reopen rounds
        EXPECT_EQ(restored.size(), 0);
        EXPECT_FALSE(port.IsConnected());

        // Published again (removed and linked anew): that is the device now.
        QFile::remove(Entry());
        QTest::qWait(300);
        ASSERT_TRUE(QFile::link(name, Entry()));
        EXPECT_EQ(restored.wait(c.republished ? 3000 : 1000), c.republished);
        EXPECT_EQ(port.IsConnected(), c.republished);
        if (c.republished) {
            EXPECT_EQ(port.DevicePath(), c.byLink ? Entry() : name);
        }
        port.Close();
    }
}

}  // namespace
