// The toolkit-free rules of the composition panel and the size calculator: reading and writing
// field numbers, the red-text ranges, Apply's order of checks, the linking of pitch and sizes,
// the image-list button table and labels, and the calculator's two conversions.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

#include "dialogs/field_rules.h"

namespace {

// ---- Reading and writing numbers -------------------------------------------------------------

struct NumberCase {
    // One parse case: the text typed into a field, whether ParseFieldNumber should report success,
    // and the value it should return, which is 0 for every refused text.
    const char* text;
    bool ok;
    double value;
};

class ParseFieldNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseFieldNumberTest, ReadsWholeTrimmedTextOnly) {
    const NumberCase& c = GetParam();
    // ok starts as the opposite of the expected flag, so a parser that never writes ok fails the
    // check below instead of passing by chance.
    bool ok = !c.ok;
    const double value = ParseFieldNumber(c.text, ok);
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    // Refused texts must also give exactly 0, so a failed parse never hands back a partial number
    // such as the 12 of "12abc".
    EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
}

// Empty or all-blank text reads as 0 with success here, unlike ReadUnsignedField below; "1e-999"
// is refused rather than rounded to 0, so underflow fails just as overflow does.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFieldNumberTest,
    ::testing::Values(NumberCase{"12.5", true, 12.5}, NumberCase{" 12.5 ", true, 12.5},
                      NumberCase{"\t7\r\n", true, 7.0}, NumberCase{"", true, 0.0},
                      NumberCase{"   ", true, 0.0}, NumberCase{"-3", true, -3.0},
                      NumberCase{"+2.5", true, 2.5}, NumberCase{"1e2", true, 100.0},
                      NumberCase{".5", true, 0.5},
                      // Trailing characters, a comma, an inner blank: not read, result 0.
                      NumberCase{"12abc", false, 0.0}, NumberCase{"12,5", false, 0.0},
                      NumberCase{"1 2", false, 0.0}, NumberCase{"abc", false, 0.0},
                      // Overflow and underflow.
                      NumberCase{"1e999", false, 0.0}, NumberCase{"1e-999", false, 0.0},
                      // Non-finite values name no size or pitch.
                      NumberCase{"inf", false, 0.0}, NumberCase{"nan", false, 0.0}));

struct UnsignedCase {
    const char* text;
    bool ok;
    std::uint32_t value;
};

class ReadUnsignedFieldTest : public ::testing::TestWithParam<UnsignedCase> {};

TEST_P(ReadUnsignedFieldTest, EmptyIsNotReadAndDigitsAreTheirValue) {
    const UnsignedCase& c = GetParam();
    // As in the number test, ok is preset to the wrong answer, so only a real write can satisfy
    // the expectation.
    bool ok = !c.ok;
    EXPECT_EQ(ReadUnsignedField(c.text, ok), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
}

// The bounds are those of std::uint32_t: 4294967295 is read and 4294967296 fails; a sign, a
// fraction or trailing letters fail too, and blank text is not read at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadUnsignedFieldTest,
    ::testing::Values(UnsignedCase{"", false, 0}, UnsignedCase{" ", false, 0},
                      UnsignedCase{"0", true, 0}, UnsignedCase{"25", true, 25},
                      UnsignedCase{" 7 ", true, 7}, UnsignedCase{"4294967295", true, 4294967295u},
                      UnsignedCase{"4294967296", false, 0}, UnsignedCase{"-1", false, 0},
                      UnsignedCase{"1.5", false, 0}, UnsignedCase{"12a", false, 0}));

TEST(FormatFixed2, MatchesPrintfInTheCLocale) {
    // The values include binary rounding edges such as 2.675, -1.005 and 99.995, whose stored
    // doubles sit just off the halfway point, and huge numbers whose every digit must appear.
    const double values[] = {0.0,    211.67, 21167 * 0.01, 8333 * 0.001, 127.0, 0.125,   2.675,
                             -1.005, 1e15,   99.995,       5.08,         1e300, 0.004999};
    for (const double v : values) {
        // 400 characters hold the widest value listed: 1e300 prints as 301 integer digits plus
        // ".00" and the terminator.
        char expected[400];
        // snprintf uses the process's LC_NUMERIC, which a C++ program starts as the C locale, so
        // it gives the reference text with a point.
        std::snprintf(expected, sizeof expected, "%.2f", v);
        EXPECT_EQ(FormatFixed2(v), expected) << v;
    }
}

