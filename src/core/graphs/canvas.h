#pragma once
// The drawing surface the graphs are computed against: pixel coordinates of
// the window's client area, x to the right and y downwards. The ui layer
// adapts it to a retained image; tests record the calls.
#include <cstdint>
#include <string_view>

namespace airv::graphs {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kMagenta{255, 0, 255};
// Palette colour 7 of the classic 16-colour palette: the grid.
inline constexpr Rgb kGridColour{192, 192, 192};

enum class PenStyle { Solid, Dotted };

struct TextSize {
    double width = 0;
    double height = 0;
};

class Canvas {
  public:
    virtual ~Canvas() = default;
    // Wipes the whole client area to the background (white).
    virtual void Clear() = 0;
    // A line between two points; width is 1 or 2 pixels.
    virtual void Line(double x1, double y1, double x2, double y2, Rgb colour, int width,
                      PenStyle style) = 0;
    // The rectangle with these two opposite corners, corners included.
    virtual void FillRect(double x1, double y1, double x2, double y2, Rgb colour) = 0;
    // Width and height of a text (UTF-8) in the window's font.
    virtual TextSize MeasureText(std::string_view text) = 0;
    // A text with its top left corner at (x, y).
    virtual void Text(double x, double y, std::string_view text, Rgb colour) = 0;
};

}  // namespace airv::graphs
