// PNG, compressed on every core. The rows are cut into bands of about 1 MiB; worker threads filter
// and deflate the bands in parallel, each band's deflate data ending on a byte boundary (as after
// zlib's Z_SYNC_FLUSH), so that the bands joined in order are one zlib stream. Its Adler-32 is
// joined from the bands' with adler32_combine. Band boundaries depend on the width alone, so the
// same rows always give the same file, however the threads ran.
//
// Deflate codes runs and literals only (deflate_writer.h): on filtered photographic rows that
// gives files about the size of libpng's default level, often smaller, at a small part of its
// cost.
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "printready/deflate_writer.h"
#include "printready/format_writers.h"
#include "printready/writer_support.h"

namespace printready {
namespace {

constexpr std::size_t kBandBytes = std::size_t{1} << 20;
constexpr std::size_t kIdatBytes = std::size_t{1} << 18;

void PutBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The row filters of PNG's filter method 0, each as its own simple loop so that the compiler can
// vectorise it (this file is built with -O3). `row` and `up` are `size` bytes, 3 a pixel; the
// pixel left of the first is zero.
void FilterSub(const std::uint8_t* row, std::size_t size, std::uint8_t* out) {
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = row[i];
    }
    for (std::size_t i = 3; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - row[i - 3]);
    }
}

void FilterUp(const std::uint8_t* row, const std::uint8_t* up, std::size_t size,
              std::uint8_t* out) {
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
    }
}

void FilterAverage(const std::uint8_t* row, const std::uint8_t* up, std::size_t size,
                   std::uint8_t* out) {
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - (up[i] >> 1));
    }
    for (std::size_t i = 3; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - 3] + up[i]) >> 1));
    }
}

