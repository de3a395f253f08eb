// A device context for tests: it draws nothing, answers GetClipBox with a box the test sets, and
// records every call in order so that a test can check what a renderer asked of the device.
#pragma once

#include <cstdint>
#include <vector>

#include "document/device_context.h"

class RecordingDC : public DeviceContext {
  public:
    struct Stretch {
        int xDest, yDest, destWidth, destHeight;
        int xSrc, ySrc, srcWidth, srcHeight;
        const std::uint8_t* bits;
        const std::uint8_t* infoHeader;
    };
    enum class Call { SetStretchBltMode, GetClipBox, StretchDIBits, GetBkColor };

    // The clip box is reported as a y-up device reports it (top numerically above bottom).
    explicit RecordingDC(LogicalRect clip = {-1000000000, 1000000000, 1000000000, -1000000000})
        : clipBox(clip) {}

    int SetStretchBltMode(int mode) override {
        calls.push_back(Call::SetStretchBltMode);
        modesSet.push_back(mode);
        const int previous = stretchMode;
        stretchMode = mode;
        return previous;
    }
    LogicalRect GetClipBox() override {
        calls.push_back(Call::GetClipBox);
        return clipBox;
    }
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const std::uint8_t* bits,
                      const std::uint8_t* infoHeader) override {
        calls.push_back(Call::StretchDIBits);
        stretches.push_back({xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                             bits, infoHeader});
        return srcHeight;
    }
    std::uint32_t GetBkColor() override {
        calls.push_back(Call::GetBkColor);
        return 0x00FFFFFF;
    }

    LogicalRect clipBox;
    int stretchMode = 1;  // BLACKONWHITE, the device default
    std::vector<int> modesSet;
    std::vector<Call> calls;
    std::vector<Stretch> stretches;
};
