/*
 * Connects a meter session to the alarm evaluation. Each readingsUpdated runs Evaluate on the
 * session's readings and unit, which updates marks_ in place and emits the marks followed by one
 * beepRequested per counted beep.
 */
#include "session/alarm_monitor.h"

#include "session/meter_session.h"

namespace airv::session {

AlarmMonitor::AlarmMonitor(const alarms::AlarmLimits& limits, QObject* parent)
    : QObject(parent), limits_(limits) {
    // Registering the type lets marksChanged carry a MarkSet across queued connections.
    qRegisterMetaType<airv::alarms::MarkSet>("airv::alarms::MarkSet");
}

AlarmMonitor::AlarmMonitor(MeterSession& session, const alarms::AlarmLimits& limits,
                           QObject* parent)
    : AlarmMonitor(limits, parent) {
    connect(&session, &MeterSession::readingsUpdated, this,
            [this, &session] { Evaluate(session.Readings(), session.Celsius()); });
}

void AlarmMonitor::Evaluate(const meter::Readings& readings, bool celsius) {
    const int beeps = alarms::EvaluateCycle(limits_, readings, celsius, marks_);
    emit marksChanged(marks_);
    for (int i = 0; i < beeps; ++i) emit beepRequested();
}

}  // namespace airv::session
