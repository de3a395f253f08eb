#include "printready/upright_source.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace printready {

namespace {

// Orientation 2: the stored rows with their pixels in reverse order.
class MirroredSource final : public FrameSource {
  public:
    explicit MirroredSource(std::unique_ptr<FrameSource> stored) : stored_(std::move(stored)) {}

    std::int32_t Width() const override { return stored_->Width(); }
    std::int32_t Height() const override { return stored_->Height(); }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override {
        if (!stored_->ReadRows(rgb, count)) {
            return false;
        }
        const auto width = static_cast<std::size_t>(Width());
        for (std::int32_t r = 0; r < count; ++r, rgb += 3 * width) {
            for (std::size_t left = 0, right = width - 1; left < right; ++left, --right) {
                std::swap_ranges(rgb + 3 * left, rgb + 3 * left + 3, rgb + 3 * right);
            }
        }
        return true;
    }
    bool SkipRows(std::int32_t count) override { return stored_->SkipRows(count); }
    std::string Error() const override { return stored_->Error(); }

  private:
    std::unique_ptr<FrameSource> stored_;
};

// Orientations 3 to 8: the stored picture held whole, each upright row gathered from it.
class TurnedSource final : public FrameSource {
  public:
    TurnedSource(std::unique_ptr<FrameSource> stored, int orientation)
        : stored_(std::move(stored)), orientation_(orientation) {}

    std::int32_t Width() const override { return Swapped() ? stored_->Height() : stored_->Width(); }
    std::int32_t Height() const override {
        return Swapped() ? stored_->Width() : stored_->Height();
    }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override {
        if (!Take(count)) {
            return false;
        }
        for (std::int32_t r = 0; r < count; ++r, ++nextRow_) {
            GatherRow(nextRow_, rgb + 3 * static_cast<std::size_t>(Width()) * r);
        }
        return true;
    }
    bool SkipRows(std::int32_t count) override {
        if (!Take(count)) {
            return false;
        }
        nextRow_ += count;
        return true;
    }
    std::string Error() const override { return error_.empty() ? stored_->Error() : error_; }

  private:
    bool Swapped() const { return orientation_ >= 5; }

    // Checks that `count` more rows exist and reads the stored picture on the first call.
    bool Take(std::int32_t count) {
        if (count < 0 || count > Height() - nextRow_) {
            error_ = "read past the last row";
            return false;
        }
        if (loaded_) {
            return true;
        }
        if (failed_) {
            return false;  // an earlier attempt failed (error_ says why); the stored source is
                           // spent
        }
        try {
            pixels_.resize(3 * static_cast<std::size_t>(stored_->Width()) *
                           static_cast<std::size_t>(stored_->Height()));
        } catch (const std::bad_alloc&) {
            failed_ = true;
            error_ = "out of memory";
            return false;
        }
        if (!stored_->ReadRows(pixels_.data(), stored_->Height())) {
            failed_ = true;
            error_ = stored_->Error();
            if (error_.empty()) {
                error_ = "the frame could not be read";
            }
            pixels_.clear();
            pixels_.shrink_to_fit();
            return false;
        }
        loaded_ = true;
        return true;
    }

    // Upright row `y` from the stored picture (w x h). Every stored pixel (sx, sy) appears at
    // one upright place; for each orientation the place it is read from is:
    //   3 turned half way: (w-1-x, h-1-y)    4 upside down: (x, h-1-y)
    //   5 transposed: (y, x)                 6 turned a quarter clockwise: (y, h-1-x)
    //   7 transposed across the other diagonal: (w-1-y, h-1-x)
    //   8 turned a quarter anticlockwise: (w-1-y, x)
    void GatherRow(std::int32_t y, std::uint8_t* out) const {
        const std::size_t w = static_cast<std::size_t>(stored_->Width());
        const std::size_t h = static_cast<std::size_t>(stored_->Height());
        const std::size_t width = static_cast<std::size_t>(Width());
        const auto uy = static_cast<std::size_t>(y);
        const std::uint8_t* base = pixels_.data();
        if (orientation_ == 3 || orientation_ == 4) {
            const std::uint8_t* row = base + 3 * w * (h - 1 - uy);
            if (orientation_ == 4) {
                std::memcpy(out, row, 3 * w);
                return;
            }
            for (std::size_t x = 0; x < width; ++x) {
                std::memcpy(out + 3 * x, row + 3 * (w - 1 - x), 3);
            }
            return;
        }
        // 5 to 8: the upright row is a stored column, read top down (5, 6... by x) or bottom up.
        const std::size_t column = (orientation_ == 5 || orientation_ == 6) ? uy : w - 1 - uy;
        const bool upward = orientation_ == 6 || orientation_ == 7;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t sy = upward ? h - 1 - x : x;
            std::memcpy(out + 3 * x, base + 3 * (w * sy + column), 3);
        }
    }

    std::unique_ptr<FrameSource> stored_;
    int orientation_;
    std::vector<std::uint8_t> pixels_;
    bool loaded_ = false;
    bool failed_ = false;
    std::int32_t nextRow_ = 0;
    std::string error_;
};

}  // namespace

std::unique_ptr<FrameSource> Upright(std::unique_ptr<FrameSource> stored, int orientation) {
    if (orientation == 2) {
        return std::make_unique<MirroredSource>(std::move(stored));
    }
    if (orientation >= 3 && orientation <= 8) {
        return std::make_unique<TurnedSource>(std::move(stored), orientation);
    }
    return stored;
}

}  // namespace printready
