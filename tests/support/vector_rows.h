#pragma once
// A row source over rows held in memory (row 0 is the heading), for tests.
#include <string>
#include <vector>

#include "graphs/data_plot.h"

namespace airv::testing {

class VectorRows final : public graphs::RowSource {
  public:
    std::size_t RowCount() const override { return rows.size(); }
    std::string_view Cell(std::size_t row, int column) const override {
        ++reads;
        if (row >= rows.size() || column < 0 ||
            static_cast<std::size_t>(column) >= rows[row].size())
            return {};
        return rows[row][static_cast<std::size_t>(column)];
    }
    // Adds a data row: number, time, CO2, °C, dew °C, wet °C, RH.
    void Add(const std::string& time, const std::string& co2, const std::string& c,
             const std::string& dew, const std::string& wet, const std::string& rh) {
        rows.push_back({std::to_string(rows.size()), time, co2, c, dew, wet, rh});
    }
    std::vector<std::vector<std::string>> rows{
        {"No.s", "Time", "ppm", "°C", "Dew°C", "Wet°C", "RH%"}};
    mutable long reads = 0;
};

}  // namespace airv::testing
