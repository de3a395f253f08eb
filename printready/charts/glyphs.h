// The lettering of the charts: a small built-in set of glyphs (digits, '.', the letters of the
// charts' headers and a few signs) on a grid of 7 rows, scaled to any box of dots. A print needs
// no font library for a few labels, and the same labels come out dot for dot on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace printready {

constexpr int kGlyphRows = 7;

// Whether the built-in set has a glyph for `c`.
bool HasGlyph(char c);

// The width of `text` in cells: its glyphs' widths and one cell between neighbours. Characters
// without a glyph take no room.
int TextCells(const std::string& text);

// A line of text laid into a box of the output: its cells are stretched to fill the box, so the
// box's size sets the text's height and the width of its glyphs.
class TextBlock {
  public:
    // `turned`: turned 90 degrees anticlockwise, read from bottom to top; the box's width then
    // holds the text's height and its height the text's length.
    TextBlock(const std::string& text, std::int64_t left, std::int64_t top, std::int64_t width,
              std::int64_t height, bool turned = false);

    std::int64_t Left() const { return left_; }
    std::int64_t Top() const { return top_; }
    std::int64_t Width() const { return width_; }
    std::int64_t Height() const { return height_; }

    // Paints the text's dots on output row y in `colour` (R, G, B); `row` is the whole output
    // row, 3 bytes a dot from column 0, at least as wide as the box reaches.
    void PaintRow(std::int64_t y, std::uint8_t* row, const std::uint8_t colour[3]) const;

  private:
    bool Ink(int column, int row) const {
        return ink_[static_cast<std::size_t>(row) * cells_ + column] != 0;
    }

    std::int64_t left_, top_, width_, height_;
    bool turned_;
    int cells_;
    std::vector<char> ink_;  // kGlyphRows x cells_
};

}  // namespace printready