// Qt applications take the user's locale for LC_NUMERIC; fields still read and show ".".
TEST(FieldNumbers, IgnoreTheUsersDecimalComma) {
    // The old name is copied into a std::string because the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and leaves the locale unchanged for an unknown name, so the test is
    // skipped rather than run in the C locale, where it would prove nothing.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    bool ok = false;
    const double value = ParseFieldNumber("12.5", ok);
    const std::string shown = FormatFixed2(211.67);
    // Preset to true, so the expectation below passes only if ParseFieldNumber actively refuses
    // the comma form.
    bool commaOk = true;
    ParseFieldNumber("12,5", commaOk);
    // All results are taken under the German locale first, and the previous locale is restored
    // before any check, so later tests run in the locale they started with.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(shown, "211.67");
    EXPECT_FALSE(commaOk);
}

// ---- Lens and size arithmetic -----------------------------------------------------------------

TEST(PitchFromSize, PerUnit) {
    // The third argument is a lens count: 500 lenses over 100 mm, which is 100 / 25.4 = 3.937
    // inches, give 500 / 3.937 = 127 lenses per inch.
    EXPECT_DOUBLE_EQ(PitchFromSize(100.0, 0, 500), 127.0);
    // 211.67 cm is 83.33 inches, so 500 lenses give a pitch only near 6; the text is compared
    // because the double is not exactly 6.
    EXPECT_EQ(FormatFixed2(PitchFromSize(211.67, 1, 500)), "6.00");
    EXPECT_DOUBLE_EQ(PitchFromSize(5.0, 2, 300), 60.0);
    // Units 3 and -1 lie outside the three units, and a zero size has no pitch; each yields 0.
    EXPECT_EQ(PitchFromSize(5.0, 3, 300), 0.0);
    EXPECT_EQ(PitchFromSize(5.0, -1, 300), 0.0);
    EXPECT_EQ(PitchFromSize(0.0, 0, 300), 0.0);
}

TEST(LensCount, RoundsUpWithoutWrapping) {
    // Pixels are divided by pixels per lens and rounded up: 1001 pixels at 2 per lens need 501
    // lenses.
    EXPECT_EQ(LensCount(1000, 2), 500u);
    EXPECT_EQ(LensCount(1001, 2), 501u);
    EXPECT_EQ(LensCount(0, 5), 0u);
    EXPECT_EQ(LensCount(4294967295u, 1), 4294967295u);
    // Rounding up by first adding the divisor minus one would wrap 4294967295 + 1 to 0 in 32 bits;
    // the expected 2147483648 shows the count is rounded up without that sum.
    EXPECT_EQ(LensCount(4294967295u, 2), 2147483648u);
}

TEST(SizeFromLenses, WholeHundredthsOfAMillimetreOrThousandthsOfAnInch) {
    bool ok = false;
    // The pitch is given in thousandths, so 60000 is 60 LPI: 500 lenses are 8.333 inches, 211.667
    // mm, kept as 21167 whole hundredths; the expectation is built the same way, 21167 * 0.01, so
    // the doubles match exactly.
    EXPECT_DOUBLE_EQ(SizeFromLenses(500, 0, 60000, ok), 21167 * 0.01);
    EXPECT_TRUE(ok);
    // Centimetres reuse the millimetre hundredths scaled by 0.001, while inches are counted in
    // thousandths: 8.333 inches become 8333.
    EXPECT_DOUBLE_EQ(SizeFromLenses(500, 1, 60000, ok), 21167 * 0.001);
    EXPECT_DOUBLE_EQ(SizeFromLenses(500, 2, 60000, ok), 8333 * 0.001);
    // 250 lenses at 127 LPI are 250 / 127 = 1.9685 inches, exactly 50 mm.
    EXPECT_DOUBLE_EQ(SizeFromLenses(250, 0, 127000, ok), 50.0);
    EXPECT_EQ(SizeFromLenses(500, 3, 60000, ok), 0.0);
    // The unknown unit 3 clears ok as well as giving 0.
    EXPECT_FALSE(ok);
    // 2e9 lenses at 1 LPI are 5e12 hundredths of a millimetre: beyond 32 bits, refused.
    EXPECT_EQ(SizeFromLenses(2000000000u, 0, 1000, ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SizeFromLenses(3000000000u, 2, 1000, ok), 0.0);
    EXPECT_FALSE(ok);
}

// ---- Red text ------------------------------------------------------------------------------

struct ColourCase {
    int id;
    const char* text;
    bool red;
};

class FieldColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(FieldColourTest, RedOutsideTheRecommendedRange) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(FieldTextIsRed(c.id, c.text), c.red) << c.id << " \"" << c.text << '"';
}

