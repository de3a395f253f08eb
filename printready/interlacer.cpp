#include "printready/interlacer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "base/units.h"
#include "printready/axis_sampler.h"
#include "printready/band_writer.h"
#include "printready/frame_stage.h"
#include "printready/lens_mapping.h"
#include "printready/print_size.h"
#include "printready/task_crew.h"

namespace printready {

namespace {

// A band is at most this many bytes of output (and of mixing buffers), and at most this many
// rows: small enough to stay in the cache and keep memory flat, large enough that the threads
// meet rarely.
constexpr std::size_t kBandBytes = std::size_t{2} << 20;
constexpr std::int64_t kMaxBandRows = 64;

// Blend weights: integers in units of 2^-16 that add up to exactly 1, so that mixing is a sum
// and a shift.
constexpr int kShareBits = 16;
constexpr std::uint32_t kShareOne = std::uint32_t{1} << kShareBits;

struct Share {
    int frame = 0;
    std::uint32_t offset = 0;  // byte offset of the dot in the frame's band row
    std::uint32_t weight = 0;
};

// Rounds the shares to integers that add up to kShareOne; the rounding goes to the largest.
void AppendWeights(const std::vector<FrameShare>& shares, std::vector<Share>& out,
                   const std::vector<std::size_t>& offsets) {
    const std::size_t begin = out.size();
    std::uint32_t total = 0;
    std::size_t largest = begin;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const auto weight = static_cast<std::uint32_t>(std::lround(shares[i].share * kShareOne));
        out.push_back({shares[i].frame, static_cast<std::uint32_t>(offsets[i]), weight});
        total += weight;
        if (shares[i].share > shares[largest - begin].share) {
            largest = begin + i;
        }
    }
    out[largest].weight += kShareOne - total;
}

// Everything a run needs, laid out before the first row is read.
struct Plan {
    DotRect part;
    bool vertical = true;
    bool blend = false;
    // Each frame makes its dots in a band buffer of its own, then they are mixed (blend) or
    // copied (nearest, vertical lenses) into the output rows, a row a task. Frames writing their
    // interleaved columns straight into shared rows would fight over every cache line.
    bool buffered = false;
    // Per frame: the print columns it samples, the part columns they go to, the rows it shows in.
    std::vector<std::vector<std::int64_t>> printColumns;
    std::vector<std::vector<std::uint32_t>> offsets;  // byte offsets in the row it writes to
    std::vector<std::vector<char>> rowsUsed;
    // blend: the frames mixed at each part column (vertical lenses) or row (horizontal), as
    // ranges of `shares`.
    std::vector<std::size_t> shareBegin;
    std::vector<Share> shares;
    // nearest, vertical lenses: each frame's runs of adjacent columns, from its band buffer row
    // to the output row.
    std::vector<std::vector<CopyRun>> runs;
};

Plan MakePlan(const InterlaceSettings& settings, int frameCount) {
    Plan plan;
    plan.part = WrittenPart(settings);
    plan.vertical = settings.direction == kLensVertical;
    plan.blend = settings.sampling == Sampling::kBlend;
    plan.buffered = plan.blend || plan.vertical;
    const DotRect& part = plan.part;
    LensGrid grid;
    grid.lpi = settings.lpi;
    grid.dpi = plan.vertical ? settings.dpiX : settings.dpiY;
    grid.phase = settings.phase;
    grid.frames = frameCount;
    grid.reverse = settings.reverse;

    plan.printColumns.resize(frameCount);
    plan.offsets.resize(frameCount);
    plan.runs.resize(frameCount);
    plan.rowsUsed.assign(frameCount, std::vector<char>(part.height, plan.vertical ? 1 : 0));
    // The print column behind each written column. In a bleed it lies outside the print: the
    // lens grid goes on there, and the frames are sampled at the print's edge column.
    const auto printColumn = [&](std::int64_t j) {
        const std::int64_t x = part.left + j;
        return settings.mirror ? settings.printWidth - 1 - x : x;
    };
    // A frame's buffer rows hold only its own columns.
    const auto addColumn = [&](int frame, std::int64_t j) {
        const std::size_t own = plan.printColumns[frame].size();
        plan.offsets[frame].push_back(
            static_cast<std::uint32_t>(3 * (plan.buffered ? own : static_cast<std::size_t>(j))));
        plan.printColumns[frame].push_back(
            std::clamp<std::int64_t>(printColumn(j), 0, settings.printWidth - 1));
        if (plan.buffered && !plan.blend) {
            AddDot(plan.runs[frame], static_cast<std::uint32_t>(3 * own),
                   static_cast<std::uint32_t>(3 * j));
        }
    };
    std::vector<FrameShare> shares;
    std::vector<std::size_t> shareOffsets;
    const std::int64_t lensDots = plan.vertical ? part.width : part.height;
    for (std::int64_t i = 0; i < lensDots; ++i) {
        // The dot's index along the lens axis, counted on the print as printed (unflipped).
        const std::int64_t dot = plan.vertical ? printColumn(i) : part.top + i;
        if (plan.blend) {
            BlendShares(grid, dot, shares);
            plan.shareBegin.push_back(plan.shares.size());
            shareOffsets.clear();
            for (const FrameShare& share : shares) {
                if (plan.vertical) {
                    shareOffsets.push_back(3 * plan.printColumns[share.frame].size());
                    addColumn(share.frame, i);
                } else {
                    shareOffsets.push_back(0);
                    plan.rowsUsed[share.frame][i] = 1;
                }
            }
            AppendWeights(shares, plan.shares, shareOffsets);
        } else if (plan.vertical) {
            addColumn(NearestFrame(grid, dot), i);
        } else {
            plan.rowsUsed[NearestFrame(grid, dot)][i] = 1;
        }
    }
    plan.shareBegin.push_back(plan.shares.size());
    if (!plan.vertical) {
        for (int k = 0; k < frameCount; ++k) {
            for (std::int64_t j = 0; j < part.width; ++j) {
                addColumn(k, j);
            }
        }
    }
    return plan;
}

// Makes row `row` of the band (its index in the band: `inBand`) from the frames' band buffers:
// their dots copied in place, or mixed.
void MixRow(const Plan& plan, std::int64_t row, std::int64_t inBand,
            const std::vector<std::vector<std::uint8_t>>& frameBands,
            const std::vector<std::size_t>& frameStrides, std::uint8_t* out) {
    if (!plan.blend) {
        for (std::size_t k = 0; k < plan.runs.size(); ++k) {
            const std::uint8_t* from = frameBands[k].data() + inBand * frameStrides[k];
            for (const CopyRun& run : plan.runs[k]) {
                std::memcpy(out + run.to, from + run.from, run.bytes);
            }
        }
        return;
    }
    constexpr std::uint32_t kHalf = kShareOne / 2;
    if (plan.vertical) {
        for (std::int64_t j = 0; j < plan.part.width; ++j) {
            std::uint32_t sum[3] = {kHalf, kHalf, kHalf};
            for (std::size_t s = plan.shareBegin[j]; s < plan.shareBegin[j + 1]; ++s) {
                const Share& share = plan.shares[s];
                const std::uint8_t* dot = frameBands[share.frame].data() +
                                          inBand * frameStrides[share.frame] + share.offset;
                sum[0] += share.weight * dot[0];
                sum[1] += share.weight * dot[1];
                sum[2] += share.weight * dot[2];
            }
            for (int ch = 0; ch < 3; ++ch) {
                out[3 * j + ch] = static_cast<std::uint8_t>(sum[ch] >> kShareBits);
            }
        }
        return;
    }
    const std::size_t values = 3 * static_cast<std::size_t>(plan.part.width);
    const std::size_t begin = plan.shareBegin[row];
    const std::size_t end = plan.shareBegin[row + 1];
    for (std::size_t x = 0; x < values; ++x) {
        std::uint32_t sum = kHalf;
        for (std::size_t s = begin; s < end; ++s) {
            const Share& share = plan.shares[s];
            sum += share.weight * frameBands[share.frame][inBand * frameStrides[share.frame] + x];
        }
        out[x] = static_cast<std::uint8_t>(sum >> kShareBits);
    }
}

InterlaceResult Failure(InterlaceResult::Status status, std::string error, int frame = -1) {
    InterlaceResult result;
    result.status = status;
    result.frame = frame;
    result.error = std::move(error);
    return result;
}

InterlaceResult Run(const InterlaceSettings& settings, const std::vector<FrameSource*>& frames,
                    RowWriter& writer, const InterlaceControl& control) {
    const int frameCount = static_cast<int>(frames.size());
    const std::int64_t frameWidth = frameCount > 0 ? frames[0]->Width() : 0;
    const std::int64_t frameHeight = frameCount > 0 ? frames[0]->Height() : 0;
    std::string invalid = CheckSettings(settings, frameCount, frameWidth, frameHeight);
    for (int k = 1; k < frameCount && invalid.empty(); ++k) {
        if (frames[k]->Width() != frameWidth || frames[k]->Height() != frameHeight) {
            invalid = "frame " + std::to_string(k + 1) + " is " +
                      std::to_string(frames[k]->Width()) + " x " +
                      std::to_string(frames[k]->Height()) + " pixels, frame 1 is " +
                      std::to_string(frameWidth) + " x " + std::to_string(frameHeight);
        }
    }
    if (!invalid.empty()) {
        return Failure(InterlaceResult::Status::kInvalid, invalid);
    }

    const Plan plan = MakePlan(settings, frameCount);
    const DotRect& part = plan.part;
    std::vector<std::int64_t> partRows(part.height);
    for (std::int64_t r = 0; r < part.height; ++r) {
        partRows[r] = std::clamp<std::int64_t>(part.top + r, 0, settings.printHeight - 1);
    }
    const AxisFilter rowFilter = BuildAxisFilter(frameHeight, settings.printHeight, partRows);
    std::vector<std::unique_ptr<FrameStage>> stages;
    std::size_t mixBytesPerRow = 0;
    for (int k = 0; k < frameCount; ++k) {
        stages.push_back(std::make_unique<FrameStage>(*frames[k], settings.printWidth,
                                                      plan.printColumns[k], plan.offsets[k],
                                                      plan.rowsUsed[k], rowFilter));
        mixBytesPerRow += plan.buffered ? 3 * stages[k]->Columns() : 0;
    }

    const std::size_t rowBytes = 3 * static_cast<std::size_t>(part.width);
    const std::int64_t bandRows = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(kBandBytes / (rowBytes + mixBytesPerRow)), 1, kMaxBandRows);
    std::vector<std::uint8_t> bands[2];
    for (std::vector<std::uint8_t>& band : bands) {
        band.resize(static_cast<std::size_t>(bandRows) * rowBytes);
    }
    // Buffered, band b's frame dots go to frameBands[b % 2]: the frames make band b while the
    // rows of band b - 1 are mixed from the other set, in one batch of tasks, so that the short
    // mixing tasks fill the time a thread would otherwise wait for the last frame of the band.
    std::vector<std::vector<std::uint8_t>> frameBands[2];
    std::vector<std::size_t> frameStrides(frameCount, rowBytes);
    if (plan.buffered) {
        for (std::vector<std::vector<std::uint8_t>>& set : frameBands) {
            set.resize(frameCount);
            for (int k = 0; k < frameCount; ++k) {
                frameStrides[k] = 3 * stages[k]->Columns();
                set[k].resize(static_cast<std::size_t>(bandRows) * frameStrides[k]);
            }
        }
    }

