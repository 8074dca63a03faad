// Enumerations, colour, floor and exchange helpers, and the bevelled frame.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "base/KVB_kvbbase.h"

namespace kvb {
namespace {

template <class E>
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto n : EnumInfo<E>().Names) out.emplace_back(n);
    return out;
}

// True when the constants count from 0 in the order given.
template <class E>
constexpr bool CountsFromZero(std::initializer_list<E> values) {
    int ordinal = 0;
    for (E v : values)
        if (static_cast<int>(v) != ordinal++) return false;
    return true;
}

// The constants count from 0 in the order of their names, so a stored name reads back as its
// value; every enumeration is stored in one byte.
static_assert(CountsFromZero({bfSimple, bfStretch, bfTile}));
static_assert(CountsFromZero({csBWG, csSystem}));
static_assert(CountsFromZero({ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText}));
static_assert(CountsFromZero({sctXB, sctXT, sctYL, sctYR}));
static_assert(CountsFromZero({vaTop, vaCenter, vaBottom}));
static_assert(CountsFromZero({ylNone, ylYY, ylYYYY}));
static_assert(CountsFromZero({doMMDDYY, doDDMMYY, doYYMMDD}));
static_assert(CountsFromZero({dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks}));
static_assert(CountsFromZero({tfHHMMSS, tfHHhMM, tfAMPM}));
static_assert(CountsFromZero({ssFlying, ssBox}));
static_assert(CountsFromZero({fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved}));
static_assert(CountsFromZero({chOff, chHoriz, chVert, chBoth, chCrossBox, chBox}));
static_assert(CountsFromZero({tlamNone, tlamXOnly, tlamYOnly, tlamBoth}));
static_assert(CountsFromZero({tlOff, tlsimple, tlBox, tlUnderline, tlShadow}));
static_assert(CountsFromZero({maNone, maPan, maPanHoriz, maPanVert, maPanGrid, maRubberBand, maZoom, maZoomWind,
                              maZoomWindPos, maZoomDrag, maDragCrossH, maDragLabel, maRotate, maRotAndZoom,
                              maRotXOnly, maRotZOnly, maSelectRect, maDrawMTrace, maZoomPanColors}));
static_assert(sizeof(TBkgFill) == 1 && sizeof(TColorScheme) == 1 && sizeof(TFigType) == 1 &&
              sizeof(TScaleType) == 1 && sizeof(TVerticalAlignment) == 1 && sizeof(TYearLength) == 1 &&
              sizeof(TDateOrder) == 1 && sizeof(TDateForTime) == 1 && sizeof(TTimeFormat) == 1 &&
              sizeof(TShadowStyle) == 1 && sizeof(TFrameStyle) == 1 && sizeof(TCrossHMode) == 1 &&
              sizeof(TTxtLblAttachMode) == 1 && sizeof(TTxtLblMode) == 1 && sizeof(TMouseActMode) == 1);

// The error family.
static_assert(std::is_base_of_v<Exception, EKVBError>);
static_assert(std::is_base_of_v<EKVBError, EKVBFourierError>);
static_assert(std::is_base_of_v<EKVBError, EKVBPlotixError>);
static_assert(!std::is_base_of_v<EKVBPlotixError, EKVBFourierError>);

TEST(Enumerations, ValueNamesInOrdinalOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names<TBkgFill>(), (V{"bfSimple", "bfStretch", "bfTile"}));
    EXPECT_EQ(Names<TColorScheme>(), (V{"csBWG", "csSystem"}));
    EXPECT_EQ(Names<TFigType>(), (V{"ftNoFigs", "ftNum", "ftTime", "ftDateTime", "ftUserText"}));
    EXPECT_EQ(Names<TScaleType>(), (V{"sctXB", "sctXT", "sctYL", "sctYR"}));
    EXPECT_EQ(Names<TVerticalAlignment>(), (V{"vaTop", "vaCenter", "vaBottom"}));
    EXPECT_EQ(Names<TYearLength>(), (V{"ylNone", "ylYY", "ylYYYY"}));
    EXPECT_EQ(Names<TDateOrder>(), (V{"doMMDDYY", "doDDMMYY", "doYYMMDD"}));
    EXPECT_EQ(Names<TDateForTime>(), (V{"dtNone", "dtOnePerChart", "dtOnePerDay", "dtAllTicks"}));
    EXPECT_EQ(Names<TTimeFormat>(), (V{"tfHHMMSS", "tfHHhMM", "tfAMPM"}));
    EXPECT_EQ(Names<TShadowStyle>(), (V{"ssFlying", "ssBox"}));
    EXPECT_EQ(Names<TFrameStyle>(),
              (V{"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"}));
    EXPECT_EQ(Names<TCrossHMode>(), (V{"chOff", "chHoriz", "chVert", "chBoth", "chCrossBox", "chBox"}));
    EXPECT_EQ(Names<TTxtLblAttachMode>(), (V{"tlamNone", "tlamXOnly", "tlamYOnly", "tlamBoth"}));
    EXPECT_EQ(Names<TTxtLblMode>(), (V{"tlOff", "tlsimple", "tlBox", "tlUnderline", "tlShadow"}));
    EXPECT_EQ(Names<TMouseActMode>(),
              (V{"maNone", "maPan", "maPanHoriz", "maPanVert", "maPanGrid", "maRubberBand", "maZoom",
                 "maZoomWind", "maZoomWindPos", "maZoomDrag", "maDragCrossH", "maDragLabel", "maRotate",
                 "maRotAndZoom", "maRotXOnly", "maRotZOnly", "maSelectRect", "maDrawMTrace",
                 "maZoomPanColors"}));
    // IndexOf maps a name to its position in the Names list, so "tlsimple", the second name of
    // TTxtLblMode, gives 1.
    EXPECT_EQ(EnumInfo<TTxtLblMode>().IndexOf("tlsimple"), 1);
}

