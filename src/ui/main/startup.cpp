#include "ui/main/startup.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/serial_meter_port.h"
#include "session/qt_text.h"
#include "settings/settings.h"
#include "texts/languages.h"
#include "texts/string_table.h"
#include "ui/common/ui_language.h"
#include "ui/main/panel.h"
#include "ui/workspace/meter_workspace.h"

namespace airv::ui {
namespace {

using session::QText;
using texts::Str;

}  // namespace

StartupHooks DefaultStartupHooks(const QString& portsFolder) {
    StartupHooks hooks;
    hooks.openPort = [portsFolder](int comNumber,
                                   QString* errorDetail) -> std::unique_ptr<link::MeterPort> {
        return link::OpenMeterPort({comNumber, {}, portsFolder}, errorDetail);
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
    hooks.desktopLanguage = [] {
        return texts::DesktopLanguage(texts::LocaleVariablesFromEnvironment());
    };
    return hooks;
}

PortWindow::PortWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Port"));
    setWindowTitle(QText(Str::StrCOMPort));
    ports_ = new QComboBox(this);
    ports_->setObjectName(QStringLiteral("Ports"));
    for (int n = 1; n <= 16; ++n) ports_->addItem(QText(Str::StrCOM) + QString::number(n));
    ports_->setCurrentIndex(0);
    auto* ok = new QPushButton(QText(Str::StrOK), this);
    ok_ = ok;
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    // OK starts with the focus, so Space presses it as Return and Enter do.
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this,
            [this] { emit confirmed(ports_->currentIndex() + 1); });

    // Two quick buttons kept out of sight: they skip the data check.
    for (int n : {1, 2}) {
        const QString caption = QStringLiteral("COM%1").arg(n);  // not a user text: never shown
        auto* quick = new QPushButton(caption, this);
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

Startup::Startup(AppState& state, Platform& platform, MeterWorkspace& workspace, StartupHooks hooks)
    : state_(state), platform_(platform), workspace_(workspace), hooks_(std::move(hooks)) {}

Startup::~Startup() {
    delete portWindow_.data();
}

Panel* Startup::MainWindow() const {
    return workspace_.MainWindow();
}

session::MeterSession* Startup::Session() const {
    return workspace_.Session();
}

void Startup::Begin() {
    std::string settingsProblem;
    settings_ = settings::ReadSettingsFile(state_.settingsFolder, &settingsProblem);
    // The language kept in the settings file wins over the desktop's; every
    // text after this is in it, Qt's own included.
    state_.languageChoice = settings_.Language;
    state_.desktopLanguage = hooks_.desktopLanguage ? hooks_.desktopLanguage() : texts::kEnglish;
    ApplyLanguage(settings_.Language.value_or(state_.desktopLanguage));
    if (!settingsProblem.empty()) {
        // Not a regular file: reading could hang (a FIFO) and replacing it is
        // not ours to do.
        platform_.messageBox.Show(
            nullptr, QText(Str::StrSettingsNotRead, QString::fromStdString(settingsProblem)),
            QText(Str::StrProgramTitle), MessageBox::Icon::Information);
    }
    portWindow_ = new PortWindow();
    portWindow_->setAttribute(Qt::WA_DeleteOnClose);
    connect(portWindow_, &PortWindow::confirmed, this, [this](int n) { Confirm(n, true); });
    connect(portWindow_, &PortWindow::confirmedWithoutCheck, this,
            [this](int n) { Confirm(n, false); });
    // Closing the port choice without a port ends the program; nothing else would.
    connect(portWindow_, &PortWindow::closing, this, [this] {
        if (!busy_ && MainWindow() == nullptr) hooks_.endProgram(0);
    });
    portWindow_->show();
}

void Startup::ConfirmSelected() {
    if (portWindow_) Confirm(portWindow_->Ports()->currentIndex() + 1, true);
}

void Startup::ConfirmLater(int comNumber) {
    if (!portWindow_ || comNumber < 1 || comNumber > portWindow_->Ports()->count()) return;
    portWindow_->Ports()->setCurrentIndex(comNumber - 1);
    QTimer::singleShot(0, this, [this] { ConfirmSelected(); });
}

void Startup::Confirm(int comNumber, bool check) {
    // A second click while the check waits would load a second main window.
    if (busy_ || MainWindow() != nullptr) return;
    busy_ = true;
    if (!LoadPanel(comNumber)) return;
    session::MeterSession& session = *Session();
    if (!check) {
        session.StartLiveCycle();
        Succeed();
        return;
    }
    session.StopLiveCycle();
    hooks_.runDataCheck(session, [this](bool ok) {
        if (!ok) {
            Fail(QString());
            return;
        }
        Session()->StartLiveCycle();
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
    auto session = std::make_unique<session::MeterSession>(std::move(port));
    // From here on the session holds the separator the settings file gave.
    session->SetNumberFormat(settings_.NumberFormat);
    Panel& panel = workspace_.Open(std::move(session));
    connect(&panel, &Panel::closed, this, [this] {
        Session()->StopLiveCycle();
        hooks_.endProgram(0);
    });
    return true;
}

void Startup::Fail(const QString& detail) {
    QString text = QText(Str::StrDeviceErrMessage);
    // The second line says which device and why, so the user can act on it.
    if (!detail.isEmpty()) text += QStringLiteral("\n") + detail;
    platform_.messageBox.Show(portWindow_, text, QString(), MessageBox::Icon::None);
    hooks_.endProgram(1);
}

void Startup::Succeed() {
    MainWindow()->show();
    workspace_.Started();
    if (portWindow_) portWindow_->close();
    busy_ = false;
}

}  // namespace airv::ui