void FilterPaeth(const std::uint8_t* row, const std::uint8_t* up, std::size_t size,
                 std::uint8_t* out) {
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - up[i]);  // a = c = 0: the predictor is b
    }
    for (std::size_t i = 3; i < size; ++i) {
        const int a = row[i - 3], b = up[i], c = up[i - 3];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// Sum of the magnitudes of filter `type`'s residuals, each byte taken as signed (libpng's measure
// of a filter), over row bytes [begin, end), begin >= 3.
std::uint64_t SpanCost(int type, const std::uint8_t* row, const std::uint8_t* up, std::size_t begin,
                       std::size_t end) {
    std::uint64_t sum = 0;
    auto add = [&sum](int residual) {
        const int v = static_cast<std::int8_t>(static_cast<std::uint8_t>(residual));
        sum += static_cast<std::uint32_t>(v < 0 ? -v : v);
    };
    switch (type) {
        case 0:
            for (std::size_t i = begin; i < end; ++i) {
                add(row[i]);
            }
            break;
        case 1:
            for (std::size_t i = begin; i < end; ++i) {
                add(row[i] - row[i - 3]);
            }
            break;
        case 2:
            for (std::size_t i = begin; i < end; ++i) {
                add(row[i] - up[i]);
            }
            break;
        case 3:
            for (std::size_t i = begin; i < end; ++i) {
                add(row[i] - ((row[i - 3] + up[i]) >> 1));
            }
            break;
        default:
            for (std::size_t i = begin; i < end; ++i) {
                const int a = row[i - 3], b = up[i], c = up[i - 3];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                add(row[i] - ((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c)));
            }
            break;
    }
    return sum;
}

// Writes the filter type byte and the filtered row to `out`, choosing the filter whose residuals
// are least, as libpng does by default for true-colour rows. A long row is judged by a quarter of
// it (96 bytes of every 384), which picks the same filter on real rows at a fraction of the work.
void FilterRow(const std::uint8_t* row, const std::uint8_t* up, std::size_t size,
               std::uint8_t* out) {
    constexpr std::size_t kSpan = 96, kEvery = 384;
    std::uint64_t costs[5] = {};
    for (int type = 0; type < 5; ++type) {
        if (size < 4 * kEvery) {
            costs[type] = SpanCost(type, row, up, std::min<std::size_t>(3, size), size);
            continue;
        }
        for (std::size_t begin = 3; begin < size; begin += kEvery) {
            costs[type] += SpanCost(type, row, up, begin, std::min(size, begin + kSpan));
        }
    }
    const int best = static_cast<int>(std::min_element(costs, costs + 5) - costs);
    out[0] = static_cast<std::uint8_t>(best);
    switch (best) {
        case 0:
            std::memcpy(out + 1, row, size);
            break;
        case 1:
            FilterSub(row, size, out + 1);
            break;
        case 2:
            FilterUp(row, up, size, out + 1);
            break;
        case 3:
            FilterAverage(row, up, size, out + 1);
            break;
        default:
            FilterPaeth(row, up, size, out + 1);
            break;
    }
}

// One band of rows on its way through a worker. `raw` holds the row above the band (zeros above
// the first) followed by the band's rows.
struct Band {
    std::vector<std::uint8_t> raw;
    std::int64_t rows = 0;
    bool first = false;
    bool last = false;
    std::vector<std::uint8_t> filtered;
    std::vector<std::uint8_t> out;  // the first outSize bytes hold the band's deflate data
    std::size_t outSize = 0;
    uLong adler = 0;
    std::size_t filteredSize = 0;
    bool done = false;
    bool failed = false;
};

class PngWriter final : public RowWriterBase {
  public:
    PngWriter(const std::string& path, const OutputSpec& spec)
        : RowWriterBase(path, spec),
          bandRows_(std::max<std::int64_t>(1, static_cast<std::int64_t>(kBandBytes / RowBytes()))) {
    }

    ~PngWriter() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    bool Start() {
        if (!Create()) {
            return false;
        }
        static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::uint8_t ihdr[13] = {};
        PutBE32(ihdr, static_cast<std::uint32_t>(spec().width));
        PutBE32(ihdr + 4, static_cast<std::uint32_t>(spec().height));
        ihdr[8] = 8;  // bits per sample
        ihdr[9] = 2;  // RGB; compression, filter and interlace methods 0
        std::uint8_t phys[9] = {};
        PutBE32(phys, static_cast<std::uint32_t>(DotsPerMetre(spec().dpiX)));
        PutBE32(phys + 4, static_cast<std::uint32_t>(DotsPerMetre(spec().dpiY)));
        phys[8] = 1;  // per metre
        const int error = WriteAll(fd(), kSignature, sizeof kSignature);
        if (error != 0) {
            return FailWrite(error);
        }
        if (!WriteChunk("IHDR", ihdr, sizeof ihdr) || !WriteChunk("pHYs", phys, sizeof phys)) {
            return false;
        }
        const unsigned cores = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
        maxInFlight_ = 2 * cores;
        try {
            for (unsigned i = 0; i < cores; ++i) {
                workers_.emplace_back([this] { Work(); });
            }
        } catch (const std::exception&) {
            if (workers_.empty()) {
                return Fail("cannot write " + path() + ": no thread can be started");
            }
        }
        return true;
    }

  protected:
    bool Put(const std::uint8_t* rgb, std::int64_t count) override {
        const std::size_t rowBytes = RowBytes();
        std::int64_t row = RowsWritten();
        while (count > 0) {
            if (current_ == nullptr && !NewBand(row)) {
                return false;
            }
            const std::int64_t n = std::min(count, bandRows_ - current_->rows);
            std::memcpy(current_->raw.data() + (current_->rows + 1) * rowBytes, rgb,
                        static_cast<std::size_t>(n) * rowBytes);
            current_->rows += n;
            rgb += static_cast<std::size_t>(n) * rowBytes;
            count -= n;
            row += n;
            if (current_->rows == bandRows_ || row == spec().height) {
                current_->last = row == spec().height;
                if (!Submit()) {
                    return false;
                }
            }
        }
        return true;
    }

    bool Complete() override {
        while (!inFlight_.empty()) {
            if (!WriteOldest()) {
                return false;
            }
        }
        return WriteChunk("IEND", nullptr, 0);
    }

  private:
    bool NewBand(std::int64_t firstRow) {
        const std::size_t rowBytes = RowBytes();
        std::unique_ptr<Band> band;
        if (!spare_.empty()) {
            band = std::move(spare_.back());
            spare_.pop_back();
        } else {
            band = std::make_unique<Band>();
        }
        try {
            band->raw.resize(static_cast<std::size_t>(bandRows_ + 1) * rowBytes);
        } catch (const std::bad_alloc&) {
            return Fail("cannot write " + path() + ": out of memory");
        }
        // The row above the band: the previous band's last row, or zeros above the first row.
        if (firstRow == 0) {
            std::memset(band->raw.data(), 0, rowBytes);
        } else {
            std::memcpy(band->raw.data(), lastRow_.data(), rowBytes);
        }
        band->rows = 0;
        band->first = firstRow == 0;
        band->last = false;
        band->done = false;
        band->failed = false;
        current_ = band.get();
        pending_ = std::move(band);
        return true;
    }

    bool Submit() {
        const std::size_t rowBytes = RowBytes();
        lastRow_.assign(
            current_->raw.data() + static_cast<std::size_t>(current_->rows) * rowBytes,
            current_->raw.data() + static_cast<std::size_t>(current_->rows + 1) * rowBytes);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(current_);
            inFlight_.push_back(std::move(pending_));
        }
        wake_.notify_one();
        current_ = nullptr;
        // Keep at most a few bands in memory; the oldest one is written while later ones are
        // still being compressed.
        while (inFlight_.size() > maxInFlight_) {
            if (!WriteOldest()) {
                return false;
            }
        }
        return true;
    }

    void Work() {
        for (;;) {
            Band* band = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) {
                    break;
                }
                band = queue_.front();
                queue_.pop_front();
            }
            const bool ok = Compress(*band);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                band->failed = !ok;
                band->done = true;
            }
            finished_.notify_all();
        }
    }

    bool Compress(Band& band) const {
        const std::size_t rowBytes = RowBytes();
        try {
            band.filteredSize = static_cast<std::size_t>(band.rows) * (rowBytes + 1);
            band.filtered.resize(band.filteredSize);
            for (std::int64_t r = 0; r < band.rows; ++r) {
                const std::uint8_t* up = band.raw.data() + static_cast<std::size_t>(r) * rowBytes;
                FilterRow(up + rowBytes, up, rowBytes,
                          band.filtered.data() + static_cast<std::size_t>(r) * (rowBytes + 1));
            }
            band.adler = adler32_z(adler32(0, nullptr, 0), band.filtered.data(), band.filteredSize);
            // Sized once to the bound (with the zlib header and Adler-32) and kept, so no band
            // pays for clearing it.
            const std::size_t bound = 2 + DeflateRunsBound(band.filteredSize) + 4;
            if (band.out.size() < bound) {
                band.out.resize(bound);
            }
            std::size_t used = 0;
            if (band.first) {
                band.out[0] = 0x78;  // deflate, 32 KiB window
                band.out[1] = 0x01;  // fastest compression; (0x78 * 256 + 0x01) % 31 == 0
                used = 2;
            }
            used += DeflateRuns(band.filtered.data(), band.filteredSize, band.last,
                                band.out.data() + used);
            band.outSize = used;
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    bool WriteOldest() {
        Band* band = inFlight_.front().get();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [band] { return band->done; });
        }
        if (band->failed) {
            return Fail("cannot write " + path() + ": compression failed (out of memory?)");
        }
        adler_ = adler32_combine(adler_, band->adler, static_cast<z_off_t>(band->filteredSize));
        if (band->last) {
            std::uint8_t trailer[4];
            PutBE32(trailer, static_cast<std::uint32_t>(adler_));
            std::memcpy(band->out.data() + band->outSize, trailer, 4);
            band->outSize += 4;
        }
        for (std::size_t at = 0; at < band->outSize; at += kIdatBytes) {
            const std::size_t size = std::min(kIdatBytes, band->outSize - at);
            if (!WriteChunk("IDAT", band->out.data() + at, size)) {
                return false;
            }
        }
        spare_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
        return true;
    }

    bool WriteChunk(const char* type, const std::uint8_t* data, std::size_t size) {
        std::uint8_t head[8];
        PutBE32(head, static_cast<std::uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (size > 0) {
            crc = crc32_z(crc, data, size);  // a null buffer would restart the CRC
        }
        std::uint8_t tail[4];
        PutBE32(tail, static_cast<std::uint32_t>(crc));
        int error = WriteAll(fd(), head, sizeof head);
        if (error == 0 && size > 0) {
            error = WriteAll(fd(), data, size);
        }
        if (error == 0) {
            error = WriteAll(fd(), tail, sizeof tail);
        }
        return error == 0 || FailWrite(error);
    }

    const std::int64_t bandRows_;
    std::size_t maxInFlight_ = 2;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    bool stopping_ = false;
    std::deque<Band*> queue_;                     // waiting for a worker
    std::deque<std::unique_ptr<Band>> inFlight_;  // submitted, in file order
    std::vector<std::unique_ptr<Band>> spare_;
    std::unique_ptr<Band> pending_;  // the band being filled
    Band* current_ = nullptr;
    std::vector<std::uint8_t> lastRow_;  // the last row submitted: the next band's row above
    uLong adler_ = 1;                    // Adler-32 of no bytes
};

}  // namespace

std::unique_ptr<RowWriter> OpenPngWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error) {
    return StartWriter<PngWriter>(path, spec, error);
}

}  // namespace printready