TEST(Errors, FamilyAndMessage) {
    try {
        // The error is thrown as the derived type and caught by a base reference. The test
        // therefore checks both that EKVBPlotixError reaches an EKVBError handler and that Message
        // returns the text passed to the constructor.
        throw EKVBPlotixError("boom");
    } catch (const EKVBError& e) {
        EXPECT_EQ(e.Message(), "boom");
    }
}

TEST(GrayLevel, RoundsHalvesToEven) {
    // TColor keeps red in the low byte and blue in the high byte. The level weights red by 0.3,
    // green by 0.59 and blue by 0.11, so blue 15 gives 1.65, which rounds to 2. An exact half goes
    // to the even neighbour, so 1.5 and 2.5 would both give 2.
    struct Case { TColor color; Integer level; } cases[] = {
        {0x0F0000, 2},   // blue 15: 1.65
        {0x000005, 2},   // red 5: 1.5 to even
        {0x00000F, 4},   // red 15: 4.5 to even
        {0x000019, 8},   // red 25: 7.5 to even 8
        {0x0000FF, 76},  // 76.5 to even
        {0x00FFFF, 227}, // 226.95
        {0xFFFFFF, 255},
        {0x000000, 0},
        // A system colour is not resolved: clBtnFace's low bytes read as red 15.
        {clBtnFace, 4},
    };
    // std::hex prints the failing colour as it is written in the table.
    for (const auto& c : cases)
        EXPECT_EQ(GrayLevel(c.color), c.level) << std::hex << c.color;
}

// The two colours sit on either side of the switch. Level 140 and above gets black, and level 139
// and below gets white, so 0x0000FF (level 76) gets white and 0x00FFFF (level 227) gets black.
TEST(ContrastColor, BlackOnLightWhiteOnDark) {
    // 0.3 * 74 + 0.59 * 200 = 140.2, and 0.3 * 70 + 0.59 * 200 = 139.
    const TColor level140 = RGB(74, 200, 0);
    // ASSERT stops the test if the grey level shifts, because the boundary cases below would then
    // no longer sit at 139 and 140.
    ASSERT_EQ(GrayLevel(level140), 140);
    const TColor level139 = RGB(70, 200, 0);
    ASSERT_EQ(GrayLevel(level139), 139);
    struct Case { TColor color; TColor contrast; } cases[] = {
        {0xFFFFFF, 0x000000}, {0x000000, 0xFFFFFF}, {0x0000FF, 0xFFFFFF},
        {0x00FFFF, 0x000000}, {level140, 0x000000}, {level139, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastColor(c.color), c.contrast) << std::hex << c.color;
}

TEST(FloorToInt, LargestIntegerNotAbove) {
    // Positive halves go down and negative halves go away from zero, as floor requires; -0.0 gives
    // 0. 0.49999999999999994, the double just below one half, gives 0. -2147483647.5 floors to the
    // Integer minimum exactly. Infinity saturates to the maximum, and NaN gives 0.
    struct Case { double x; Integer r; } cases[] = {
        {2.5, 2}, {-2.5, -3}, {3.0, 3}, {-0.1, -1}, {0.0, 0}, {-0.0, 0}, {3.5, 3}, {-3.5, -4},
        {0.49999999999999994, 0}, {-1e-300, -1}, {2147483647.0, 2147483647},
        {-2147483648.0, std::numeric_limits<Integer>::min()}, {-2147483647.5, -2147483648},
        // Outside the range callers keep to: saturate rather than wrap.
        {1e12, std::numeric_limits<Integer>::max()}, {-1e12, std::numeric_limits<Integer>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<Integer>::max()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloorToInt(c.x), c.r) << c.x;
}

TEST(Exchange, SwapsWholeValues) {
    Integer a = -7, b = 12;
    ExchangeInt(a, b);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -7);
    // -3e300 is far outside float range, so it compares equal only if the whole double is moved.
    double x = 1.25, y = -3e300;
    ExchangeDouble(x, y);
    EXPECT_EQ(x, -3e300);
    EXPECT_EQ(y, 1.25);
    // Values that need all 64 mantissa bits of the extended type survive the swap.
    Extended p = 1.0L + 1.0L / 9223372036854775808.0L, q = -2.0L / 3.0L;
    const Extended p0 = p, q0 = q;
    // If Extended had fewer mantissa bits, p would round to 1.0 and the swap check below would
    // prove nothing, so ASSERT_NE guards that premise.
    ASSERT_NE(p0, 1.0L);
    ExchangeExtended(p, q);
    EXPECT_EQ(p, q0);
    EXPECT_EQ(q, p0);
}

// ---------------------------------------------------------------------------------------
// DrawFrame

constexpr TColor kHigh = clRed, kLight = clLime, kShadow = clBlue, kDark = clFuchsia,
                 kSimple = clTeal, kBack = clWhite;

// Every drawing test starts from a bitmap filled with kBack, so any pixel still kBack afterwards
// was untouched. The frame colours kHigh, kLight, kShadow, kDark and kSimple are all distinct, so
// each painted pixel shows which argument drew it.
std::unique_ptr<TBitmap> WhiteBitmap(Integer w, Integer h) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(w, h);
    bmp->Canvas()->Brush()->SetColor(kBack);
    bmp->Canvas()->Brush()->SetStyle(bsSolid);
    bmp->Canvas()->FillRect(Rect(0, 0, w, h));
    return bmp;
}

