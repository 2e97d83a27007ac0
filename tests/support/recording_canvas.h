/*
 * Records each Canvas call as an Op in call order so tests can check what was drawn and where;
 * MeasureText answers from fixed sizes instead of a font, so text positions come out as exact
 * numbers.
 */
#pragma once
// A canvas that records every drawing call, for geometry tests. Text is
// measured as 6 pixels per byte and 12 pixels high.
#include <string>
#include <vector>

#include "graphs/canvas.h"

namespace airv::testing {

// One record per call; fields a call has no use for keep their defaults, so a Clear has only its
// kind and a Text uses x1, y1, colour and text.
struct Op {
    enum Kind { Clear, Line, Fill, Text } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    graphs::Rgb colour{};
    int width = 0;
    graphs::PenStyle style = graphs::PenStyle::Solid;
    std::string text;
};

class RecordingCanvas final : public graphs::Canvas {
  public:
    static constexpr double kCharWidth = 6;
    static constexpr double kTextHeight = 12;

    void Clear() override { ops.push_back({Op::Clear, 0, 0, 0, 0, {}, 0, {}, {}}); }
    void Line(double x1, double y1, double x2, double y2, graphs::Rgb colour, int width,
              graphs::PenStyle style) override {
        ops.push_back({Op::Line, x1, y1, x2, y2, colour, width, style, {}});
    }
    void FillRect(double x1, double y1, double x2, double y2, graphs::Rgb colour) override {
        ops.push_back({Op::Fill, x1, y1, x2, y2, colour, 0, {}, {}});
    }
    graphs::TextSize MeasureText(std::string_view text) override {
        // A text of n bytes is 6n wide, so "12.5" measures 24 by 12; bytes are counted, not
        // characters.
        return {kCharWidth * static_cast<double>(text.size()), kTextHeight};
    }
    void Text(double x, double y, std::string_view text, graphs::Rgb colour) override {
        ops.push_back({Op::Text, x, y, 0, 0, colour, 0, {}, std::string(text)});
    }

    // Keeps the recorded order among the matching ops.
    std::vector<Op> Of(Op::Kind kind) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind) out.push_back(op);
        return out;
    }
    // Empties the record so a test can check one drawing pass on its own.
    void Reset() { ops.clear(); }

    std::vector<Op> ops;
};

}  // namespace airv::testing