// The cases mark each range's edges: pitch 10 to 100 stays black and 100.01 is red, pixels per
// lens 1 to 20, sizes above 0 up to 2000; empty or unreadable text is red in any ranged field.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldColourTest,
    ::testing::Values(
        ColourCase{dlg::kLensPitch, "30.00", false}, ColourCase{dlg::kLensPitch, "10", false},
        ColourCase{dlg::kLensPitch, "100", false}, ColourCase{dlg::kLensPitch, "5", true},
        ColourCase{dlg::kLensPitch, "100.01", true}, ColourCase{dlg::kLensPitch, "300", true},
        ColourCase{dlg::kLensPitch, "", true}, ColourCase{dlg::kLensPitch, "12abc", true},
        ColourCase{dlg::kPixelsPerLens, "1", false}, ColourCase{dlg::kPixelsPerLens, "20", false},
        ColourCase{dlg::kPixelsPerLens, "25", true}, ColourCase{dlg::kPixelsPerLens, "0", true},
        ColourCase{dlg::kPixelsPerLens, "", true}, ColourCase{dlg::kFinishedWidth, "0.00", true},
        ColourCase{dlg::kFinishedWidth, "0.01", false},
        ColourCase{dlg::kFinishedWidth, "2000", false},
        ColourCase{dlg::kFinishedWidth, "2500", true}, ColourCase{dlg::kFinishedWidth, "", true},
        ColourCase{dlg::kFinishedWidth, "-1", true},
        ColourCase{dlg::kFinishedHeight, "2000.01", true},
        ColourCase{dlg::kFinishedHeight, "50.00", false},
        // Fields without a range never turn red.
        ColourCase{dlg::kSourceCount, "", false}, ColourCase{dlg::kMaxWidth, "abc", false}));

// ---- Apply's checks ------------------------------------------------------------------------

PanelFields ValidFields() {
    // Every field passes Apply's checks and the sizes agree: 500 lenses (1000 pixels at 2 per
    // lens) at 60 LPI are 211.67 mm wide, and 250 lenses across the 500-pixel height are 105.83
    // mm.
    PanelFields f;
    f.lensPitch = "60.00";
    f.pixelsPerLens = "2";
    f.finishedWidth = "211.67";
    f.finishedHeight = "105.83";
    f.maxWidth = "1000";
    f.maxHeight = "500";
    f.lensDirection = 0;
    f.widthUnit = 0;
    f.heightUnit = 0;
    f.aspectLink = true;
    return f;
}

struct ApplyCase {
    const char* name;
    // A capture-less lambda converts to this plain function pointer, letting each case carry its
    // own edit of the valid fields.
    void (*change)(PanelFields&);
    int failingId;
};

class ApplyCheckTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyCheckTest, FocusGoesToTheWinningFailure) {
    PanelFields f = ValidFields();
    GetParam().change(f);
    // A failingId of 0 means every check passed; otherwise it names the field that gets focus.
    EXPECT_EQ(CheckApplyFields(f).failingId, GetParam().failingId);
}

