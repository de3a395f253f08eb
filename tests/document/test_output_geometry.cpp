// Output geometry: the finished size derived from the sources, the physical size of every image
// in thousandths of an inch, and the resolution basis in hundredths of a millimetre.
#include <cmath>
#include <limits>

#include "document/output_geometry.h"
#include "document/tavelin_doc.h"
#include "document_test_support.h"

using namespace doctest;

namespace {

struct DeriveCase {
    const char* name;
    int maxWidth, maxHeight;
    int pixelsPerLens;
    double pitch;
    int widthUnit, heightUnit;
    // Expected: the MulDiv result and its scale, so each comparison is exact.
    int widthCount;
    double widthScale;
    int heightCount;
    double heightScale;
    int repairedWidthUnit, repairedHeightUnit, repairedPixelsPerLens;
};

TEST(DeriveFinishedSize, FollowsTheLensCountAndPitch) {
    const DeriveCase cases[] = {
        // 250 x 188 lenses at 60 LPI: MulDiv(250, 2540000, 60000) = 10583.
        {"mm", 1000, 750, 4, 60.0, 0, 0, 10583, 0.01, 7959, 0.01, 0, 0, 4},
        {"cm and inch", 1000, 750, 4, 60.0, 1, 2, 10583, 0.001, 3133, 0.001, 1, 2, 4},
        // p 0 or negative becomes 1: 1000 and 750 lenses.
        {"p 0", 1000, 750, 0, 60.0, 0, 0, 42333, 0.01, 31750, 0.01, 0, 0, 1},
        {"p negative", 1000, 750, -3, 60.0, 0, 0, 42333, 0.01, 31750, 0.01, 0, 0, 1},
        // Unknown units become mm.
        {"unit 5", 1000, 750, 4, 60.0, 5, -1, 10583, 0.01, 7959, 0.01, 0, 0, 4},
        // Lens counts round up: 999 pixels at 2 per lens are 500 lenses, 1 pixel is 1 lens.
        {"round up", 999, 1, 2, 30.0, 0, 0, 42333, 0.01, 85, 0.01, 0, 0, 2},
        // MulDiv rounds a half away from zero: 1 lens at 40 LPI is 63.5 hundredths.
        {"half", 1, 1, 1, 40.0, 0, 2, 64, 0.01, 25, 0.001, 0, 2, 1},
        // The pitch is truncated to thousandths before dividing.
        {"pitch truncated", 1000, 750, 4, 60.0009, 0, 0, 10583, 0.01, 7959, 0.01, 0, 0, 4},
        {"no sources", 0, 0, 1, 30.0, 0, 1, 0, 0.01, 0, 0.001, 0, 1, 1},
    };
    for (const DeriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CompositionSettings settings;
        settings.pixelsPerLens = c.pixelsPerLens;
        settings.lensPitch = c.pitch;
        settings.widthUnit = c.widthUnit;
        settings.heightUnit = c.heightUnit;
        DeriveFinishedSize(settings, c.maxWidth, c.maxHeight);
        EXPECT_DOUBLE_EQ(settings.finishedWidth, c.widthCount * c.widthScale);
        EXPECT_DOUBLE_EQ(settings.finishedHeight, c.heightCount * c.heightScale);
        EXPECT_EQ(settings.widthUnit, c.repairedWidthUnit);
        EXPECT_EQ(settings.heightUnit, c.repairedHeightUnit);
        EXPECT_EQ(settings.pixelsPerLens, c.repairedPixelsPerLens);
    }
}

TEST(DeriveFinishedSize, RepairsTheLensDirectionAndNothingElse) {
    for (const auto& [before, after] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {2, 0}, {7, 0}}) {
        CompositionSettings settings;
        settings.lensDirection = before;
        settings.lensPitch = 45.5;
        DeriveFinishedSize(settings, 10, 10);
        EXPECT_EQ(settings.lensDirection, after) << before;
        EXPECT_EQ(settings.lensPitch, 45.5);
    }
}

TEST(DeriveFinishedSize, DocumentUsesTheLargestSource) {
    CTavelinDoc doc;
    AddFrame(doc, DibImage::Create(1000, 10));
    AddFrame(doc, DibImage::Create(10, 750));
    doc.m_settings.pixelsPerLens = 4;
    doc.m_settings.lensPitch = 60.0;
    doc.DeriveFinishedSize();
    EXPECT_DOUBLE_EQ(doc.m_settings.finishedWidth, 10583 * 0.01);  // 105.83 mm
    EXPECT_DOUBLE_EQ(doc.m_settings.finishedHeight, 7959 * 0.01);  // 79.59 mm
}

