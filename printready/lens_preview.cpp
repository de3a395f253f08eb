#include "printready/lens_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <thread>

#include "printready/task_crew.h"

namespace printready {

namespace {

// The canvas pixels [begin, end) that make one value of the reduced picture.
struct Span {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

// Splits `canvas` pixels over `outputs` values: each pixel goes to the value its centre falls in
// (`outputOf`, non-decreasing in the pixel); a value no centre falls in takes the one pixel
// `nearest` names, so that every value shows something.
std::vector<Span> SpansOf(std::int64_t canvas, int outputs,
                          const std::function<int(std::int64_t pixel)>& outputOf,
                          const std::function<std::int64_t(int output)>& nearest) {
    std::vector<Span> spans(outputs, Span{-1, -1});
    for (std::int64_t c = 0; c < canvas; ++c) {
        Span& span = spans[std::clamp(outputOf(c), 0, outputs - 1)];
        if (span.begin < 0) {
            span.begin = c;
        }
        span.end = c + 1;
    }
    for (int i = 0; i < outputs; ++i) {
        if (spans[i].begin < 0) {
            const std::int64_t c = std::clamp<std::int64_t>(nearest(i), 0, canvas - 1);
            spans[i] = {c, c + 1};
        }
    }
    return spans;
}

// Reads a frame's rows in order as rows of the canvas: white below and right of the frame.
class CanvasRows {
  public:
    CanvasRows(FrameSource& frame, std::int64_t canvasWidth)
        : frame_(frame), row_(3 * static_cast<std::size_t>(canvasWidth), 255) {}

    // Row y of the canvas; y never goes back. Null when the frame cannot be read.
    const std::uint8_t* Row(std::int64_t y) {
        if (y == current_) {
            return row_.data();
        }
        if (y >= frame_.Height()) {
            std::fill(row_.begin(), row_.end(), std::uint8_t{255});
            current_ = y;
            return row_.data();
        }
        const std::int64_t skip = y - current_ - 1;
        if (skip > 0 && !frame_.SkipRows(static_cast<std::int32_t>(skip))) {
            return nullptr;
        }
        // The frame's pixels fill the row's start; the rest stays white.
        if (!frame_.ReadRows(row_.data(), 1)) {
            return nullptr;
        }
        current_ = y;
        return row_.data();
    }

  private:
    FrameSource& frame_;
    std::vector<std::uint8_t> row_;
    std::int64_t current_ = -1;
};

// Reduces one frame, a row of its picture at a time: each value the mean of the canvas pixels
// its spans cover.
class FrameReducer {
  public:
    FrameReducer(FrameSource& frame, std::int64_t canvasWidth, const std::vector<Span>& columns,
                 std::uint8_t* picture)
        : rows_(frame, canvasWidth),
          columns_(columns),
          picture_(picture),
          prefix_(3 * (static_cast<std::size_t>(canvasWidth) + 1)),
          sums_(3 * columns.size()) {}

    // Makes row `row` of the picture from the canvas rows `span`; false when the frame cannot be
    // read.
    bool Reduce(std::size_t row, const Span& span) {
        std::fill(sums_.begin(), sums_.end(), 0);
        const std::size_t canvasWidth = prefix_.size() / 3 - 1;
        for (std::int64_t y = span.begin; y < span.end; ++y) {
            const std::uint8_t* pixels = rows_.Row(y);
            if (pixels == nullptr) {
                return false;
            }
            // Running sums along the row (white right of the frame, as the canvas row holds
            // it); a span's sum is then one difference.
            for (std::size_t i = 0; i < 3 * canvasWidth; ++i) {
                prefix_[i + 3] = prefix_[i] + pixels[i];
            }
            for (std::size_t j = 0; j < columns_.size(); ++j) {
                for (int ch = 0; ch < 3; ++ch) {
                    sums_[3 * j + ch] +=
                        prefix_[3 * columns_[j].end + ch] - prefix_[3 * columns_[j].begin + ch];
                }
            }
        }
        const auto rowsIn = static_cast<std::uint64_t>(span.end - span.begin);
        std::uint8_t* out = picture_ + 3 * row * columns_.size();
        for (std::size_t j = 0; j < columns_.size(); ++j) {
            const std::uint64_t count =
                rowsIn * static_cast<std::uint64_t>(columns_[j].end - columns_[j].begin);
            for (int ch = 0; ch < 3; ++ch) {
                out[3 * j + ch] =
                    static_cast<std::uint8_t>((sums_[3 * j + ch] + count / 2) / count);
            }
        }
        return true;
    }

