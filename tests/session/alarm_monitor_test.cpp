// The alarm monitor on a session without windows: every decoded frame sets
// the OVER/UNDER marks and asks for one beep per quantity in alarm.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/alarm_monitor.h"
#include "session/meter_session.h"
#include "support/raw_reading.h"
#include "support/scripted_meter_port.h"

namespace airv::session {
namespace {

using alarms::Quantity;
using testing::Raw;

// A session on a scripted port with an AlarmMonitor attached. The monitor sees later changes to
// limits, as LimitsAreReadAtEveryFrame shows, so limits must outlive it. Members are destroyed in
// reverse order: monitor first, then session, then limits.
struct MonitorRig {
    MonitorRig() {
        session = std::make_unique<MeterSession>(std::make_unique<testing::ScriptedMeterPort>());
        monitor = std::make_unique<AlarmMonitor>(*session, limits);
        // What a window does with the two signals, in the order they come.
        QObject::connect(monitor.get(), &AlarmMonitor::marksChanged,
                         [this](const alarms::MarkSet&) { told += "marks "; });
        // Both lambdas append to told, so the string records which signals came and in what order.
        QObject::connect(monitor.get(), &AlarmMonitor::beepRequested, [this] { told += "beep "; });
    }
    // One frame as the live cycle hands it on; returns what the monitor told.
    std::string Frame(const meter::RawReading& raw) {
        // Cleared first, so the result holds only what this one frame caused; this relies on the
        // signals being emitted during OnFrameReceived.
        told.clear();
        session->OnFrameReceived(raw);
        return told;
    }
    // Marks() is indexed by the Quantity's enum value.
    alarms::Marks Mark(Quantity q) const { return monitor->Marks()[static_cast<std::size_t>(q)]; }