// Red and refused differ: pitch 5, pixels per lens 25 and width 2500 are red yet accepted, while
// Apply refuses a pitch of 0.5 or 300, zero or empty counts, empty or negative sizes, a unit of 3
// or -1 and a direction of -1 or 2.
INSTANTIATE_TEST_SUITE_P(
    Fields, ApplyCheckTest,
    ::testing::Values(
        ApplyCase{"AllValid", [](PanelFields&) {}, 0},
        ApplyCase{"PitchFiveIsRedButAccepted", [](PanelFields& f) { f.lensPitch = "5"; }, 0},
        ApplyCase{"PitchOne", [](PanelFields& f) { f.lensPitch = "1"; }, 0},
        ApplyCase{"Pitch250", [](PanelFields& f) { f.lensPitch = "250"; }, 0},
        ApplyCase{"Pitch300", [](PanelFields& f) { f.lensPitch = "300"; }, dlg::kLensPitch},
        ApplyCase{"PitchHalf", [](PanelFields& f) { f.lensPitch = "0.5"; }, dlg::kLensPitch},
        ApplyCase{"PitchNotANumber", [](PanelFields& f) { f.lensPitch = "12abc"; },
                  dlg::kLensPitch},
        ApplyCase{"Ppl25IsRedButAccepted", [](PanelFields& f) { f.pixelsPerLens = "25"; }, 0},
        ApplyCase{"PplZero", [](PanelFields& f) { f.pixelsPerLens = "0"; }, dlg::kPixelsPerLens},
        ApplyCase{"EmptyPplWinsOverEverything",
                  [](PanelFields& f) {
                      // An empty pixels-per-lens field outranks failures set at the same time in
                      // width, pitch and direction.
                      f.pixelsPerLens = "";
                      f.finishedWidth = "";
                      f.lensPitch = "300";
                      f.lensDirection = -1;
                  },
                  dlg::kPixelsPerLens},
        ApplyCase{"Width2500IsRedButAccepted", [](PanelFields& f) { f.finishedWidth = "2500"; }, 0},
        ApplyCase{"EmptyWidth", [](PanelFields& f) { f.finishedWidth = ""; }, dlg::kFinishedWidth},
        ApplyCase{"NegativeHeight", [](PanelFields& f) { f.finishedHeight = "-1"; },
                  dlg::kFinishedHeight},
        ApplyCase{"WidthUnitOutOfRange", [](PanelFields& f) { f.widthUnit = 3; }, dlg::kWidthUnit},
        ApplyCase{"HeightUnitNone", [](PanelFields& f) { f.heightUnit = -1; }, dlg::kHeightUnit},
        ApplyCase{"DirectionNone", [](PanelFields& f) { f.lensDirection = -1; },
                  dlg::kLensDirection},
        ApplyCase{"LaterFailureWins",
                  [](PanelFields& f) {
                      // Width, width unit and height all fail, and the height, the last of them in
                      // check order, is reported.
                      f.finishedWidth = "";
                      f.widthUnit = 5;
                      f.finishedHeight = "x";
                  },
                  dlg::kFinishedHeight},
        ApplyCase{"PitchAfterSizes",
                  [](PanelFields& f) {
                      // The pitch wins over a failing width and height unit, so it is checked
                      // after both size fields.
                      f.finishedWidth = "";
                      f.heightUnit = 9;
                      f.lensPitch = "";
                  },
                  dlg::kLensPitch},
        ApplyCase{"DirectionLast",
                  [](PanelFields& f) {
                      // The direction wins over an empty width and a zero pitch, so it comes after
                      // both in check order.
                      f.finishedWidth = "";
                      f.lensPitch = "0";
                      f.lensDirection = 2;
                  },
                  dlg::kLensDirection}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST(CheckApplyFields, KeepsTheFullPrecisionOfEachField) {
    PanelFields f = ValidFields();
    // The blank-padded pitch is trimmed and 100.123 keeps its third decimal, so Apply hands on the
    // parsed numbers, not a two-decimal text.
    f.lensPitch = " 12.5 ";
    f.finishedWidth = "100.123";
    f.finishedHeight = "7";
    f.widthUnit = 1;
    f.heightUnit = 2;
    f.lensDirection = 1;
    // 25 pixels per lens is red but accepted, and it comes back as the integer 25.
    f.pixelsPerLens = "25";
    const ApplyCheck check = CheckApplyFields(f);
    ASSERT_EQ(check.failingId, 0);
    EXPECT_DOUBLE_EQ(check.lensPitch, 12.5);
    EXPECT_DOUBLE_EQ(check.finishedWidth, 100.123);
    EXPECT_DOUBLE_EQ(check.finishedHeight, 7.0);
    EXPECT_EQ(check.widthUnit, 1);
    EXPECT_EQ(check.heightUnit, 2);
    EXPECT_EQ(check.lensDirection, 1);
    EXPECT_EQ(check.pixelsPerLens, 25);
}

// ---- Linking -------------------------------------------------------------------------------

// Largest source 1000 x 500 pixels, 2 pixels per lens, pitch 60, millimetres, vertical lenses,
// link off.
PanelFields LinkFixture() {
    PanelFields f = ValidFields();
    // A width of 1.00 and a height of 9.99 match no lens count, so any rewrite by a handler shows
    // in the expectations.
    f.finishedWidth = "1.00";
    f.finishedHeight = "9.99";
    f.aspectLink = false;
    return f;
}

TEST(Linking, LeavingThePitchSetsTheWidthAlongVerticalLenses) {
    // Units 0, 1 and 2 are millimetres, centimetres and inches, as the expected texts of one
    // width, 8.333 inches, show.
    const struct {
        int unit;
        const char* width;
    } cases[] = {{0, "211.67"}, {1, "21.17"}, {2, "8.33"}};
    for (const auto& c : cases) {
        PanelFields f = LinkFixture();
        f.widthUnit = c.unit;
        // With vertical lenses the 500 lenses across the 1000-pixel width fix the width; with the
        // link off the height is not touched.
        OnLensSettingChanged(f);
        EXPECT_EQ(f.finishedWidth, c.width) << "unit " << c.unit;
        EXPECT_EQ(f.finishedHeight, "9.99") << "the height is left alone";
        EXPECT_EQ(f.lensPitch, "60.00");
    }
}

TEST(Linking, HorizontalLensesWithoutLinkSetOnlyTheHeight) {
    PanelFields f = LinkFixture();
    // Horizontal lenses run across the height: 500 pixels at 2 per lens are 250 lenses.
    f.lensDirection = 1;
    OnLensSettingChanged(f);
    EXPECT_EQ(f.finishedWidth, "1.00");
    EXPECT_EQ(f.finishedHeight, "105.83");  // 250 lenses: MulDiv(250, 2540000, 60000) = 10583
}

TEST(Linking, WidthWithLinkOnSetsPitchThenHeight) {
    PanelFields f = LinkFixture();
    f.aspectLink = true;
    f.finishedWidth = "100";
    // The pitch comes from 500 lenses over 100 mm, 127 LPI; then, the link being on, the height
    // from 250 lenses at that pitch: 250 / 127 inches, 50 mm.
    OnFinishedWidthChanged(f);
    EXPECT_EQ(f.lensPitch, "127.00");
    EXPECT_EQ(f.finishedHeight, "50.00");
    EXPECT_EQ(f.finishedWidth, "100") << "a size handler never rewrites its own field";
    // The derived pitch of 127 lies above 100, so the panel shows it red although Apply accepts
    // it.
    EXPECT_TRUE(FieldTextIsRed(dlg::kLensPitch, f.lensPitch));
}

TEST(Linking, SwitchingTheUnitRereadsTheSameNumber) {
    PanelFields f = LinkFixture();
    f.finishedWidth = "211.67";
    f.widthUnit = 1;
    // Width unit 1 reads 211.67 as centimetres, 83.33 inches, so the same number gives 500 / 83.33
    // = 6 LPI; the link is off, so the height stays.
    OnFinishedWidthChanged(f);
    EXPECT_EQ(f.finishedWidth, "211.67");
    EXPECT_EQ(f.lensPitch, "6.00");
    EXPECT_EQ(f.finishedHeight, "9.99");
}

TEST(Linking, HeightDerivesThePitchAlongHorizontalLenses) {
    PanelFields f = LinkFixture();
    f.lensDirection = 1;
    f.finishedHeight = "100";
    // With horizontal lenses the height sets the pitch: 250 lenses over 100 / 25.4 inches give
    // 63.5 LPI.
    OnFinishedHeightChanged(f);
    EXPECT_EQ(f.lensPitch, "63.50");  // 250 lenses over 100 mm
    EXPECT_EQ(f.finishedWidth, "1.00");
}

TEST(Linking, SizeAcrossTheLensesWithoutLinkChangesNothing) {
    // Only the three number fields the handlers derive are compared.
    const auto same = [](const PanelFields& a, const PanelFields& b) {
        return a.lensPitch == b.lensPitch && a.finishedWidth == b.finishedWidth &&
               a.finishedHeight == b.finishedHeight;
    };
    PanelFields horizontal = LinkFixture();
    horizontal.lensDirection = 1;
    horizontal.finishedWidth = "100";
    PanelFields f = horizontal;
    // A width along horizontal lenses does not fix the pitch, and without the link it does not
    // reach the height, so all three fields stay.
    OnFinishedWidthChanged(f);
    EXPECT_TRUE(same(f, horizontal));

    PanelFields vertical = LinkFixture();
    vertical.finishedHeight = "100";
    f = vertical;
    OnFinishedHeightChanged(f);
    EXPECT_TRUE(same(f, vertical));

    PanelFields noDirection = LinkFixture();
    noDirection.lensDirection = -1;
    f = noDirection;
    // With no lens direction chosen the lens-setting handler recomputes no size.
    OnLensSettingChanged(f);
    EXPECT_TRUE(same(f, noDirection));
}

TEST(Linking, SizeHandlersStopSilentlyOnMissingInputs) {
    // Empty, zero, negative and unreadable widths all leave pitch and height as they were, with no
    // zero written.
    const char* badSizes[] = {"", "0", "-5", "12abc"};
    for (const char* size : badSizes) {
        PanelFields f = LinkFixture();
        f.aspectLink = true;
        f.finishedWidth = size;
        OnFinishedWidthChanged(f);
        EXPECT_EQ(f.lensPitch, "60.00") << size;
        EXPECT_EQ(f.finishedHeight, "9.99") << size;
    }
    PanelFields f = LinkFixture();
    f.aspectLink = true;
    // An empty pixels-per-lens field gives no lens count, so the handler stops before the pitch.
    f.pixelsPerLens = "";
    f.finishedWidth = "100";
    OnFinishedWidthChanged(f);
    EXPECT_EQ(f.lensPitch, "60.00");
    f.pixelsPerLens = "2";
    // With pixels per lens restored, a largest width of 0 pixels gives 0 lenses, and again nothing
    // is derived.
    f.maxWidth = "0";
    OnFinishedWidthChanged(f);
    EXPECT_EQ(f.lensPitch, "60.00");
}

TEST(Linking, UpdateSizeFieldsWritesZeroWhenAnInputIsInvalid) {
    const struct {
        const char* name;
        void (*change)(PanelFields&);
    } cases[] = {
        {"NoSources",
         [](PanelFields& f) {
             f.maxWidth = "0";
             f.maxHeight = "0";
         }},
        {"OnlyHeightUnknown", [](PanelFields& f) { f.maxHeight = ""; }},
        {"PitchTooHigh", [](PanelFields& f) { f.lensPitch = "300"; }},
        {"PitchBelowOne", [](PanelFields& f) { f.lensPitch = "0.99"; }},
        {"NoPixelsPerLens", [](PanelFields& f) { f.pixelsPerLens = ""; }},
        {"ZeroPixelsPerLens", [](PanelFields& f) { f.pixelsPerLens = "0"; }},
    };
    // Unlike the size handlers, the lens-setting handler writes 0.00 into both sizes when the
    // source sizes, the pitch (0.99 and 300 both fail) or pixels per lens are unusable; one
    // unknown source side is enough to clear both.
    for (const auto& c : cases) {
        PanelFields f = LinkFixture();
        f.aspectLink = true;
        c.change(f);
        OnLensSettingChanged(f);
        EXPECT_EQ(f.finishedWidth, "0.00") << c.name;
        EXPECT_EQ(f.finishedHeight, "0.00") << c.name;
    }
    // A unit outside the list gives 0.00 for that field only.
    PanelFields f = LinkFixture();
    f.widthUnit = -1;
    // Asked to write both fields, UpdateSizeFields puts 0.00 only in the width, whose unit is -1,
    // and still derives the height from 250 lenses at 60 LPI.
    UpdateSizeFields(f, true, true);
    EXPECT_EQ(f.finishedWidth, "0.00");
    EXPECT_EQ(f.finishedHeight, "105.83");
}

// ---- Image list ----------------------------------------------------------------------------

TEST(ImageButtonsFor, EnabledStatesFollowTheSelectedRow) {
    const struct {
        int row;
        int count;
        bool display, close, down, up;
    } cases[] = {
        {-1, 1, false, false, false, false}, {0, 1, true, false, false, false},
        {1, 2, true, true, false, false},    {1, 4, true, true, true, false},
        {2, 4, true, true, true, true},      {3, 4, true, true, false, true},
        {-1, 4, false, false, false, false},
    };
    // Display follows any selection; in these cases row 0 is never closed or moved, a row moves
    // down only when a row follows it, and only rows from 2 on move up.
    for (const auto& c : cases) {
        const ImageButtonStates s = ImageButtonsFor(c.row, c.count);
        EXPECT_EQ(s.display, c.display) << c.row << "/" << c.count;
        EXPECT_EQ(s.close, c.close) << c.row << "/" << c.count;
        EXPECT_EQ(s.moveDown, c.down) << c.row << "/" << c.count;
        EXPECT_EQ(s.moveUp, c.up) << c.row << "/" << c.count;
    }
}

TEST(ImageRowLabel, NumberRightAlignedInThreeThenTheTitle) {
    // FileTitle keeps what follows the last slash, so a path ending in a slash or an empty path
    // gives an empty title; numbers wider than three places are not cut.
    EXPECT_EQ(ImageRowLabel(1, FileTitle("/home/u/frames/frame.bmp")), "  1: frame.bmp");
    EXPECT_EQ(ImageRowLabel(12, FileTitle("relative.png")), " 12: relative.png");
    EXPECT_EQ(ImageRowLabel(1234, "x"), "1234: x");
    EXPECT_EQ(ImageRowLabel(1, FileTitle("/home/u/frames/")), "  1: ");
    EXPECT_EQ(ImageRowLabel(1, FileTitle("")), "  1: ");
    // A % in the title comes out unchanged, so the title is not read as a format.
    EXPECT_EQ(ImageRowLabel(3, FileTitle("/a/100%d.bmp")), "  3: 100%d.bmp");
}

// ---- Size calculator -----------------------------------------------------------------------

struct ToPixelsCase {
    const char* pitch;
    const char* ppl;
    const char* size;
    int unit;
    const char* pixels;
};

class ImageSizeFromFinishedSizeTest : public ::testing::TestWithParam<ToPixelsCase> {};

TEST_P(ImageSizeFromFinishedSizeTest, RoundsToTheNearestLens) {
    const ToPixelsCase& c = GetParam();
    // 60 LPI and 100 mm: 3.937 inches hold 236.2 lenses, rounded to 236, times 2 pixels, 472; 10
    // cm gives the same, and 4 inches give exactly 240 lenses, 480 pixels.
    EXPECT_EQ(ImageSizeFromFinishedSize(c.pitch, c.ppl, c.size, c.unit), c.pixels)
        << c.pitch << " LPI, " << c.ppl << " ppl, " << c.size << " unit " << c.unit;
}

// 21474837 mm is 2147483700 hundredths, just above 2147483647, and is refused; at 250 LPI 9999999
// mm hold 98425187 lenses, which fit at 1 pixel per lens but not times 99.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ImageSizeFromFinishedSizeTest,
    ::testing::Values(
        ToPixelsCase{"60", "2", "100", 0, "472"}, ToPixelsCase{"60", "2", "10", 1, "472"},
        ToPixelsCase{"60", "2", "4", 2, "480"}, ToPixelsCase{"60", "2", " 100 ", 0, "472"},
        // A size below one lens rounds to no lens at all.
        ToPixelsCase{"60", "2", "0.01", 0, "0"},
        // Missing, invalid or out-of-range inputs give an empty result.
        ToPixelsCase{"0.5", "2", "100", 0, ""}, ToPixelsCase{"251", "2", "100", 0, ""},
        ToPixelsCase{"", "2", "100", 0, ""}, ToPixelsCase{"60", "", "100", 0, ""},
        ToPixelsCase{"60", "0", "100", 0, ""}, ToPixelsCase{"60", "2", "", 0, ""},
        ToPixelsCase{"60", "2", "0", 0, ""}, ToPixelsCase{"60", "2", "-4", 0, ""},
        ToPixelsCase{"60", "2", "100", 3, ""}, ToPixelsCase{"60", "2", "100", -1, ""},
        // Sizes whose whole units or pixel counts do not fit in 32 bits are refused.
        ToPixelsCase{"60", "2", "1e30", 0, ""}, ToPixelsCase{"60", "2", "21474837", 0, ""},
        ToPixelsCase{"250", "99", "9999999", 0, ""},
        ToPixelsCase{"250", "1", "9999999", 0, "98425187"}));

struct ToSizeCase {
    const char* pitch;
    const char* ppl;
    const char* pixels;
    int unit;
    const char* size;
    // unitReset says whether the unit lay outside the list and was switched back to millimetres.
    bool unitReset;
};

class FinishedSizeFromImageSizeTest : public ::testing::TestWithParam<ToSizeCase> {};

TEST_P(FinishedSizeFromImageSizeTest, RoundsThePixelsUpToWholeLenses) {
    const ToSizeCase& c = GetParam();
    const FinishedSizeText result = FinishedSizeFromImageSize(c.pitch, c.ppl, c.pixels, c.unit);
    EXPECT_EQ(result.text, c.size)
        << c.pitch << " LPI, " << c.ppl << " ppl, " << c.pixels << " px, unit " << c.unit;
    EXPECT_EQ(result.unitReset, c.unitReset);
}

// 473 pixels at 2 per lens round up to 237 lenses, 3.95 inches at 60 LPI, 100.33 mm; 472 pixels
// are exactly 236 lenses, 99.91 mm. A million inches are 2.54e9 hundredths of a millimetre, above
// 2147483647, so only the inch form is written.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FinishedSizeFromImageSizeTest,
    ::testing::Values(
        ToSizeCase{"60", "2", "473", 0, "100.33", false},
        ToSizeCase{"60", "2", "473", 1, "10.03", false},
        ToSizeCase{"60", "2", "473", 2, "3.95", false},
        ToSizeCase{"60", "2", "472", 0, "99.91", false},
        // A unit outside the list is taken as millimetres and reset.
        ToSizeCase{"60", "2", "473", 7, "100.33", true},
        ToSizeCase{"60", "2", "473", -1, "100.33", true},
        ToSizeCase{"0.5", "2", "473", 0, "", false}, ToSizeCase{"251", "2", "473", 0, "", false},
        ToSizeCase{"", "2", "473", 0, "", false}, ToSizeCase{"60", "0", "473", 0, "", false},
        ToSizeCase{"60", "", "473", 0, "", false}, ToSizeCase{"60", "2", "", 0, "", false},
        ToSizeCase{"60", "2", "0", 0, "", false},
        // Invalid inputs leave the unit alone.
        ToSizeCase{"", "2", "473", 7, "", false},
        // 2540 mm per inch-lens at 1 LPI: a million lenses are 2.54e9
        // hundredths of a millimetre, beyond 32 bits; in inches they fit.
        ToSizeCase{"1", "1", "1000000", 0, "", false},
        ToSizeCase{"1", "1", "1000000", 2, "1000000.00", false},
        ToSizeCase{"60", "1", "2147483648", 0, "", false}));

}  // namespace