  private:
    CanvasRows rows_;
    const std::vector<Span>& columns_;
    std::uint8_t* picture_;  // its rows of columns_.size() R, G, B values
    std::vector<std::uint64_t> prefix_;
    std::vector<std::uint64_t> sums_;
};

}  // namespace

std::unique_ptr<LensPreview> LensPreview::Build(const InterlaceSettings& settings,
                                                const std::vector<FrameSource*>& frames,
                                                std::string& error, const InterlaceControl& control,
                                                const LensPreviewLimits& limits) {
    std::int64_t canvasWidth = 0;
    std::int64_t canvasHeight = 0;
    for (FrameSource* frame : frames) {
        canvasWidth = std::max<std::int64_t>(canvasWidth, frame->Width());
        canvasHeight = std::max<std::int64_t>(canvasHeight, frame->Height());
    }
    InterlaceSettings whole = settings;
    whole.part = {};
    whole.bleedX = whole.bleedY = 0;
    error = CheckSettings(whole, static_cast<int>(frames.size()), canvasWidth, canvasHeight);
    if (!error.empty()) {
        return nullptr;
    }

    std::unique_ptr<LensPreview> preview(new LensPreview());
    LensPreview& p = *preview;
    p.vertical_ = settings.direction == kLensVertical;
    p.grid_.lpi = settings.lpi;
    p.grid_.dpi = p.vertical_ ? settings.dpiX : settings.dpiY;
    p.grid_.phase = settings.phase;
    p.grid_.frames = static_cast<int>(frames.size());
    p.grid_.reverse = settings.reverse;
    p.sampling_ = settings.sampling;
    p.acrossDots_ = p.vertical_ ? settings.printWidth : settings.printHeight;
    p.alongDots_ = p.vertical_ ? settings.printHeight : settings.printWidth;
    p.alongDpi_ = p.vertical_ ? settings.dpiY : settings.dpiX;

    // Lens n covers lens coordinates [n, n + 1); the print covers [phase, end).
    const double dotsPerLens = p.grid_.dpi / p.grid_.lpi;
    const double end = static_cast<double>(p.acrossDots_) / dotsPerLens + p.grid_.phase;
    const double lenses = std::max(1.0, std::ceil(end - 1e-9));
    const std::int64_t canvasAcross = p.vertical_ ? canvasWidth : canvasHeight;
    const std::int64_t canvasAlong = p.vertical_ ? canvasHeight : canvasWidth;
    const std::size_t frameCount = frames.size();
    if (lenses * 3.0 * static_cast<double>(frameCount) > static_cast<double>(limits.maxBytes)) {
        error = "too many lenses to preview";
        return nullptr;
    }
    p.lenses_ = static_cast<int>(lenses);
    std::int64_t along = std::min<std::int64_t>({canvasAlong, p.alongDots_, limits.maxAlong});
    along = std::min<std::int64_t>(
        along, static_cast<std::int64_t>(limits.maxBytes / (frameCount * 3 * p.lenses_)));
    p.along_ = static_cast<int>(std::max<std::int64_t>(along, 1));

    // Canvas pixels to lenses, through the print: the canvas is stretched over the print's dots.
    const double canvasToDots = static_cast<double>(p.acrossDots_) / canvasAcross;
    const std::vector<Span> acrossSpans = SpansOf(
        canvasAcross, p.lenses_,
        [&](std::int64_t c) {
            const double dot = (static_cast<double>(c) + 0.5) * canvasToDots;
            return static_cast<int>(std::floor(dot / dotsPerLens + p.grid_.phase));
        },
        [&](int n) {
            const double first = std::max(0.0, (n - p.grid_.phase) * dotsPerLens);
            const double last =
                std::min(static_cast<double>(p.acrossDots_), (n + 1 - p.grid_.phase) * dotsPerLens);
            return static_cast<std::int64_t>(std::floor((first + last) / 2 / canvasToDots));
        });
    const std::vector<Span> alongSpans = SpansOf(
        canvasAlong, p.along_,
        [&](std::int64_t c) {
            return static_cast<int>((2 * c + 1) * p.along_ / (2 * canvasAlong));
        },
        [&](int a) { return (2 * a + 1) * canvasAlong / (2 * p.along_); });

    // The frame's rows run along the lenses when they are vertical, across them when horizontal.
    const std::vector<Span>& rowSpans = p.vertical_ ? alongSpans : acrossSpans;
    const std::vector<Span>& columnSpans = p.vertical_ ? acrossSpans : alongSpans;

    try {
        std::vector<std::unique_ptr<FrameReducer>> reducers;
        p.reduced_.resize(frameCount);
        for (std::size_t k = 0; k < frameCount; ++k) {
            p.reduced_[k].resize(3 * static_cast<std::size_t>(p.lenses_) * p.along_);
            reducers.push_back(std::make_unique<FrameReducer>(*frames[k], canvasWidth, columnSpans,
                                                              p.reduced_[k].data()));
        }
        // The frames are reduced side by side, a row of the picture at a time, so that progress
        // and cancel are handled on the calling thread between rows.
        const int threads =
            std::clamp(settings.threads > 0 ? settings.threads
                                            : static_cast<int>(std::thread::hardware_concurrency()),
                       1, static_cast<int>(frameCount));
        TaskCrew crew(threads);
        std::vector<char> failed(frameCount, 0);  // each written by the task of its frame only
        for (std::size_t i = 0; i < rowSpans.size(); ++i) {
            if (control.cancel != nullptr && control.cancel->load()) {
                error = "cancelled";
                return nullptr;
            }
            crew.Run(static_cast<int>(frameCount), [&](int k) {
                // Tasks must not throw: a frame's reader that runs out of memory fails the frame.
                try {
                    failed[k] = reducers[k]->Reduce(i, rowSpans[i]) ? 0 : 1;
                } catch (const std::exception&) {
                    failed[k] = 2;
                }
            });
            for (std::size_t k = 0; k < frameCount; ++k) {
                if (failed[k] != 0) {
                    error = failed[k] == 2
                                ? std::string("out of memory")
                                : "frame " + std::to_string(k + 1) + ": " + frames[k]->Error();
                    return nullptr;
                }
            }
            if (control.progress) {
                control.progress(rowSpans[i].end, canvasHeight);
            }
        }
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return nullptr;
    }
    return preview;
}

double LensPreview::WidthInches() const {
    return vertical_ ? lenses_ / grid_.lpi : static_cast<double>(alongDots_) / alongDpi_;
}

double LensPreview::HeightInches() const {
    return vertical_ ? static_cast<double>(alongDots_) / alongDpi_ : lenses_ / grid_.lpi;
}

std::int64_t LensPreview::DotUnder(double u) const {
    const double position = (u - grid_.phase) * grid_.dpi / grid_.lpi;
    if (position < 0.0 || position >= static_cast<double>(acrossDots_)) {
        return -1;
    }
    return std::min(static_cast<std::int64_t>(position), acrossDots_ - 1);
}

void LensPreview::Render(double t, std::vector<std::uint8_t>& rgb) const {
    t = std::clamp(t, 0.0, std::nextafter(1.0, 0.0));
    const std::size_t width = Width();
    rgb.assign(3 * width * Height(), 255);
    // What each lens shows: the frames at the dot under its point t and their weights in units
    // of 2^-16 that add up to exactly 1; no entry for a lens off the print.
    constexpr int kWeightBits = 16;
    struct Part {
        const std::uint8_t* frame;
        std::uint32_t weight;
    };
    std::vector<std::size_t> begin(lenses_ + 1, 0);
    std::vector<Part> parts;
    std::vector<FrameShare> shares;
    for (int n = 0; n < lenses_; ++n) {
        const std::int64_t dot = DotUnder(n + t);
        if (dot >= 0 && sampling_ == Sampling::kBlend) {
            BlendShares(grid_, dot, shares);
            std::uint32_t total = 0;
            for (const FrameShare& share : shares) {
                const auto weight =
                    static_cast<std::uint32_t>(std::lround(std::ldexp(share.share, kWeightBits)));
                parts.push_back({reduced_[share.frame].data(), weight});
                total += weight;
            }
            parts.back().weight += (std::uint32_t{1} << kWeightBits) - total;
        } else if (dot >= 0) {
            parts.push_back({reduced_[NearestFrame(grid_, dot)].data(), 0});
        }
        begin[n + 1] = parts.size();
    }
    // Pixel (x, y) of the picture belongs to lens x (vertical lenses) or y (horizontal), and sits
    // at the same place in every frame's reduced copy.
    for (std::size_t y = 0; y < static_cast<std::size_t>(Height()); ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t lens = vertical_ ? x : y;
            const std::size_t count = begin[lens + 1] - begin[lens];
            if (count == 0) {
                continue;  // off the print: the lens shows the paper's white
            }
            const std::size_t at = 3 * (y * width + x);
            const Part* part = &parts[begin[lens]];
            if (count == 1) {
                std::memcpy(&rgb[at], part->frame + at, 3);
                continue;
            }
            for (int ch = 0; ch < 3; ++ch) {
                std::uint32_t sum = std::uint32_t{1} << (kWeightBits - 1);
                for (std::size_t i = 0; i < count; ++i) {
                    sum += part[i].weight * part[i].frame[at + ch];
                }
                rgb[at + ch] = static_cast<std::uint8_t>(sum >> kWeightBits);
            }
        }
    }
}

}  // namespace printready
