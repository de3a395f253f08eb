/*
 * Turns text into dots from a fixed table of hand-drawn glyphs. The glyphs of a text are laid side
 * by side into an ink grid 7 cells tall, one blank column between neighbours. Characters not in
 * the table are dropped. PaintRow then samples that grid for one output row at a time, using
 * integer scaling of the box's dots onto cells, upright or turned. The output is never held whole.
 */
#include "printready/charts/glyphs.h"

#include <cstring>

namespace printready {

namespace {

// A glyph's width is taken from its first row, so every row of an entry must have the same length.
struct Glyph {
    char c;
    const char* rows[kGlyphRows];  // '#' ink, '.' paper; all rows of one width
};

// Drawn on a 7-row grid, strokes one cell wide: legible from 7 dots tall up.
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {"..", "..", "..", "..", "..", "##", "##"}},
    {'-', {"....", "....", "....", "####", "....", "....", "...."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

// Linear search of the table, first match; null for any character without an entry, lowercase
// letters included.
const Glyph* Find(char c) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) {
            return &glyph;
        }
    }
    return nullptr;
}

int GlyphWidth(const Glyph& glyph) {
    return static_cast<int>(std::strlen(glyph.rows[0]));
}

}  // namespace

bool HasGlyph(char c) {
    return Find(c) != nullptr;
}

int TextCells(const std::string& text) {
    int cells = 0;
    int glyphs = 0;
    for (char c : text) {
        if (const Glyph* glyph = Find(c)) {
            cells += GlyphWidth(*glyph);
            ++glyphs;
        }
    }
    // Widths plus one gap between neighbours: "10" takes 5 + 5 + 1 = 11 cells. Dropped characters
    // add neither width nor gap, and an empty result is 0.
    return glyphs > 0 ? cells + glyphs - 1 : 0;
}

TextBlock::TextBlock(const std::string& text, std::int64_t left, std::int64_t top,
                     std::int64_t width, std::int64_t height, bool turned)
    : left_(left),
      top_(top),
      width_(width),
      height_(height),
      turned_(turned),
      cells_(TextCells(text)) {
    // The grid starts as paper, so the gaps between glyphs need no writing.
    ink_.assign(static_cast<std::size_t>(kGlyphRows) * cells_, 0);
    int at = 0;
    for (char c : text) {
        const Glyph* glyph = Find(c);
        if (glyph == nullptr) {
            continue;
        }
        const int width = GlyphWidth(*glyph);
        for (int row = 0; row < kGlyphRows; ++row) {
            for (int column = 0; column < width; ++column) {
                ink_[static_cast<std::size_t>(row) * cells_ + at + column] =
                    glyph->rows[row][column] == '#';
            }
        }
        // The gap after the last glyph lies past cells_, but no glyph follows to write there.
        at += width + 1;
    }
}

void TextBlock::PaintRow(std::int64_t y, std::uint8_t* row, const std::uint8_t colour[3]) const {
    // Rows outside the box, text with no glyphs and a box with no width paint nothing.
    if (y < top_ || y >= top_ + height_ || cells_ == 0 || width_ < 1) {
        return;
    }
    const std::int64_t inBox = y - top_;
    // Writes at column left_ + x, so `row` must reach at least left_ + width_ dots.
    const auto paint = [&](std::int64_t x) { std::memcpy(row + 3 * (left_ + x), colour, 3); };
    if (!turned_) {
        // Dot (x, y) of the box shows cell (x * cells / width, y * rows / height).
        const int cellRow = static_cast<int>(inBox * kGlyphRows / height_);
        for (std::int64_t x = 0; x < width_; ++x) {
            if (Ink(static_cast<int>(x * cells_ / width_), cellRow)) {
                paint(x);
            }
        }
        return;
    }
    // Turned: the text runs up the box, its top to the left.
    const int cellColumn = static_cast<int>((height_ - 1 - inBox) * cells_ / height_);
    for (std::int64_t x = 0; x < width_; ++x) {
        if (Ink(cellColumn, static_cast<int>(x * kGlyphRows / width_))) {
            paint(x);
        }
    }
}

}  // namespace printready
