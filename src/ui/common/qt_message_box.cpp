#include "ui/common/qt_message_box.h"

#include <QMessageBox>
#include <QPointer>

namespace airv::ui {

void QtMessageBox::Show(QWidget* parent, const QString& text, const QString& title, Icon icon) {
    // On the heap and guarded: a parent closed while the box is open (a list
    // window renewed, the meter gone silent) takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(parent);
    switch (icon) {
        case Icon::Critical:
            box->setIcon(QMessageBox::Critical);
            break;
        case Icon::Information:
            box->setIcon(QMessageBox::Information);
            break;
        case Icon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
    }
    box->setText(text);
    // A blank title rather than the application name: the caller asked for none.
    box->setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
    delete box.data();
}

}  // namespace airv::ui
