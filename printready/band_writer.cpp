/*
 * Hands bands of rows to a RowWriter, either directly in Post or on one worker thread that holds
 * one band at a time: Post sets band_, Work clears it once written, and failed_ stays set after
 * any failed write.
 */
#include "printready/band_writer.h"

namespace printready {

BandWriter::BandWriter(RowWriter& writer, bool ownThread) : writer_(writer) {
    if (ownThread) {
        thread_ = std::thread([this] { Work(); });
    }
}

BandWriter::~BandWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // An in-flight band is written before the worker is told to quit.
        changed_.wait(lock, [this] { return band_ == nullptr; });
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool BandWriter::Post(const std::uint8_t* rgb, std::int64_t rows) {
    if (!thread_.joinable()) {
        failed_ = failed_ || !writer_.WriteRows(rgb, rows);
        return !failed_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Once the previous band is written its buffer may be reused; the new one must stay valid
    // until the next Post or Wait returns.
    changed_.wait(lock, [this] { return band_ == nullptr; });
    if (failed_) {
        return false;
    }
    band_ = rgb;
    rows_ = rows;
    changed_.notify_all();
    return true;
}

bool BandWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return band_ == nullptr; });
    return !failed_;
}

void BandWriter::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || band_ != nullptr; });
        if (band_ == nullptr) {
            return;  // quit with nothing in flight
        }
        const std::uint8_t* band = band_;
        const std::int64_t rows = rows_;
        lock.unlock();
        const bool written = writer_.WriteRows(band, rows);
        lock.lock();
        failed_ = failed_ || !written;
        band_ = nullptr;
        changed_.notify_all();
    }
}

}  // namespace printready
