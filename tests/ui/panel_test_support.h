#pragma once
// Shared set-up of the main-window tests: a Panel observing a session over a
// scripted port, with fake seams, and raw frame values.
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>

#include <gtest/gtest.h>

#include "session/meter_session.h"
#include "support/fake_seams.h"
#include "support/raw_reading.h"
#include "support/scripted_meter_port.h"
#include "ui/main/app_state.h"
#include "ui/main/panel.h"

namespace airv::testing {

// The application object comes from the test environment (support/qt_app_environment.cpp).
inline void EnsureApp() {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
}

struct PanelRig {
    PanelRig() {
        EnsureApp();
        state.settingsFolder = folder.path().toStdString();
        auto scripted = std::make_unique<ScriptedMeterPort>();
        port = scripted.get();
        session = std::make_unique<session::MeterSession>(std::move(scripted));
        panel = std::make_unique<ui::Panel>(state, fakes.platform, *session);
    }
    ~PanelRig() {
        panel.reset();
        session.reset();
    }
    // A decoded frame, as the live cycle delivers it.
    void Frame(const meter::RawReading& raw) { session->OnFrameReceived(raw); }
    QString Text(const char* name) const {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    bool Visible(const char* name) const {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr && !label->isHidden();
    }

    QTemporaryDir folder;
    ui::AppState state;
    FakePlatform fakes;
    ScriptedMeterPort* port = nullptr;
    std::unique_ptr<session::MeterSession> session;
    std::unique_ptr<ui::Panel> panel;
};

}  // namespace airv::testing