    alarms::AlarmLimits limits;
    std::unique_ptr<MeterSession> session;
    std::unique_ptr<AlarmMonitor> monitor;
    std::string told;
};

// "O" over, "U" under, "-" no mark.
std::string Shown(const alarms::Marks& m) {
    // A mark that is both over and under shows as "O".
    return m.over ? "O" : m.under ? "U" : "-";
}

TEST(AlarmMonitor, MarksAndBeepsOfOneFrame) {
    struct Case {
        const char* name;
        std::function<void(alarms::AlarmLimits&)> set;
        bool celsius;
        meter::RawReading frame;
        Quantity quantity;
        const char* mark;
        const char* told;
    };
    const auto temperatureOn = [](alarms::AlarmLimits& l) { l.TempAlarmOn = true; };
    // Raw's second argument is the CO2 value and its fourth the temperature; 0x40FA and 0xC0FA are
    // the OL and -OL frames, as the case names say. 600 is inside and 601 is over, so the default
    // high limit lies between them.
    const Case cases[] = {
        {"at the high limit: inside", temperatureOn, true, Raw(0, 500, 450, 600),
         Quantity::Temperature, "-", "marks "},
        {"above the high limit", temperatureOn, true, Raw(0, 500, 450, 601), Quantity::Temperature,
         "O", "marks beep "},
        {"at the low limit: inside", temperatureOn, true, Raw(0, 500, 450, 0x8000 | 200),
         Quantity::Temperature, "-", "marks "},
        {"below the low limit", temperatureOn, true, Raw(0, 500, 450, 0x8000 | 201),
         Quantity::Temperature, "U", "marks beep "},
        {"OL whatever the limits", temperatureOn, true, Raw(0, 500, 450, 0x40FA),
         Quantity::Temperature, "O", "marks beep "},
        {"-OL whatever the limits", temperatureOn, true, Raw(0, 500, 450, 0xC0FA),
         Quantity::Temperature, "U", "marks beep "},
        // 60.1 °C is 140.18 °F: over the °F limit 140 when °F is shown.
        {"°F against the °F limits", temperatureOn, false, Raw(0, 500, 450, 601),
         Quantity::Temperature, "O", "marks beep "},
        // 59.9 °C is 139.82 °F.
        {"°F inside", temperatureOn, false, Raw(0, 500, 450, 599), Quantity::Temperature, "-",
         "marks "},
        {"alarm off: no mark", [](alarms::AlarmLimits&) {}, true, Raw(0, 500, 450, 0x40FA),
         Quantity::Temperature, "-", "marks "},
        {"CO2 OL", [](alarms::AlarmLimits& l) { l.CO2AlarmOn = true; }, true,
         Raw(0, 6001, 450, 250), Quantity::CO2, "O", "marks beep "},
        {"CO2 6000 is inside", [](alarms::AlarmLimits& l) { l.CO2AlarmOn = true; }, true,
         Raw(0, 6000, 450, 250), Quantity::CO2, "-", "marks "},
        {"dew point OL from the temperature", [](alarms::AlarmLimits& l) { l.DewAlarmOn = true; },
         true, Raw(0, 500, 450, 0x40FA), Quantity::Dew, "O", "marks beep "},
        {"humidity above its limit",
         [](alarms::AlarmLimits& l) {
             l.HumAlarmOn = true;
             l.HumHigh = 45;
         },
         true, Raw(0, 500, 451, 250), Quantity::Humidity, "O", "marks beep "},
        // "----" is not 0: below a low limit of 1 it must not read as under.
        {"no reading raises nothing",
         [](alarms::AlarmLimits& l) {
             l.TempAlarmOn = l.HumAlarmOn = l.DewAlarmOn = l.WetAlarmOn = true;
             l.HumLow = 1;
             l.TempLowC = l.DewLowC = l.WetLowC = 1;
         },
         true, Raw(0x80, 500, 450, 250), Quantity::Humidity, "-", "marks "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorRig rig;
        // Limits are set after the rig is built; this works because they are read at each frame.
        c.set(rig.limits);
        // Chooses whether the °C or the °F limits apply.
        rig.session->SetCelsius(c.celsius);
        EXPECT_EQ(rig.Frame(c.frame), c.told);
        EXPECT_EQ(Shown(rig.Mark(c.quantity)), c.mark);
    }
}

TEST(AlarmMonitor, MarksFlashAtTheFrameRateAndBeepEveryFrame) {
    MonitorRig rig;
    rig.limits.TempAlarmOn = true;
    QSignalSpy beeps(rig.monitor.get(), &AlarmMonitor::beepRequested);
    // While the temperature stays over, OVER shows on every other frame, starting visible.
    const char* expected[] = {"O", "-", "O", "-"};
    for (const char* mark : expected) {
        rig.Frame(Raw(0, 500, 450, 601));
        EXPECT_EQ(Shown(rig.Mark(Quantity::Temperature)), mark);
    }
    // The beep comes on every frame, including those where the mark is hidden.
    EXPECT_EQ(beeps.size(), 4);
    // From over to under: UNDER shows at once, OVER goes.
    rig.Frame(Raw(0, 500, 450, 0x8000 | 201));
    EXPECT_EQ(Shown(rig.Mark(Quantity::Temperature)), "U");
    // Back inside: both hidden, no beep.
    EXPECT_EQ(rig.Frame(Raw(0, 500, 450, 250)), "marks ");
    EXPECT_EQ(Shown(rig.Mark(Quantity::Temperature)), "-");
}

TEST(AlarmMonitor, SeveralQuantitiesBeepSeveralTimesAfterTheMarks) {
    MonitorRig rig;
    rig.limits.TempAlarmOn = rig.limits.DewAlarmOn = rig.limits.WetAlarmOn = true;
    rig.limits.CO2AlarmOn = true;
    // One frame puts four quantities in alarm: temperature OL brings dew and wet with it, and CO2
    // is over. The marks signal comes once, before four beeps.
    EXPECT_EQ(rig.Frame(Raw(0, 6001, 450, 0x40FA)), "marks beep beep beep beep ");
    for (Quantity q : {Quantity::Temperature, Quantity::Dew, Quantity::Wet, Quantity::CO2})
        EXPECT_EQ(Shown(rig.Mark(q)), "O") << static_cast<int>(q);
    // Humidity's alarm is off, so it has no mark.
    EXPECT_EQ(Shown(rig.Mark(Quantity::Humidity)), "-");
}

TEST(AlarmMonitor, LimitsAreReadAtEveryFrame) {
    MonitorRig rig;
    rig.limits.CO2AlarmOn = true;
    // 1200 ppm is inside the default CO2 limit.
    EXPECT_EQ(rig.Frame(Raw(0, 1200, 450, 250)), "marks ");
    rig.limits.CO2High = 1000;  // as the Alarm window's OK stores it
    // The same frame beeps once the high limit is lowered below it.
    EXPECT_EQ(rig.Frame(Raw(0, 1200, 450, 250)), "marks beep ");
    EXPECT_EQ(Shown(rig.Mark(Quantity::CO2)), "O");
    rig.limits.CO2AlarmOn = false;
    // With the alarm off, the marks signal still comes and the CO2 mark is cleared.
    EXPECT_EQ(rig.Frame(Raw(0, 1200, 450, 250)), "marks ");
    EXPECT_EQ(Shown(rig.Mark(Quantity::CO2)), "-");
}

TEST(AlarmMonitor, WithoutASessionTheOwnerEvaluates) {
    alarms::AlarmLimits limits;
    limits.HumAlarmOn = true;
    limits.HumHigh = 40;
    // Built without a session, so nothing drives it; Evaluate is called by hand.
    AlarmMonitor monitor(limits);
    QSignalSpy marks(&monitor, &AlarmMonitor::marksChanged);
    QSignalSpy beeps(&monitor, &AlarmMonitor::beepRequested);
    meter::Readings readings;
    readings.Decode(Raw(0, 500, 450, 250));
    monitor.Evaluate(readings, true);
    ASSERT_EQ(marks.size(), 1);
    // The first emission's first argument is the MarkSet; the humidity of 450 is above HumHigh 40,
    // so this entry shows OVER.
    EXPECT_TRUE(marks[0][0].value<alarms::MarkSet>()[3].over);
    EXPECT_EQ(beeps.size(), 1);
}

}  // namespace
}  // namespace airv::session