    int threads = settings.threads > 0 ? settings.threads
                                       : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::max(threads, 1);
    TaskCrew crew(threads);
    BandWriter bandWriter(writer, threads > 1);
    std::vector<char> failed(frameCount, 0);  // each written by the task of its frame only

    // Band b holds rows [b * bandRows, ...) of the part, in bands[b % 2]. A batch makes the
    // frames' dots of band `index` (if there is one) and, buffered, mixes band `index - 1`; the
    // band complete after the batch is then handed to the writer.
    const std::int64_t bandCount = (part.height + bandRows - 1) / bandRows;
    for (std::int64_t index = 0; index <= bandCount; ++index) {
        const bool makes = index < bandCount;
        const bool mixes = plan.buffered && index > 0;
        if (!makes && !mixes) {
            break;  // unbuffered: the last band went to the writer with its batch
        }
        if (control.cancel != nullptr && control.cancel->load()) {
            bandWriter.Wait();
            return Failure(InterlaceResult::Status::kCancelled, "cancelled");
        }
        const std::int64_t first = index * bandRows;
        const std::int64_t last = std::min(part.height, first + bandRows);
        const std::int64_t mixFirst = first - bandRows;  // the band mixed, if any
        const std::int64_t mixRows = mixes ? std::min(part.height, first) - mixFirst : 0;
        std::uint8_t* band = bands[index % 2].data();
        std::uint8_t* mixBand = bands[(index + 1) % 2].data();
        const int frameTasks = makes ? frameCount : 0;
        crew.Run(frameTasks + static_cast<int>(mixRows), [&](int t) {
            if (t >= frameTasks) {
                const std::int64_t i = t - frameTasks;
                MixRow(plan, mixFirst + i, i, frameBands[(index + 1) % 2], frameStrides,
                       mixBand + i * rowBytes);
                return;
            }
            std::uint8_t* out = plan.buffered ? frameBands[index % 2][t].data() : band;
            try {
                failed[t] = !stages[t]->Produce(first, last, out, frameStrides[t]);
            } catch (const std::exception&) {
                failed[t] = 1;  // out of memory in the frame's reader
            }
        });
        for (int k = 0; k < frameTasks; ++k) {
            if (failed[k]) {
                bandWriter.Wait();
                const std::string why = stages[k]->Error();
                return Failure(InterlaceResult::Status::kFrameFailed,
                               why.empty() ? "cannot be read" : why, k);
            }
        }
        if (plan.buffered && !mixes) {
            continue;  // the first band is mixed with the next batch
        }
        const std::uint8_t* done = mixes ? mixBand : band;
        const std::int64_t doneLast = mixes ? mixFirst + mixRows : last;
        if (!bandWriter.Post(done, doneLast - (mixes ? mixFirst : first))) {
            break;
        }
        if (control.progress) {
            control.progress(doneLast, part.height);
        }
    }
    if (!bandWriter.Wait()) {
        return Failure(InterlaceResult::Status::kWriterFailed, writer.Error());
    }
    if (control.cancel != nullptr && control.cancel->load()) {
        return Failure(InterlaceResult::Status::kCancelled, "cancelled");
    }
    if (!writer.Finish()) {
        return Failure(InterlaceResult::Status::kWriterFailed, writer.Error());
    }
    return {};
}

}  // namespace

