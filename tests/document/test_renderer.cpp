// The physical-size renderer against a recording device: tile sizes, band rounding, culling by
// the clip box and the destination arithmetic.
#include <gtest/gtest.h>

#include <vector>

#include "document/tavelin_doc.h"
#include "recording_dc.h"

namespace {

// The slot claims ownership of its image only when DibImage::Create returned one, so a failed
// creation leaves an empty slot that owns nothing.
ImageSlot MakeSlot(int width, int height) {
    ImageSlot slot;
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = slot.image != nullptr;
    return slot;
}

// A document whose finished size is given in inches.
void SetFinishedSize(CTavelinDoc& doc, double widthInches, double heightInches) {
    // Both units are inches, so the renderer's destination units come out as thousandths of an
    // inch: 10 inches end at x 10000.
    doc.m_settings.widthUnit = kUnitInch;
    doc.m_settings.heightUnit = kUnitInch;
    doc.m_settings.finishedWidth = widthInches;
    doc.m_settings.finishedHeight = heightInches;
}

// The y-up clip box a device reports for the normal rectangle (left, top) - (right, bottom) with
// top < bottom.
LogicalRect YUpClip(int left, int top, int right, int bottom) {
    // Swaps top and bottom so that top is the larger y, as in the y-up space the image is drawn
    // in; YUpClip(0, -1000, 2000, 0) gives top 0 and bottom -1000.
    return {left, bottom, right, top};
}

// DrawImage must switch to COLORONCOLOR before its first stretch and set the mode back to 1 after
// its last. The first and last recorded calls being mode changes proves every stretch happens
// between them.
void ExpectModeRestored(const RecordingDC& dc) {
    ASSERT_EQ(dc.modesSet.size(), 2u);
    EXPECT_EQ(dc.modesSet[0], COLORONCOLOR);
    EXPECT_EQ(dc.modesSet[1], 1);
    EXPECT_EQ(dc.stretchMode, 1);
    EXPECT_EQ(dc.calls.front(), RecordingDC::Call::SetStretchBltMode);
    EXPECT_EQ(dc.calls.back(), RecordingDC::Call::SetStretchBltMode);
}

}  // namespace

TEST(DrawImage, SourceIsCutIntoInchWideTilesDrawnStraightFromTheBlock) {
    CTavelinDoc doc;
    doc.m_sources.push_back(MakeSlot(3000, 100));
    SetFinishedSize(doc, 10.0, 1.0);
    RecordingDC dc;
    doc.DrawImage(dc, 0, 0, 0);

    // 3000 pixels over 10 inches are 300 pixels per inch, so tiles are 300 pixels wide and 1000
    // units wide. The 100-pixel height is shorter than a tile, so each tile takes the whole
    // height.
    ASSERT_EQ(dc.stretches.size(), 10u);
    const RecordingDC::Stretch& second = dc.stretches[1];
    EXPECT_EQ(second.xDest, 1000);
    EXPECT_EQ(second.destWidth, 1000);  // pixels 300 .. 600 land on 1000 .. 2000
    EXPECT_EQ(second.yDest, 0);
    EXPECT_EQ(second.destHeight, -1000);  // downwards in the y-up space, drawn upright
    EXPECT_EQ(second.xSrc, 300);
    EXPECT_EQ(second.srcWidth, 300);
    EXPECT_EQ(second.ySrc, 0);
    EXPECT_EQ(second.srcHeight, 100);
    const DibImage* image = doc.m_sources[0].image;
    // The stretch points at the image's own pixel block and header, so no per-tile copy is made.
    EXPECT_EQ(second.bits, image->Pixels());
    EXPECT_EQ(second.infoHeader, image->InfoHeader());
    EXPECT_EQ(dc.stretches.back().xDest + dc.stretches.back().destWidth, 10000);
    ExpectModeRestored(dc);
}

struct TileCase {
    const char* name;
    int index;  // -1 the finished image, 0 the source
    int direction;
    int pixelsPerLens;
    int tileW;
    int tileH;
};

