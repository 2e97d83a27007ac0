// The Qt message box must survive its parent window being closed while the
// box is open: list windows close on their own (renewal, a silent meter).
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/common/qt_message_box.h"

namespace airv::ui {
namespace {

TEST(QtMessageBoxTest, ParentDeletedWhileTheBoxIsOpenEndsTheBox) {
    auto* parent = new QWidget;
    parent->show();
    bool boxWasShown = false;
    QTimer::singleShot(50, [&] {
        boxWasShown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        delete parent;
    });
    // Should the deletion not end the box, this ends the test instead of a hang.
    QTimer::singleShot(3000, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QtMessageBox box;
    box.Show(parent, QStringLiteral("text"), QString(), MessageBox::Icon::Critical);
    EXPECT_TRUE(boxWasShown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace airv::ui
