#include "cli/compose_frames.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "image/image_file.h"

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr int kDecodeThreads = 2;  // the frames are decoded two at a time

// Decodes the frames on up to kDecodeThreads threads. Each thread takes the next frame in
// argument order, decodes it, copies its bands into the composite and frees it before it takes
// another, so that no more than kDecodeThreads frames are held at once. Returns the index of the
// first frame (in argument order) that failed, with its report in `failure`, or -1 when all were
// copied. An exception in a thread is raised again in the caller.
int DecodeFrames(const CompositeRaster& composite, const std::vector<std::string>& frames,
                 const std::vector<ImageReport>& probed, const ReadLimits& limits,
                 int pixelsPerLens, int direction, ImageReport& failure) {
    const int count = static_cast<int>(frames.size());
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::vector<ImageReport> reports(frames.size());  // each element written by one thread only
    // Bands of different frames are disjoint, but at one pixel per lens every cache line of the
    // composite holds pixels of several frames: one copy at a time keeps the two threads from
    // fighting over the lines, and costs nothing while the other thread decodes.
    std::mutex copying;
    std::exception_ptr error;

    auto worker = [&]() {
        try {
            while (!stop.load()) {
                const int k = next.fetch_add(1);
                if (k >= count) {
                    return;
                }
                ImageReport& report = reports[k];
                DibImagePtr frame(ReadImageFile(frames[k], limits, report));
                if (frame &&
                    (frame->Width() != probed[k].width || frame->Height() != probed[k].height)) {
                    frame.reset();
                    report.Refuse("the file changed while it was read");
                }
                if (!frame) {
                    stop.store(true);
                    continue;
                }
                std::lock_guard<std::mutex> lock(copying);
                CopySourceBands(composite, *frame, k, count, pixelsPerLens, direction);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(copying);
            if (!error) {
                error = std::current_exception();
            }
            stop.store(true);
        }
    };

    std::vector<std::thread> threads;
    const int threadCount = std::min(kDecodeThreads, count);
    threads.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 1; i < threadCount; ++i) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;  // no thread to spare (a process limit, no memory for a stack): decode here
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    // Frames are taken in order and every frame taken is finished, so every frame before the
    // first failure was tried: the first failure found is the first bad frame in the list.
    for (int k = 0; k < count; ++k) {
        if (!reports[k].ok()) {
            failure = reports[k];
            return k;
        }
    }
    return -1;
}

// The composite is as large as the largest frame in each direction.
struct CompositeSize {
    int width = 0;
    int height = 0;
    std::size_t widest = 0;   // the frame that sets the width
    std::size_t tallest = 0;  // the frame that sets the height
};

CompositeSize CompositeOf(const std::vector<ImageReport>& probed) {
    CompositeSize size;
    for (std::size_t k = 0; k < probed.size(); ++k) {
        if (probed[k].width > size.width) {
            size.width = probed[k].width;
            size.widest = k;
        }
        if (probed[k].height > size.height) {
            size.height = probed[k].height;
            size.tallest = k;
        }
    }
    return size;
}

// Each frame fits on its own, but the widest and the tallest together may not: the composite
// must fit one image and the pixel limit as well. Returns 0, or the exit status.
int CheckCompositeSize(const CompositeSize& size, const std::vector<std::string>& frames,
                       const ReadLimits& limits) {
    ImageReport report;
    if (AcceptPictureSize(size.width, size.height, limits, report)) {
        return 0;
    }
    std::string reason = report.reason;
    if (report.status == ReadStatus::kTooManyPixels) {
        reason += " (--max-pixels raises it)";
    }
    std::fprintf(stderr,
                 "tavelin-cli: the composite, as wide as '%s' and as tall as '%s', is too large: "
                 "%s\n",
                 Printable(frames[size.widest]).c_str(), Printable(frames[size.tallest]).c_str(),
                 Printable(reason).c_str());
    return kExitFailure;
}

}  // namespace

int ReportOutOfMemory() {
    std::fputs("tavelin-cli: out of memory\n", stderr);
    return kExitFailure;
}

// "PATH: cannot be loaded: REASON", or the report of running out of memory, which is no fault of
// the frame. Returns the exit status.
int ReportUnloadable(const std::string& frame, const ImageReport& report) {
    if (report.status == ReadStatus::kOutOfMemory) {
        return ReportOutOfMemory();
    }
    std::string reason = report.reason;
    if (report.status == ReadStatus::kTooManyPixels) {
        reason += " (--max-pixels raises it)";
    }
    std::fprintf(stderr, "%s: cannot be loaded: %s\n", Printable(frame).c_str(),
                 Printable(reason).c_str());
    return kExitFailure;
}

int ProbeFrames(const std::vector<std::string>& frames, const ReadLimits& limits,
                std::vector<ImageReport>& probed) {
    int status = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        probed[k] = ProbeImageFile(frames[k], limits);
        if (probed[k].status == ReadStatus::kOutOfMemory) {
            return ReportOutOfMemory();
        }
        if (!probed[k].ok()) {
            status = ReportUnloadable(frames[k], probed[k]);
        }
    }
    return status;
}

int CompositeSizeOf(const std::vector<std::string>& frames, const std::vector<ImageReport>& probed,
                    const ReadLimits& limits, int& width, int& height) {
    const CompositeSize size = CompositeOf(probed);
    width = size.width;
    height = size.height;
    return CheckCompositeSize(size, frames, limits);
}

int InterlaceFrames(const CompositeRaster& composite, const std::vector<std::string>& frames,
                    const std::vector<ImageReport>& probed, const ReadLimits& limits,
                    int pixelsPerLens, int direction) {
    ImageReport failure;
    const int bad =
        DecodeFrames(composite, frames, probed, limits, pixelsPerLens, direction, failure);
    if (bad >= 0) {
        return ReportUnloadable(frames[bad], failure);
    }
    // White where a frame does not reach, only now: until every frame has decoded, the composite
    // holds no more than their pixels, so a frame that fails costs no pass over all of it.
    const int count = static_cast<int>(frames.size());
    for (int k = 0; k < count; ++k) {
        FillBandsBeyondSource(composite, probed[k].width, probed[k].height, k, count, pixelsPerLens,
                              direction, kWhite);
    }
    return 0;
}