// tileW and tileH are the nominal tile size in source pixels that the first stretch must show.
class TileRounding : public ::testing::TestWithParam<TileCase> {};

// Only the finished image is rounded. With 7 pixels per lens, the 300-pixel side across the lenses
// grows to 301, which is 43 lenses. With 4 pixels per lens, 300 is already 75 lenses. An unknown
// direction and any source keep 300.
TEST_P(TileRounding, RoundsOnlyTheFinishedImageAcrossItsBands) {
    const TileCase& c = GetParam();
    CTavelinDoc doc;
    if (c.index == -1) {
        doc.m_finished = MakeSlot(3000, 3000);
    } else {
        doc.m_sources.push_back(MakeSlot(3000, 3000));
    }
    SetFinishedSize(doc, 10.0, 10.0);
    doc.m_settings.lensDirection = c.direction;
    doc.m_settings.pixelsPerLens = c.pixelsPerLens;
    RecordingDC dc;
    doc.DrawImage(dc, c.index, 0, 0);

    ASSERT_FALSE(dc.stretches.empty());
    EXPECT_EQ(dc.stretches[0].srcWidth, c.tileW);
    EXPECT_EQ(dc.stretches[0].srcHeight, c.tileH);
    // Every tile starts on a multiple of the nominal size, and together they cover the image
    // exactly once.
    const int across = (3000 + c.tileW - 1) / c.tileW;
    // Counts are ceilings: 3000 / 301 gives 10 tiles down, the last 291 pixels tall.
    const int down = (3000 + c.tileH - 1) / c.tileH;
    ASSERT_EQ(dc.stretches.size(), static_cast<size_t>(across * down));
    long long area = 0;
    for (const RecordingDC::Stretch& s : dc.stretches) {
        EXPECT_EQ(s.xSrc % c.tileW, 0);
        // ySrc counts rows from the bottom of the block, so the tile's top row counted from the
        // top is 3000 - ySrc - srcHeight.
        EXPECT_EQ((3000 - s.ySrc - s.srcHeight) % c.tileH, 0);
        area += static_cast<long long>(s.srcWidth) * s.srcHeight;
    }
    // Matching the tile count, starting every tile on a multiple and summing to the full area
    // together leave no room for gaps or overlaps.
    EXPECT_EQ(area, 3000LL * 3000);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, TileRounding,
    ::testing::Values(TileCase{"FinishedVerticalSeven", -1, kLensVertical, 7, 301, 300},
                      TileCase{"FinishedVerticalFour", -1, kLensVertical, 4, 300, 300},
                      TileCase{"FinishedHorizontalSeven", -1, kLensHorizontal, 7, 300, 301},
                      TileCase{"FinishedUnknownDirection", -1, 5, 7, 300, 300},
                      TileCase{"SourceVerticalSeven", 0, kLensVertical, 7, 300, 300},
                      TileCase{"SourceHorizontalSeven", 0, kLensHorizontal, 7, 300, 300}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return info.param.name; });

TEST(DrawImage, ThreePixelsOverTenInchesGiveOneTilePerColumn) {
    CTavelinDoc doc;
    doc.m_sources.push_back(MakeSlot(3, 1));
    SetFinishedSize(doc, 10.0, 1.0);
    RecordingDC dc;
    doc.DrawImage(dc, 0, 0, 0);

    // 3 pixels over 10 inches are 0.3 pixels per inch, so each tile is one pixel wide. Edges are
    // pixel times 10000 / 3, truncated: pixel 1 gives 3333 and pixel 2 gives 6666.
    ASSERT_EQ(dc.stretches.size(), 3u);
    const int edges[] = {0, 3333, 6666, 10000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dc.stretches[i].xSrc, i);
        EXPECT_EQ(dc.stretches[i].srcWidth, 1);
        EXPECT_EQ(dc.stretches[i].xDest, edges[i]);
        EXPECT_EQ(dc.stretches[i].xDest + dc.stretches[i].destWidth, edges[i + 1]);
    }
}

