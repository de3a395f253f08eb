/*
 * Makes the frame-order chart from generated frames. Each frame is a FrameSource that copies one
 * prebuilt row of its colour and stamps its number through a TextBlock. The frames are then passed
 * to InterlaceWithMargin like real pictures. The checks run in order in OrderChartReason;
 * CheckOrderChart turns them into English text. WriteOrderChart refuses with kInvalid before it
 * makes any frame.
 */
#include "printready/charts/order_chart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "printready/charts/glyphs.h"
#include "printready/print_size.h"

namespace printready {

namespace {

// Distinct in hue or lightness from one another, and from white paper and black ink.
constexpr ChartColour kColours[kMaxOrderFrames] = {
    {230, 25, 40},  {30, 90, 220},  {255, 215, 0},  {40, 170, 60},
    {245, 130, 30}, {140, 40, 170}, {60, 210, 240}, {235, 50, 220},
    {190, 235, 70}, {150, 95, 35},  {20, 30, 120},  {250, 180, 200},
    {0, 128, 128},  {128, 0, 0},    {110, 140, 0},  {150, 150, 150},
};

// A frame made on demand: next_ counts rows read or skipped, so that the number is painted on the
// right output row.
class OrderFrame : public FrameSource {
  public:
    // The colour row is built once here; every row read copies it and then overlays the number.
    OrderFrame(int k, const InterlaceSettings& print)
        : width_(static_cast<std::int32_t>(print.printWidth)),
          height_(static_cast<std::int32_t>(print.printHeight)),
          number_(MakeNumber(k, print)),
          plain_(3 * static_cast<std::size_t>(width_)) {
        const ChartColour c = OrderFrameColour(k);
        const ChartColour n = OrderNumberColour(k);
        ink_[0] = n.r;
        ink_[1] = n.g;
        ink_[2] = n.b;
        for (std::size_t x = 0; x < plain_.size(); x += 3) {
            plain_[x] = c.r;
            plain_[x + 1] = c.g;
            plain_[x + 2] = c.b;
        }
    }

    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override {
        for (std::int32_t i = 0; i < count; ++i, ++next_) {
            std::uint8_t* row = rgb + static_cast<std::size_t>(i) * plain_.size();
            std::memcpy(row, plain_.data(), plain_.size());
            number_.PaintRow(next_, row, ink_);
        }
        return true;
    }
    // Rows are computed from their index alone, so skipping only moves the counter.
    bool SkipRows(std::int32_t count) override {
        next_ += count;
        return true;
    }
    std::string Error() const override { return {}; }

  private:
    // The number k + 1, as large as the middle third of the frame holds with glyph cells square
    // on paper, centred in it.
    static TextBlock MakeNumber(int k, const InterlaceSettings& print) {
        const std::string text = std::to_string(k + 1);
        const double cells = TextCells(text);
        const std::int64_t roomX = print.printWidth / 3;
        const std::int64_t roomY = print.printHeight / 3;
        // Dots across per dot down for the same length on paper.
        const double aspect = static_cast<double>(print.dpiX) / print.dpiY;
        // Height is the smaller of the room down and the height at which the text just fills the
        // room across. Example: a 3000 x 3000 print at equal resolutions, frame 0, so text "1" of
        // 5 cells. roomX and roomY are 1000, 1000 * 7 / 5 = 1400, so height is 1000. Width is 1000
        // * 5 / 7 + 0.5, truncated to 714. The box's left is (3000 - 714) / 2 = 1143 and its top
        // is 1000.
        const std::int64_t height = std::min<std::int64_t>(
            roomY, static_cast<std::int64_t>(roomX * kGlyphRows / (cells * aspect)));
        const std::int64_t width = std::min<std::int64_t>(
            roomX, static_cast<std::int64_t>(height * cells * aspect / kGlyphRows + 0.5));
        return TextBlock(text, (print.printWidth - width) / 2, (print.printHeight - height) / 2,
                         width, height);
    }

    std::int32_t width_;
    std::int32_t height_;
    TextBlock number_;
    std::vector<std::uint8_t> plain_;  // a row of the frame's colour
    std::uint8_t ink_[3];
    std::int64_t next_ = 0;
};

}  // namespace

ChartColour OrderFrameColour(int k) {
    // Colours repeat past the table: frame 16 gets frame 0's colour.
    return kColours[k % kMaxOrderFrames];
}

ChartColour OrderNumberColour(int k) {
    const ChartColour c = OrderFrameColour(k);
    // Integer luma from the Rec. 709 weights. Yellow {255, 215, 0} gives 207, so its number is
    // black; blue {30, 90, 220} gives 86, so its number is white.
    const int luma = (2126 * c.r + 7152 * c.g + 722 * c.b) / 10000;
    return luma > 128 ? ChartColour{0, 0, 0} : ChartColour{255, 255, 255};
}

std::unique_ptr<FrameSource> OrderChartFrame(int k, const InterlaceSettings& print) {
    return std::make_unique<OrderFrame>(k, print);
}

Reason OrderChartReason(const OrderChartSettings& settings) {
    // The frame count is checked first, and the first failing check is the reason given.
    if (settings.frames < kMinOrderFrames || settings.frames > kMaxOrderFrames) {
        return Reason(reason::kOrderFrames,
                      {std::to_string(kMinOrderFrames), std::to_string(kMaxOrderFrames)});
    }
    const InterlaceSettings& print = settings.print;
    // Frames are generated at the print's own size, so the print's size in dots is also passed as
    // the size of each frame.
    if (Reason why = SettingsReason(print, settings.frames, print.printWidth, print.printHeight);
        !why.empty()) {
        return why;
    }
    // Any part width other than 0 is refused, so the chart is only made for the whole print.
    if (print.part.width != 0) {
        return Reason(reason::kOrderWhole);
    }
    return MarginReason(settings.margin);
}

std::string CheckOrderChart(const OrderChartSettings& settings) {
    return OrderChartReason(settings).English();
}

InterlaceResult WriteOrderChart(const OrderChartSettings& settings, RowWriter& writer,
                                const InterlaceControl& control) {
    // An empty text means every check passed.
    if (std::string why = CheckOrderChart(settings); !why.empty()) {
        InterlaceResult refused;
        refused.status = InterlaceResult::Status::kInvalid;
        refused.error = std::move(why);
        return refused;
    }
    // frames owns the sources and lives until the interlacer returns; sources holds the raw
    // pointers it reads.
    std::vector<std::unique_ptr<FrameSource>> frames;
    std::vector<FrameSource*> sources;
    for (int k = 0; k < settings.frames; ++k) {
        frames.push_back(OrderChartFrame(k, settings.print));
        sources.push_back(frames.back().get());
    }
    return InterlaceWithMargin(settings.print, settings.margin, sources, writer, control);
}

}  // namespace printready
