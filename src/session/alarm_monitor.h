#pragma once
// The alarm evaluation of the live readings, apart from any window: after
// each decoded frame it sets the OVER and UNDER marks of the five quantities
// against the alarm limits (a mark in alarm flashes at the cycle rate) and
// asks for one beep per quantity in alarm. A window only shows the marks and
// sounds the beeps; a program without windows can watch the same session.
#include <QMetaType>
#include <QObject>

#include "alarms/alarms.h"
#include "meter/readings.h"

namespace airv::session {

class MeterSession;

class AlarmMonitor : public QObject {
    Q_OBJECT
  public:
    // Evaluates every frame `session` decodes, in the session's display
    // unit. `limits` is read at each evaluation (an edit counts from the next
    // frame); both must outlive the monitor.
    AlarmMonitor(MeterSession& session, const alarms::AlarmLimits& limits,
                 QObject* parent = nullptr);
    // Without a session: Evaluate() is called by the owner.
    explicit AlarmMonitor(const alarms::AlarmLimits& limits, QObject* parent = nullptr);

    const alarms::MarkSet& Marks() const { return marks_; }

    // One cycle's evaluation of `readings`: the °C or °F readings (the
    // display unit) against the limits of that unit.
    void Evaluate(const meter::Readings& readings, bool celsius);

  signals:
    // After every evaluation, with the marks to show.
    void marksChanged(const airv::alarms::MarkSet& marks);
    // Once per quantity in alarm, after marksChanged.
    void beepRequested();

  private:
    const alarms::AlarmLimits& limits_;
    alarms::MarkSet marks_{};
};

}  // namespace airv::session

Q_DECLARE_METATYPE(airv::alarms::MarkSet)