TEST(DrawImage, ImageSmallerThanAnInchIsOneTile) {
    CTavelinDoc doc;
    doc.m_sources.push_back(MakeSlot(50, 40));
    SetFinishedSize(doc, 0.5, 0.4);
    RecordingDC dc;
    doc.DrawImage(dc, 0, 0, 0);

    // At 100 pixels per inch, a tile of 100 pixels is larger than the 50 x 40 image, so one tile
    // is cut to the image and drawn 500 wide and 400 down.
    ASSERT_EQ(dc.stretches.size(), 1u);
    const RecordingDC::Stretch& s = dc.stretches[0];
    EXPECT_EQ(s.xDest, 0);
    EXPECT_EQ(s.yDest, 0);
    EXPECT_EQ(s.destWidth, 500);
    EXPECT_EQ(s.destHeight, -400);
    EXPECT_EQ(s.xSrc, 0);
    EXPECT_EQ(s.ySrc, 0);
    EXPECT_EQ(s.srcWidth, 50);
    EXPECT_EQ(s.srcHeight, 40);
}

class ClipCulling : public ::testing::Test {
  protected:
    // 3000 x 3000 pixels over 10 x 10 inches: a grid of 10 x 10 tiles of 1000 units.
    void SetUp() override {
        doc.m_sources.push_back(MakeSlot(3000, 3000));
        SetFinishedSize(doc, 10.0, 10.0);
    }
    // Destinations (normal rectangles, top < bottom) of the tiles drawn.
    static std::vector<std::vector<int>> Drawn(const RecordingDC& dc) {
        // destHeight is negative, so yDest + destHeight is the lower edge and yDest is the upper
        // one.
        std::vector<std::vector<int>> out;
        for (const RecordingDC::Stretch& s : dc.stretches) {
            out.push_back({s.xDest, s.yDest + s.destHeight, s.xDest + s.destWidth, s.yDest});
        }
        return out;
    }
    CTavelinDoc doc;
};

TEST_F(ClipCulling, DrawsOnlyTilesThatMeetTheClipBoxRowByRow) {
    // x 2500 to 4500 meets columns 2000 to 5000, and y -3500 to -2500 meets the rows -3000..-2000
    // and -4000..-3000. Tiles come out row by row from the top.
    RecordingDC dc(YUpClip(2500, -3500, 4500, -2500));
    doc.DrawImage(dc, 0, 0, 0);
    const std::vector<std::vector<int>> expected = {
        {2000, -3000, 3000, -2000}, {3000, -3000, 4000, -2000}, {4000, -3000, 5000, -2000},
        {2000, -4000, 3000, -3000}, {3000, -4000, 4000, -3000}, {4000, -4000, 5000, -3000}};
    EXPECT_EQ(Drawn(dc), expected);
    ASSERT_EQ(dc.stretches.size(), 6u);
    EXPECT_EQ(dc.stretches[0].ySrc, 3000 - 900);  // tile rows 600 .. 900, counted bottom-up
    EXPECT_EQ(dc.stretches[3].ySrc, 3000 - 1200);
    ExpectModeRestored(dc);
}

TEST_F(ClipCulling, TilesThatOnlyTouchTheClipBoxAreSkipped) {
    // The clip box equals one tile exactly. Its eight neighbours share only an edge or a corner
    // with it, so they are not drawn.
    RecordingDC dc(YUpClip(1000, -2000, 2000, -1000));
    doc.DrawImage(dc, 0, 0, 0);
    const std::vector<std::vector<int>> expected = {{1000, -2000, 2000, -1000}};
    EXPECT_EQ(Drawn(dc), expected);
}

