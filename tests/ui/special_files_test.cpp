// "Open" and recording when the chosen name is not a regular file: each is
// refused at once with a message saying what it is, instead of freezing the
// window on a FIFO or reading /dev/zero without end. A refused create says why.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <thread>

#include "recording_test_support.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

using testing::RecordingRig;

struct Special {
    const char* what;
    QString path;
    const char* kind;
};

// A Unix socket bound at `path`; the name stays when the socket is closed.
void BindSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

std::vector<Special> SpecialFiles(const RecordingRig& rig) {
    const QString fifo = rig.Path("pipe.arvd");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    // A socket cannot even be opened, unlike the others.
    const QString socket = rig.Path("socket.arvd");
    BindSocket(socket);
    return {
        {"FIFO", fifo, "FIFO"},
        {"folder", rig.dir.path(), "folder"},
        {"endless device", QStringLiteral("/dev/zero"), "character device"},
        {"socket", socket, "socket"},
    };
}

TEST(SpecialFiles, OpenRefusesThemWithAMessage) {
    RecordingRig rig;
    for (const Special& c : SpecialFiles(rig)) {
        SCOPED_TRACE(c.what);
        rig.fakes.messageBox.shown.clear();
        rig.AnswerOpen(c.path);
        rig.Click(ui::Command::OpenFile);
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        const QString text = rig.fakes.messageBox.shown[0].text;
        EXPECT_TRUE(text.contains(c.kind)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
        ASSERT_NE(rig.lists->FileList(), nullptr);
        EXPECT_EQ(rig.lists->FileList()->Model().GridRowCount(), 1);
    }
}

TEST(SpecialFiles, RecordingRefusesThemWithAMessage) {
    RecordingRig rig;
    for (const Special& c : SpecialFiles(rig)) {
        SCOPED_TRACE(c.what);
        rig.fakes.messageBox.shown.clear();
        rig.StartRecording(c.path);
        EXPECT_FALSE(rig.recorder->Recording());
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        const QString text = rig.fakes.messageBox.shown[0].text;
        EXPECT_TRUE(text.contains(c.kind)) << text.toStdString();
    }
    // A FIFO whose reader is there: writing would go to that program, not
    // into a file.
    const QString fifo = rig.Path("pipe.arvd");
    std::thread reader([&] {
        QFile end(fifo);
        if (end.open(QIODevice::ReadOnly)) end.readAll();
    });
    rig.fakes.messageBox.shown.clear();
    rig.StartRecording(fifo);
    EXPECT_FALSE(rig.recorder->Recording());
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    // Let the reader go.
    QFile writer(fifo);
    if (writer.open(QIODevice::WriteOnly)) writer.close();
    reader.join();
}

TEST(SpecialFiles, ARefusedRecordingSaysWhy) {
    RecordingRig rig;
    const QString path = rig.Path("gone/room.arvd");
    rig.StartRecording(path);
    EXPECT_FALSE(rig.recorder->Recording());
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    const QString text = rig.fakes.messageBox.shown[0].text;
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains("the folder " + rig.Path("gone") + " does not exist"))
        << text.toStdString();
}

}  // namespace
}  // namespace airv::ui
