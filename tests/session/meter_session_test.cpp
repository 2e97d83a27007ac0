// The meter session on a scripted port: frames become readings and record
// cells, silence becomes "No COM", the data check and the separator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "recording/sample_texts.h"
#include "session/meter_session.h"
#include "support/fake_monotonic_clock.h"
#include "support/scripted_meter_port.h"

namespace airv::session {
namespace {

using testing::FakeMonotonicClock;
using testing::ScriptedMeterPort;

// CO2 500 ppm, RH 50.0 %, 25.0 °C, then the first bytes of the next frame.
const QByteArray kBurst("\x02\x00\x01\xF4\x01\xF4\x00\xFA\x03\x02\x00\x01\xF4\x01\xF4", 15);

// The rig owns the fake clock, and the session owns the scripted port. `port` stays a raw pointer
// that is valid only while `session` lives. `clock` is declared before `session`, so the clock
// outlives the session that reads it.
struct SessionRig {
    // Without the fake clock the session's waits run on real time.
    explicit SessionRig(bool fakeClock = true) {
        auto scripted = std::make_unique<ScriptedMeterPort>();
        // The pointer is taken before the unique_ptr is moved into the session, because after the
        // move `scripted` is empty.
        port = scripted.get();
        session = std::make_unique<MeterSession>(std::move(scripted), fakeClock ? &clock : nullptr);
    }
    FakeMonotonicClock clock;
    ScriptedMeterPort* port = nullptr;
    std::unique_ptr<MeterSession> session;
};

// The session code is tested under a plain QCoreApplication, so it must not need widgets or a GUI
// application.
TEST(MeterSession, RunsWithoutAGuiApplication) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
}

TEST(MeterSession, BurstOnThePortBecomesReadingsAndCells) {
    struct Case {
        unsigned numberFormat;
        recording::SampleCells cells;
    };
    // Format 0 gives a point and format 1 a comma. The figures are the same in both, for example
    // 25.0 °C shown as 77.0 °F.
    const Case cases[] = {
        {0, {"500", "25.0", "13.8", "18.0", "50.0", "77.0", "57.0", "64.4"}},
        {1, {"500", "25,0", "13,8", "18,0", "50,0", "77,0", "57,0", "64,4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numberFormat);
        SessionRig rig;
        rig.session->SetNumberFormat(c.numberFormat);
        // The lambda re-reads the session's readings on each call, so one lambda serves both the
        // check before the frame and the one after it.
        const auto cells = [&rig] {
            return recording::MakeReadingTexts(rig.session->SampleReadings(), true,
                                               static_cast<int>(rig.session->ShownNumberFormat()))
                .Cells();
        };
        // Before the first frame every cell is the no-reading mark.
        for (const std::string& cell : cells()) EXPECT_EQ(cell, "----");
        QSignalSpy updated(rig.session.get(), &MeterSession::readingsUpdated);
        // The burst holds one whole frame and the start of a second. Exactly one readingsUpdated
        // is expected, because the unfinished frame must not produce a reading.
        rig.session->Driver().ProcessTick();
        rig.port->Inject(kBurst);
        ASSERT_EQ(updated.size(), 1);
        EXPECT_EQ(rig.session->Readings().CO2Value, meter::ReadingValue::Exact(500, 0));
        EXPECT_EQ(cells(), c.cells);
    }
}

TEST(MeterSession, SilenceIsNoComUntilBytesCome) {
    SessionRig rig;
    QSignalSpy started(rig.session.get(), &MeterSession::noComStarted);
    QSignalSpy ended(rig.session.get(), &MeterSession::noComEnded);
    rig.session->Driver().ProcessTick();
    for (int i = 1; i <= 4; ++i) {
        // The deadlines fall at 2001, 4001, 6001 and 8001 ms, each just past a multiple of 2000.
        // However many of them pass in silence, noComStarted may fire only once.
        rig.clock.Set(2000 * i + 1);
        rig.session->Driver().ProcessDeadline();
    }
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(rig.session->InNoCom());
    // A single byte that is not a frame is enough to end "No COM".
    rig.port->Inject("x");
    rig.clock.Advance(200);
    rig.session->Driver().ProcessDeadline();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(rig.session->InNoCom());
}

TEST(MeterSession, DataCheckReportsWhetherTheMeterSends) {
    for (bool sends : {true, false}) {
        SCOPED_TRACE(sends);
        // The real clock is used so that the 50-unit check can run out on its own when the meter
        // stays silent.
        SessionRig rig(false);
        QSignalSpy finished(rig.session.get(), &MeterSession::dataCheckFinished);
        rig.session->StartDataCheck(50);
        EXPECT_TRUE(rig.session->DataCheckRunning());
        if (sends) rig.port->Inject(kBurst);
        // The finish may already have been signalled while Inject ran, so the test waits only when
        // the spy is still empty.
        ASSERT_TRUE(finished.size() == 1 || finished.wait(2000));
        EXPECT_EQ(finished[0][0].toBool(), sends);
    }
}

TEST(MeterSession, SeparatorChangeIsToldOnce) {
    SessionRig rig;
    QSignalSpy changed(rig.session.get(), &MeterSession::numberFormatChanged);
    // Setting format 0 emits nothing, so 0 is the format already in force. Repeating 1 is also
    // silent.
    rig.session->SetNumberFormat(0);
    rig.session->SetNumberFormat(1);
    rig.session->SetNumberFormat(1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(rig.session->NumberFormat(), 1u);
}

// While a logger transfer has the port, nothing restarts the live cycle: a
// print or a set listing that ends meanwhile only says what should follow.
TEST(MeterSession, LentPortKeepsTheLiveCycleStoppedUntilReturned) {
    struct Case {
        const char* name;
        // Each request is replayed while the port is lent. The last one decides whether the cycle
        // runs after ReturnPort.
        std::vector<int> whileLent;  // 1 start, 0 stop
        bool runsAfter;
    };
    const Case cases[] = {
        {"nothing asked", {}, true},
        {"a print starts and ends", {0, 1}, true},
        {"stopped last", {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        // The cycle runs before lending, so the "nothing asked" case shows it coming back on its
        // own.
        rig.session->StartLiveCycle();
        rig.session->LendPort();
        EXPECT_TRUE(rig.session->PortLent());
        EXPECT_FALSE(rig.session->LiveCycleActive());
        for (int request : c.whileLent) {
            if (request == 1) {
                rig.session->StartLiveCycle();
            } else {
                rig.session->StopLiveCycle();
            }
            EXPECT_FALSE(rig.session->LiveCycleActive());
        }
        rig.session->ReturnPort();
        EXPECT_FALSE(rig.session->PortLent());
        EXPECT_EQ(rig.session->LiveCycleActive(), c.runsAfter);
    }
}

}  // namespace
}  // namespace airv::session
