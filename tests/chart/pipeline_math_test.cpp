// The pipeline's rules without a canvas, with hand-worked tables: how much of a caption is kept,
// where it goes for every anchor and alignment, the grid values of every spacing rule, and the
// crosshairs' inner band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/Pipeline.h"

namespace kvb {
namespace {

TEST(CaptionTrim, KeptCharacters) {
    struct Case {
        Integer length, width, trim;
        Int64 room;
        Integer keep;
    };
    const Case cases[] = {
        {20, 200, 0, 100, -1},     // trimming off
        {20, 100, 100, 100, -1},   // exactly as wide as T = 100: fits
        {20, 101, 100, 100, 18},   // round(20 · 100 / 101) − 2 = 20 − 2
        {20, 200, 100, 100, 8},    // round(10) − 2
        {20, 200, 50, 100, 3},     // T = 50: round(5) − 2
        {10, 400, 5, 347, 0},      // T = round(17.35) = 17: round(0.425) − 2 < 0, kept at 0
        {30, 300, 5, 350, 0},      // T = 18: round(1.8) − 2 = 0
        {30, 300, 8, 350, 1},      // T = 28: round(2.8) − 2
        {9, 90, 100, -40, 0},      // no room at all
        {4, 0, 100, -40, 0},       // a caption without width in no room
        {4, 0, 100, 40, -1},       // … and in some: it fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionKeep(c.length, c.width, c.trim, c.room), c.keep)
            << c.length << " chars " << c.width << " px, trim " << c.trim << " of " << c.room;
    // 15 characters, T = 100: round(7.5) − 2 = 8 − 2 (halves to even).
    EXPECT_EQ(TrimmedCaption("Filtered Signal", 200, 100, 100), "Filter...");
    EXPECT_EQ(TrimmedCaption("Signal", 40, 100, 347), "Signal");
    EXPECT_EQ(TrimmedCaption("Signal", 40, 0, 10), "Signal");
}

TEST(CaptionPlace, EveryAnchorAndAlignment) {
    // W 417, H 169, margins 50, 20, 20, 40, shadow 4; the caption 41 pixels wide, at (3, −16).
    const TChartGeometry g{417, 169, 50, 20, 20, 40, 4};
    const Integer horiz[] = {0, 50, 50 + (417 - 50 - 20 - 4) / 2, 417 - 20 - 4, 417};
    const Integer vert[] = {0, 20, 20 + (169 - 20 - 40 - 4) / 2, 169 - 40, 169};
    EXPECT_EQ(horiz[2], 221);
    EXPECT_EQ(vert[2], 72);
    for (int h = 0; h < 5; ++h)
        for (int v = 0; v < 5; ++v) {
            const auto H = static_cast<TCaptionAnchorHoriz>(h);
            const auto V = static_cast<TCaptionAnchorVert>(v);
            EXPECT_EQ(CaptionTopLeft(H, V, 3, -16, taLeftJustify, 41, g), (TPoint{horiz[h] + 3, vert[v] - 16}));
            EXPECT_EQ(CaptionTopLeft(H, V, 3, -16, taRightJustify, 41, g), (TPoint{horiz[h] + 3 - 41, vert[v] - 16}));
            EXPECT_EQ(CaptionTopLeft(H, V, 3, -16, taCenter, 41, g), (TPoint{horiz[h] + 3 - 20, vert[v] - 16}));
        }
    // Sums beyond the Integer range are limited.
    const TChartGeometry huge{std::numeric_limits<Integer>::max(), 100, 0, 0, 0, 0, 0};
    EXPECT_EQ(CaptionTopLeft(cahControlRight, cavControlTop, 1000, 0, taLeftJustify, 0, huge).X,
              std::numeric_limits<Integer>::max());
}

std::vector<double> Grid(double low, double high, double spacing, bool log, std::vector<double> ticks = {},
                         double scaleLow = 0, double scaleHigh = 0, std::size_t cap = 1000) {
    std::vector<double> out;
    GridValues({low, high, spacing, log, ticks, scaleLow, scaleHigh}, cap, out);
    return out;
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * 1e-12) << i;
}

TEST(GridValues, LinearSpacing) {
    ExpectValues(Grid(0.2, 2, 0.5, false), {0.5, 1, 1.5});
    ExpectValues(Grid(0.2, 2, -0.5, false), {0.5, 1, 1.5});
    ExpectValues(Grid(-1.2, 0.6, 0.5, false), {-1, -0.5, 0, 0.5});
    ExpectValues(Grid(0, 2, 0.5, false), {0, 0.5, 1, 1.5});  // below High only
    // A positive spacing on a logarithmic axis steps linearly too.
    ExpectValues(Grid(3, 1000, 250, true), {250, 500, 750});
    // So does a negative one that is not −1, −2 or −3.
    ExpectValues(Grid(3, 1000, -250, true), {250, 500, 750});
    ExpectValues(Grid(3, 10, -2.5, true), {5, 7.5});
}

TEST(GridValues, TheScalesTicks) {
    ExpectValues(Grid(0, 100, 0, false, {0, 20, 40, 60, 80, 100}, 0, 100), {0, 20, 40, 60, 80});
    // Minor ticks first, as a vertical scale records them: they run to the end, and the major
    // ones after them are never reached.
    ExpectValues(Grid(0, 10, 0, false, {0, 5, 10, 0, 10}, 0, 10), {0, 5});
    // Used up below the range's end: the larger end follows (and is not below High).
    ExpectValues(Grid(0, 100, 0, false, {10, 30}, 0, 100), {10, 30});
    ExpectValues(Grid(0, 100, 0, false, {10, 30}, 0, 150), {10, 30});
    // No ticks recorded: the smaller end of the scale's range, then the larger.
    ExpectValues(Grid(1, 5, 0, false, {}, 5, 1), {1});
    ExpectValues(Grid(1, 5, 0, false, {}, 5, 3), {3});
}

TEST(GridValues, LogarithmicRules) {
    ExpectValues(Grid(3, 5000, -1, true), {10, 100, 1000});
    ExpectValues(Grid(1, 5000, -1, true), {1, 10, 100, 1000});
    // −2: p = 0, m = round(3) = 3 → 5; then 10, 20, 50, …
    ExpectValues(Grid(3, 600, -2, true), {5, 10, 20, 50, 100, 200, 500});
    // m = round(1) = 1 → 2: the range's own start is passed over.
    ExpectValues(Grid(1, 30, -2, true), {2, 5, 10, 20});
    // m = round(2.4) = 2 → 2, below the range's start.
    ExpectValues(Grid(2.4, 30, -2, true), {2, 5, 10, 20});
    ExpectValues(Grid(7, 30, -2, true), {10, 20});
    // −3: every whole mantissa.
    ExpectValues(Grid(0.03, 0.5, -3, true), {0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1, 0.2, 0.3, 0.4});
    ExpectValues(Grid(1.4, 4, -3, true), {1, 2, 3});
    // Across decades.
    ExpectValues(Grid(2e-6, 3.5e-5, -3, true), {2e-6, 3e-6, 4e-6, 5e-6, 6e-6, 7e-6, 8e-6, 9e-6, 1e-5, 2e-5, 3e-5});
    ExpectValues(Grid(2e-6, 6e-5, -2, true), {2e-6, 5e-6, 1e-5, 2e-5, 5e-5});
}

// A value a few units of the last place below a decade has a logarithm just below a whole
// number; taken as that number, its decade is the one above and its mantissa 1.
TEST(GridValues, NextLogarithmicValueNearADecade) {
    const double justBelow = std::nextafter(1.0, 0.0);
    ASSERT_NE(std::log10(justBelow), 0.0) << "the case needs a logarithm that is not whole";
    EXPECT_NEAR(NextLogGridValue(justBelow, -3), 2.0, 1e-14);
    EXPECT_NEAR(NextLogGridValue(justBelow, -2), 2.0, 1e-14);
    EXPECT_NEAR(NextLogGridValue(justBelow, -1), 10.0, 1e-14);
    EXPECT_NEAR(NextLogGridValue(0.3, -3), 0.4, 1e-15);
    EXPECT_NEAR(NextLogGridValue(0.3, -2), 0.5, 1e-15);
    EXPECT_NEAR(NextLogGridValue(0.5, -2), 1.0, 1e-15);
    EXPECT_NEAR(NextLogGridValue(0.9, -3), 1.0, 1e-15);
    // 1e-14 is the reach of the rounding: a value whose logarithm lies further from a whole
    // number keeps its decade (log10 of 1 − 1e-13 is about −4.3e-14).
    EXPECT_NEAR(NextLogGridValue(1 - 1e-13, -3), 1.1, 1e-13);
}

TEST(GridValues, CapsAndEndlessSequences) {
    EXPECT_EQ(Grid(0, 5000, 1, false).size(), 1000u);
    EXPECT_EQ(Grid(1e-300, 1e300, -3, true).size(), 1000u);
    EXPECT_EQ(Grid(0, 5000, 1, false, {}, 0, 0, 7).size(), 7u);
    // A spacing too small to move the value on: the first value alone.
    ExpectValues(Grid(1e10, 1e11, 1e-7, false), {1e10});
    // A first value that is not finite (the quotient beyond the double's range, a NaN end), or
    // a range without a positive low end on a logarithmic axis: nothing.
    EXPECT_TRUE(Grid(1e10, 1e11, 1e-300, false).empty());
    EXPECT_EQ(Grid(1e-300, 1, 1e-20, false).size(), 1000u);
    EXPECT_TRUE(Grid(std::numeric_limits<double>::quiet_NaN(), 1, 0.1, false).empty());
    EXPECT_TRUE(Grid(0, 1000, -1, true).empty());
    EXPECT_TRUE(Grid(-5, 1000, -3, true).empty());
    // The next value overflows to infinity: the sequence ends before it.
    ExpectValues(Grid(1, 1.5e308, 1e308, false), {1e308});
}

TEST(CrossHairBand, InnerBandByWidth) {
    // Chart area columns 50 … 397 and rows 20 … 129.
    const TChartGeometry g{417, 169, 50, 20, 20, 40, 0};
    struct Case {
        Int64 p;
        Integer width;
        bool x, y;
    };
    const Case cases[] = {
        {50, 1, false, true},  {51, 1, true, true},    {396, 1, true, false}, {397, 1, false, false},
        {21, 1, false, true},  {20, 1, false, false},  {128, 1, true, true},  {129, 1, true, false},
        {51, 3, false, true},  {52, 3, true, true},    {395, 3, true, false}, {396, 3, false, false},
        {127, 3, true, true},  {128, 3, true, false},  {55, 10, false, true}, {56, 10, true, true},
        {-5, 1, false, false}, {60, -4, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrossHairInBandX(c.p, c.width, g), c.x) << c.p << " width " << c.width;
        EXPECT_EQ(CrossHairInBandY(c.p, c.width, g), c.y) << c.p << " width " << c.width;
    }
}

}  // namespace
}  // namespace kvb
