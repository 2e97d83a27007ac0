#include "ui/main/startup.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/serial_meter_port.h"
#include "session/qt_text.h"
#include "settings/settings.h"
#include "texts/string_table.h"
#include "ui/main/panel.h"

namespace airv::ui {
namespace {

using session::QText;
using texts::Str;

}  // namespace

StartupHooks DefaultStartupHooks() {
    StartupHooks hooks;
    hooks.openPort = [](int comNumber, QString* errorDetail) -> std::unique_ptr<link::MeterPort> {
        return link::OpenMeterPort({comNumber, {}}, errorDetail);
    };
    hooks.runDataCheck = [](session::MeterSession& session, std::function<void(bool)> done) {
        // Connected to the session: should the session go first, so does the wait.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&session, &session::MeterSession::dataCheckFinished,
                                       &session, [connection, done = std::move(done)](bool ok) {
                                           QObject::disconnect(*connection);
                                           done(ok);
                                       });
        session.StartDataCheck();
    };
    hooks.endProgram = [](int code) { QCoreApplication::exit(code); };
    return hooks;
}

PortWindow::PortWindow(const AppState& state, QWidget* parent) : QWidget(parent) {
    const unsigned lang = state.settings.Language;
    setObjectName(QStringLiteral("Port"));
    setWindowTitle(QStringLiteral("COM Port"));
    ports_ = new QComboBox(this);
    ports_->setObjectName(QStringLiteral("Ports"));
    for (int n = 1; n <= 16; ++n) ports_->addItem(QText(Str::StrCOM, lang) + QString::number(n));
    ports_->setCurrentIndex(0);
    auto* ok = new QPushButton(QText(Str::StrOK, lang), this);
    ok_ = ok;
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    // OK starts with the focus, so Space presses it as Return and Enter do.
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this,
            [this] { emit confirmed(ports_->currentIndex() + 1); });

    // Two quick buttons kept out of sight: they skip the data check.
    for (int n : {1, 2}) {
        auto* quick = new QPushButton(QStringLiteral("COM%1").arg(n), this);
        quick->setObjectName(QStringLiteral("Port%1").arg(n));
        quick->hide();
        connect(quick, &QPushButton::clicked, this, [this, n] { emit confirmedWithoutCheck(n); });
    }

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ports_, 1);
    layout->addWidget(ok);
    setMinimumWidth(260);
    // A list and a button: a fixed size and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

void PortWindow::keyPressEvent(QKeyEvent* event) {
    // OK is the default button: Return and keypad Enter press it wherever
    // the focus is (the list passes them on unless its popup is open).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ok_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PortWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    QWidget::closeEvent(event);
}

Startup::Startup(AppState& state, Platform& platform, StartupHooks hooks)
    : state_(state), platform_(platform), hooks_(std::move(hooks)) {}

Startup::~Startup() {
    // The window goes before the session it observes.
    panel_.reset();
    session_.reset();
    delete portWindow_.data();
}

void Startup::Begin() {
    std::string settingsProblem;
    state_.settings = settings::ReadSettingsFile(state_.settingsFolder, &settingsProblem);
    if (!settingsProblem.empty()) {
        platform_.messageBox.Show(nullptr, QString::fromStdString(settingsProblem), MessageTitle(),
                                  MessageBox::Icon::Information);
    }
    portWindow_ = new PortWindow(state_);
    portWindow_->setAttribute(Qt::WA_DeleteOnClose);
    connect(portWindow_, &PortWindow::confirmed, this, [this](int n) { Confirm(n, true); });
    connect(portWindow_, &PortWindow::confirmedWithoutCheck, this,
            [this](int n) { Confirm(n, false); });
    // Closing the port choice without a port ends the program; nothing else would.
    connect(portWindow_, &PortWindow::closing, this, [this] {
        if (!busy_ && !panel_) hooks_.endProgram(0);
    });
    portWindow_->show();
}

void Startup::ConfirmSelected() {
    if (portWindow_) Confirm(portWindow_->Ports()->currentIndex() + 1, true);
}

void Startup::Confirm(int comNumber, bool check) {
    // A second click while the check waits would load a second main window.
    if (busy_ || panel_) return;
    busy_ = true;
    if (!LoadPanel(comNumber)) return;
    if (!check) {
        session_->StartLiveCycle();
        Succeed();
        return;
    }
    session_->StopLiveCycle();
    hooks_.runDataCheck(*session_, [this](bool ok) {
        if (!ok) {
            Fail(QString());
            return;
        }
        session_->StartLiveCycle();
        Succeed();
    });
}

bool Startup::LoadPanel(int comNumber) {
    state_.CommPortNumber = comNumber;
    QString detail;
    std::unique_ptr<link::MeterPort> port = hooks_.openPort(comNumber, &detail);
    if (!port) {
        Fail(detail);
        return false;
    }
    session_ = std::make_unique<session::MeterSession>(std::move(port));
    panel_ = std::make_unique<Panel>(state_, platform_, *session_);
    connect(panel_.get(), &Panel::closed, this, [this] {
        session_->StopLiveCycle();
        hooks_.endProgram(0);
    });
    if (hooks_.panelCreated) hooks_.panelCreated(*panel_);
    return true;
}

void Startup::Fail(const QString& detail) {
    QString text = QText(Str::StrDeviceErrMessage, state_.settings.Language);
    // The second line says which device and why, so the user can act on it.
    if (!detail.isEmpty()) text += QStringLiteral("\n") + detail;
    platform_.messageBox.Show(portWindow_, text, QString(), MessageBox::Icon::None);
    hooks_.endProgram(1);
}

void Startup::Succeed() {
    panel_->show();
    if (hooks_.panelShown) hooks_.panelShown(*panel_);
    if (portWindow_) portWindow_->close();
    busy_ = false;
}

}  // namespace airv::ui
