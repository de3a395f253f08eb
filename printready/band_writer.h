// Hands finished bands to the row writer, on a thread of its own when there are threads to
// spare, so that writing one band overlaps computing the next. One band is in flight at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "printready/row_writer.h"

namespace printready {

class BandWriter {
  public:
    BandWriter(RowWriter& writer, bool ownThread);
    ~BandWriter();  // waits for the band in flight
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;

    // Waits until the previous band is written, then starts writing this one; `rgb` must stay
    // untouched until the next Post or Wait returns. False once a write has failed.
    bool Post(const std::uint8_t* rgb, std::int64_t rows);
    // Waits until the band in flight is written. False once a write has failed.
    bool Wait();

  private:
    void Work();

    RowWriter& writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint8_t* band_ = nullptr;  // the band in flight, null when idle
    std::int64_t rows_ = 0;
    bool failed_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace printready
