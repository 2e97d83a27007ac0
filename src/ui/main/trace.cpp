#include "ui/main/trace.h"

#include <QLabel>
#include <cstdio>

#include "ui/main/panel.h"

namespace airv::ui {

bool TraceEnabled() {
    return qEnvironmentVariableIntValue("AIRV_TRACE") == 1;
}

void TraceLine(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "airvantis: %s\n", bytes.constData());
    std::fflush(stderr);
}

void TracePanel(Panel& panel) {
    const auto text = [&panel](const char* name) {
        const auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QString();
    };
    auto& session = panel.Session();
    // Connected after the window's own slots, so the labels already hold the
    // texts of this frame.
    QObject::connect(&session, &session::MeterSession::readingsUpdated, &panel, [text] {
        TraceLine(QStringLiteral("shown CO2=%1 T=%2 RH=%3 Dew=%4 Wet=%5")
                      .arg(text("LblAir"), text("LblTemperature"), text("LblRH"), text("LblDew"),
                           text("LblWet")));
    });
    const auto com = [text] { TraceLine(QStringLiteral("com ") + text("LblCOM")); };
    QObject::connect(&session, &session::MeterSession::noComStarted, &panel, com);
    QObject::connect(&session, &session::MeterSession::noComEnded, &panel, com);
}

void TracingMessageBox::Show(QWidget* parent, const QString& text, const QString& title,
                             Icon icon) {
    TraceLine(QStringLiteral("message ") +
              QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    inner_.Show(parent, text, title, icon);
}

}  // namespace airv::ui