DotRect WrittenPart(const InterlaceSettings& settings) {
    if (settings.part.width == 0) {
        return {0, 0, settings.printWidth, settings.printHeight};
    }
    return settings.part;
}

Reason SettingsReason(const InterlaceSettings& settings, int frameCount, std::int64_t frameWidth,
                      std::int64_t frameHeight) {
    const std::string side = std::to_string(kMaxPrintSide);
    if (frameCount < 1) {
        return Reason(reason::kNoFrames);
    }
    if (frameWidth < 1 || frameHeight < 1) {
        return Reason(reason::kFrameEmpty);
    }
    if (!(settings.lpi > 0.0 && settings.lpi <= kMaxPrintLensPitch)) {
        return Reason(reason::kLensPitchRange);
    }
    if (settings.dpiX < 1 || settings.dpiX > kMaxPrinterDpi || settings.dpiY < 1 ||
        settings.dpiY > kMaxPrinterDpi) {
        return Reason(reason::kResolutionRange);
    }
    if (!(settings.phase >= 0.0 && settings.phase < 1.0)) {
        return Reason(reason::kPhaseRange);
    }
    if (settings.printWidth < 1 || settings.printHeight < 1 ||
        settings.printWidth > kMaxPrintSide || settings.printHeight > kMaxPrintSide) {
        return Reason(reason::kPrintSideRange, {side});
    }
    if (settings.bleedX < 0 || settings.bleedY < 0 || settings.bleedX > kMaxPrintSide ||
        settings.bleedY > kMaxPrintSide) {
        return Reason(reason::kBleedDotsRange, {side});
    }
    const DotRect part = WrittenPart(settings);
    if (part.left < -settings.bleedX || part.top < -settings.bleedY || part.width < 1 ||
        part.height < 1 || part.width > settings.printWidth + settings.bleedX - part.left ||
        part.height > settings.printHeight + settings.bleedY - part.top) {
        return Reason(reason::kPartOutside);
    }
    return {};
}

std::string CheckSettings(const InterlaceSettings& settings, int frameCount,
                          std::int64_t frameWidth, std::int64_t frameHeight) {
    return SettingsReason(settings, frameCount, frameWidth, frameHeight).English();
}

InterlaceResult Interlace(const InterlaceSettings& settings,
                          const std::vector<FrameSource*>& frames, RowWriter& writer,
                          const InterlaceControl& control) {
    try {
        return Run(settings, frames, writer, control);
    } catch (const std::bad_alloc&) {
        return Failure(InterlaceResult::Status::kOutOfMemory, "out of memory");
    }
}

}  // namespace printready