TEST(FinishedSizeInMils, ConvertsEachUnitAndTruncates) {
    struct Case {
        double length;
        int unit;
        int mils;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {105.83, kUnitMillimetre, 4166},  // 4166.53...
        {1.0, kUnitCentimetre, 393},      // 393.70...
        {2.5, kUnitInch, 2500},
        {-1.0, kUnitMillimetre, -39},  // toward zero
        {50.0, 3, 0},                  // unknown unit
        {50.0, -1, 0},
        {nan, kUnitInch, 0},
        {1e12, kUnitMillimetre, std::numeric_limits<int>::max()},  // clamped, not undefined
    };
    for (const Case& c : cases) {
        CompositionSettings settings;
        settings.finishedWidth = c.length;
        settings.widthUnit = c.unit;
        settings.finishedHeight = c.length;
        settings.heightUnit = c.unit;
        const std::pair<int, int> mils = FinishedSizeInMils(settings);
        EXPECT_EQ(mils.first, c.mils) << c.length << " unit " << c.unit;
        EXPECT_EQ(mils.second, c.mils) << c.length << " unit " << c.unit;
    }
}

TEST(FinishedSizeForSave, GivesHundredthsOfAMillimetreTruncated) {
    struct Case {
        double width;
        int widthUnit;
        double height;
        int heightUnit;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {100.0, kUnitMillimetre, 3.5, kUnitInch, 10000, 8890},
        {1.23456, kUnitCentimetre, 0.0299, kUnitInch, 1234, 75},  // 75.946
        {0.0, kUnitMillimetre, 105.839, kUnitMillimetre, 0, 10583},
        {12.0, 7, 12.0, -2, 0, 0},  // unknown units record no size
    };
    for (const Case& c : cases) {
        CompositionSettings settings;
        settings.finishedWidth = c.width;
        settings.widthUnit = c.widthUnit;
        settings.finishedHeight = c.height;
        settings.heightUnit = c.heightUnit;
        const PhysicalSize size = FinishedSizeForSave(settings);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width;
        EXPECT_EQ(size.height, c.expectedHeight) << c.height;
    }
}

TEST(GetPhysicalSize, ScalesSourcesToTheFinishedSize) {
    CTavelinDoc doc;
    AddFrame(doc, DibImage::Create(1000, 10));
    AddFrame(doc, DibImage::Create(500, 3));
    doc.m_settings.finishedWidth = 105.83;
    doc.m_settings.widthUnit = kUnitMillimetre;
    doc.m_settings.finishedHeight = 2.5;
    doc.m_settings.heightUnit = kUnitInch;

    const std::pair<int, int> finished{4166, 2500};
    EXPECT_EQ(doc.GetPhysicalSize(-1), finished);
    EXPECT_EQ(doc.GetPhysicalSize(0), finished);
    // (500 * 4166 + 999) / 1000 = 2083; (3 * 2500 + 9) / 10 = 750 (a ceiling).
    EXPECT_EQ(doc.GetPhysicalSize(1), (std::pair<int, int>{2083, 750}));
    EXPECT_EQ(doc.GetPhysicalSize(2), finished) << "index == count: unscaled";
    EXPECT_EQ(doc.GetPhysicalSize(-5), finished);

    doc.m_settings.finishedHeight = 2.501;  // 2501 mils: 3 * 2501 / 10 = 750.3, up to 751
    EXPECT_EQ(doc.GetPhysicalSize(1).second, 751);
}

// Pixel size times physical size beyond 2^31 (a 100000-pixel source printed 30000 inches wide)
// is formed in 64 bits instead of wrapping around.
TEST(GetPhysicalSize, LargeProductsDoNotWrap) {
    CTavelinDoc doc;
    AddFrame(doc, DibImage::Create(100000, 1));
    AddFrame(doc, DibImage::Create(50001, 1));
    doc.m_settings.finishedWidth = 30000.0;
    doc.m_settings.widthUnit = kUnitInch;
    EXPECT_EQ(doc.GetPhysicalSize(0).first, 30000000);
    EXPECT_EQ(doc.GetPhysicalSize(1).first, 15000300);  // (50001 * 3e7 + 99999) / 100000
}

}  // namespace