// c1 and c2 are the outer top-left and bottom-right colours, and c3 and c4 are the inner ones.
// Styles other than the four bevels get zeroed colours.
struct Colors4 { TColor c1, c2, c3, c4; };
Colors4 BevelColors(TFrameStyle s) {
    switch (s) {
        case fsLowered: return {kShadow, kHigh, kDark, kLight};
        case fsRaised: return {kHigh, kDark, kLight, kShadow};
        case fsEmbossed: return {kHigh, kShadow, kShadow, kHigh};
        case fsEngraved: return {kShadow, kHigh, kHigh, kShadow};
        default: return {};
    }
}

// The colour each pixel must have after a bevel on L..R by T..B (inclusive): the outer ring
// has c1 on the left column (but its bottom pixel) and the top row, c2 on the right column
// below the top row and the whole bottom row; the inner ring likewise with c3 and c4 one
// pixel in, where c4 owns the inner bottom-left corner.
TColor ExpectedBevel(Integer x, Integer y, Integer L, Integer T, Integer R, Integer B, Colors4 c) {
    // The order of checks decides the corners. c2 is tested before c1, so the outer bottom-left
    // (L, B) is c2, while the top-right (R, T) is c1 because the right-column rule starts at T +
    // 1. On (0, 0, 9, 4), (0, 4) is c2, (9, 0) is c1 and (1, 3) is c4, matching the picture.
    if (y == B && x >= L && x <= R) return c.c2;
    if (x == R && y >= T + 1 && y <= B) return c.c2;
    if (y == T && x >= L && x <= R) return c.c1;
    if (x == L && y >= T && y <= B) return c.c1;
    // The inner ring is tested only after the outer one, with c4 before c3, so c3's column stops
    // at B - 2.
    if (y == B - 1 && x >= L + 1 && x <= R - 1) return c.c4;
    if (x == R - 1 && y >= T + 2 && y <= B - 1) return c.c4;
    if (y == T + 1 && x >= L + 1 && x <= R - 1) return c.c3;
    if (x == L + 1 && y >= T + 1 && y <= B - 2) return c.c3;
    // Pixels inside the inner ring or outside the outer ring keep the fill.
    return kBack;
}

TEST(DrawFrame, BevelOnTenByFiveMatchesPicture) {
    // The fsLowered bevel on (0, 0, 9, 4) by hand: 1..4 are c1..c4, '.' untouched.
    const char* picture[] = {
        "1111111111",
        "1333333332",
        "13......42",
        "1444444442",
        "2222222222",
    };
    // The bitmap is two pixels wider and taller than the frame, so anything drawn past R or B
    // would show in the margin.
    auto bmp = WhiteBitmap(12, 7);
    DrawFrame(bmp->Canvas(), fsLowered, 0, 0, 9, 4, kHigh, kLight, kShadow, kDark, kSimple);
    const Colors4 c = BevelColors(fsLowered);
    for (Integer y = 0; y < 7; ++y)
        for (Integer x = 0; x < 12; ++x) {
            // Pixels beyond the picture's 10 by 5 area must stay untouched.
            char ch = (y < 5 && x < 10) ? picture[y][x] : '.';
            TColor want = ch == '1' ? c.c1 : ch == '2' ? c.c2 : ch == '3' ? c.c3 : ch == '4' ? c.c4 : kBack;
            EXPECT_EQ(bmp->Canvas()->Pixels(x, y), want) << x << "," << y;
        }
    // DrawFrame leaves the pen in the colour of its last edge, c4, and the test pins that state.
    EXPECT_EQ(bmp->Canvas()->Pen()->Color(), c.c4);
}