TEST_F(ClipCulling, ClipBoxBesideTheImageDrawsNothing) {
    // In turn these share the image's right edge at x 10000, share its top edge at y 0, and lie
    // well away from it. Each must draw nothing yet still restore the mode.
    for (const LogicalRect clip : {YUpClip(10000, -10000, 20000, 0),  // touches the right edge
                                   YUpClip(0, 0, 10000, 5000),        // above the image
                                   YUpClip(30000, -30000, 40000, -20000)}) {
        RecordingDC dc(clip);
        doc.DrawImage(dc, 0, 0, 0);
        EXPECT_TRUE(dc.stretches.empty());
        ExpectModeRestored(dc);
    }
}

TEST_F(ClipCulling, OriginShiftsEveryDestination) {
    // A printed page of 2 x 1 inches whose part of the image starts at (8000, -5000).
    RecordingDC dc(YUpClip(0, -1000, 2000, 0));
    // The origin is subtracted from every destination, so image x 8000 lands at 0. At 300 pixels
    // per 1000 units that is source column 2400. Image y -5000 to -6000 covers rows 1500 to 1800
    // from the top, which is 1200 counted bottom-up.
    doc.DrawImage(dc, 0, 8000, -5000);
    const std::vector<std::vector<int>> expected = {{0, -1000, 1000, 0}, {1000, -1000, 2000, 0}};
    EXPECT_EQ(Drawn(dc), expected);
    ASSERT_EQ(dc.stretches.size(), 2u);
    EXPECT_EQ(dc.stretches[0].xSrc, 2400);
    EXPECT_EQ(dc.stretches[0].ySrc, 3000 - 1800);
}

TEST(DrawImage, WideImagesUse64BitIntermediates) {
    // 30,000 pixels over 100 inches: pixel x times 100,000 passes 2^31 from x = 21,475 on.
    CTavelinDoc doc;
    doc.m_finished = MakeSlot(30000, 10);
    SetFinishedSize(doc, 100.0, 1.0);
    RecordingDC dc;
    doc.DrawImage(dc, -1, 0, 0);

    // Each tile i must start at pixel i * 300 and land on i * 1000. That holds only if the
    // products that pass 2^31 do not wrap.
    ASSERT_EQ(dc.stretches.size(), 100u);
    for (size_t i = 0; i < dc.stretches.size(); ++i) {
        EXPECT_EQ(dc.stretches[i].xSrc, static_cast<int>(i) * 300);
        EXPECT_EQ(dc.stretches[i].xDest, static_cast<int>(i) * 1000);
        EXPECT_EQ(dc.stretches[i].destWidth, 1000);
    }
}

TEST(DrawImage, NothingToDrawStillRestoresTheStretchMode) {
    struct Case {
        const char* name;
        int index;
        bool finishedImage;
        double finishedWidth;
    };
    // Each case leaves DrawImage nothing to draw: the index is out of range, there is no finished
    // image, or the finished width is zero.
    const Case cases[] = {
        {"index equal to the number of sources", 1, true, 10.0},
        {"index below -1", -2, true, 10.0},
        {"finished image not composed yet", -1, false, 10.0},
        {"finished width zero", -1, true, 0.0},
        {"source with finished width zero", 0, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTavelinDoc doc;
        doc.m_sources.push_back(MakeSlot(30, 30));
        if (c.finishedImage) {
            doc.m_finished = MakeSlot(30, 30);
        }
        SetFinishedSize(doc, c.finishedWidth, 10.0);
        RecordingDC dc;
        doc.DrawImage(dc, c.index, 0, 0);
        EXPECT_TRUE(dc.stretches.empty());
        ExpectModeRestored(dc);
    }
}

TEST(DrawImage, BandWidthBelowOneDoesNotDivideByZero) {
    CTavelinDoc doc;
    doc.m_finished = MakeSlot(300, 300);
    SetFinishedSize(doc, 1.0, 1.0);
    doc.m_settings.pixelsPerLens = 0;
    RecordingDC dc;
    doc.DrawImage(dc, -1, 0, 0);
    // With 0 pixels per lens, the finished image is not rounded across bands. The one-inch tile
    // stays 300 pixels wide.
    ASSERT_EQ(dc.stretches.size(), 1u);
    EXPECT_EQ(dc.stretches[0].srcWidth, 300);
}
