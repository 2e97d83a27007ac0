#pragma once
// One sampling moment and what takes it. At every sampling moment the
// recorder offers the sample to its sinks in order: the data file first
// (which numbers the record it writes), then the real-time list, the
// exports, whatever a program adds. Texts are made of the readings only
// where a sink writes or shows them.
#include <QMetaType>
#include <cstdint>
#include <string>

#include "meter/readings.h"
#include "recording/sample_texts.h"

namespace airv::session {

struct Sample {
    std::string stamp;               // "hh:mm:ss"
    std::int64_t unixMs = 0;         // the wall clock at the sampling moment, UTC
    meter::Readings readings;        // the readings decoded last; none while silent
    int numberFormat = 0;            // the separator they were shown with
    std::uint64_t recordNumber = 0;  // its number in the recording; 0 when not recorded

    // The eight record cells, as the main window showed them.
    recording::SampleCells Cells() const { return recording::CellsOf(readings, numberFormat); }
    // The stamp TAB the cells (no record number, no TAB at the end).
    std::string Line() const { return recording::SampleLine(stamp, readings, numberFormat); }
};

class SampleSink {
  public:
    virtual ~SampleSink() = default;
    // One sample, in the order the sinks were added. The data file, always
    // the first, sets recordNumber for the sinks after it.
    virtual void Take(Sample& sample) = 0;
};

}  // namespace airv::session

Q_DECLARE_METATYPE(airv::session::Sample)