TEST(DrawFrame, EveryStyleOnSmallAndLargeRectangles) {
    // The second box is offset from the origin and larger, so positions relative to L and T are
    // checked, not only those at zero.
    struct Box { Integer L, T, R, B; } boxes[] = {{0, 0, 9, 4}, {3, 2, 21, 15}};
    for (TFrameStyle style : {fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved}) {
        for (const Box& b : boxes) {
            auto bmp = WhiteBitmap(26, 19);
            DrawFrame(bmp->Canvas(), style, b.L, b.T, b.R, b.B, kHigh, kLight, kShadow, kDark, kSimple);
            for (Integer y = 0; y < 19; ++y)
                for (Integer x = 0; x < 26; ++x) {
                    TColor want;
                    if (style == fsSimple) {
                        // fsSimple is a one-pixel kSimple outline on all four edges, corners
                        // included, with nothing inside.
                        const bool onEdge = (x == b.L || x == b.R) ? (y >= b.T && y <= b.B)
                                           : (y == b.T || y == b.B) && x >= b.L && x <= b.R;
                        want = onEdge ? kSimple : kBack;
                    } else {
                        want = ExpectedBevel(x, y, b.L, b.T, b.R, b.B, BevelColors(style));
                    }
                    // ASSERT ends the test at the first wrong pixel, so one broken style does not
                    // produce hundreds of failures.
                    ASSERT_EQ(bmp->Canvas()->Pixels(x, y), want)
                        << "style " << int(style) << " box " << b.L << "," << b.T << " at " << x << "," << y;
                }
            EXPECT_EQ(bmp->Canvas()->Pen()->Color(),
                      style == fsSimple ? kSimple : BevelColors(style).c4);
        }
    }
}

TEST(DrawFrame, NoneDrawsNothingAndKeepsThePen) {
    auto bmp = WhiteBitmap(12, 7);
    // The pen colour and pen position are set beforehand so the test can see that fsNone leaves
    // both as they were.
    TPen* pen = bmp->Canvas()->Pen();
    pen->SetColor(clOlive);
    bmp->Canvas()->MoveTo(5, 5);
    DrawFrame(bmp->Canvas(), fsNone, 0, 0, 9, 4, kHigh, kLight, kShadow, kDark, kSimple);
    EXPECT_EQ(pen->Color(), clOlive);
    EXPECT_EQ(bmp->Canvas()->PenPos(), Point(5, 5));
    for (Integer y = 0; y < 7; ++y)
        for (Integer x = 0; x < 12; ++x)
            EXPECT_EQ(bmp->Canvas()->Pixels(x, y), kBack);
}

TEST(DrawFrame, FarOutsideEdgesAreClippedWithoutOverflow) {
    // Edges at the Integer limits check that off-bitmap parts are clipped and that no edge offset
    // wraps round into view.
    constexpr Integer lo = std::numeric_limits<Integer>::min(), hi = std::numeric_limits<Integer>::max();
    auto bmp = WhiteBitmap(12, 7);
    // The left, top and right edges lie far outside: only the bottom rows cross the bitmap.
    DrawFrame(bmp->Canvas(), fsRaised, lo, lo, hi, 3, kHigh, kLight, kShadow, kDark, kSimple);
    const Colors4 c = BevelColors(fsRaised);
    for (Integer x = 0; x < 12; ++x) {
        // With fsRaised and B = 3, the outer bottom row (c2) falls on row 3 and the inner bottom
        // row (c4) on row 2; row 4 lies below the frame.
        EXPECT_EQ(bmp->Canvas()->Pixels(x, 3), c.c2);
        EXPECT_EQ(bmp->Canvas()->Pixels(x, 2), c.c4);
        EXPECT_EQ(bmp->Canvas()->Pixels(x, 4), kBack);
    }
    // With corners reversed at the limits, nothing is checked except that each style completes its
    // drawing.
    for (TFrameStyle style : {fsSimple, fsLowered, fsEngraved})
        DrawFrame(bmp->Canvas(), style, hi, hi, lo, lo, kHigh, kLight, kShadow, kDark, kSimple);
}

}  // namespace
}  // namespace kvb
