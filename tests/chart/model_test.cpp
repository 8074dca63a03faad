// The chart's model rules as values: standard layouts, axis placing, range limits, the isometric
// factor and the zoom-history ring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "chart/ChartModel.h"

namespace kvb {
namespace {

// ---- standard layouts ---------------------------------------------------------------------

struct LayoutCase {
    // One expected row of the standard layout table: margins in the order left, right, top,
    // bottom, then the caption offset, alignment and horizontal anchor. The vertical anchor has no
    // column because every row is checked against cavChartTop.
    TqxLayout layout;
    Integer left, right, top, bottom;
    Integer capX, capY;
    TAlignment capAlign;
    TCaptionAnchorHoriz capHoriz;
};

TEST(StandardLayouts, ChartPartOfEveryRow) {
    const LayoutCase cases[] = {
        {qxl_X1Bottom_Y1Left, 50, 20, 20, 40, 0, -16, taRightJustify, cahChartRight},
        {qxl_X1Bottom_Y2Left, 100, 20, 24, 40, 0, -16, taRightJustify, cahChartRight},
        {qxl_X1Bottom_Y3Left, 150, 20, 24, 40, 0, -16, taRightJustify, cahChartRight},
        {qxl_X1Bottom_Y4Left, 200, 20, 24, 40, 0, -16, taRightJustify, cahChartRight},
        {qxl_X1Bottom_Y2Both, 50, 50, 24, 40, 0, -20, taCenter, cahChartCenter},
        {qxl_X2Bottom_Y2Left, 100, 20, 24, 70, 0, -16, taRightJustify, cahChartRight},
        {qxl_X2Both_Y2Both, 50, 50, 64, 40, 0, -60, taCenter, cahChartCenter},
    };
    for (const LayoutCase& c : cases) {
        const TStandardLayoutRow& r = StandardLayoutRow(c.layout);
        // Names the failing row by its enumeration name, so a mismatch shows which layout it came
        // from.
        SCOPED_TRACE(std::string(EnumInfo<TqxLayout>().Names[c.layout]));
        EXPECT_EQ(r.MarginLeft, c.left);
        EXPECT_EQ(r.MarginRight, c.right);
        EXPECT_EQ(r.MarginTop, c.top);
        EXPECT_EQ(r.MarginBottom, c.bottom);
        EXPECT_EQ(r.CaptionPosX, c.capX);
        EXPECT_EQ(r.CaptionPosY, c.capY);
        EXPECT_EQ(r.CaptionAlignment, c.capAlign);
        EXPECT_EQ(r.CaptionAnchorHoriz, c.capHoriz);
        // Seven rows share cavChartTop, so it is checked here instead of being stored in each
        // case.
        EXPECT_EQ(r.CaptionAnchorVert, cavChartTop);
    }
}

// The axes of layers 1 … 4 written out for each layout: listed ones visible with their values,
// the rest hidden with the caption out of the way.
TEST(StandardLayouts, AxisPartOfEveryRow) {
    // The pattern that every axis a layout does not list must match: invisible, position 0, and 10
    // and 100 in the two offset fields where visible axes have their own values.
    const TLayoutAxis hiddenX{false, slBottom, 0, 10, 100, taCenter, uaSclCenter};
    const TLayoutAxis hiddenY{false, slLeft, 0, 10, 100, taRightJustify, uaSclTopLft};
    const TLayoutAxis x1{true, slBottom, 0, 0, 22, taCenter, uaSclCenter};
    // Stacked left Y axes sit 50 pixels apart (0, 50, 100, 150), matching the left margins 50,
    // 100, 150 and 200 of the Y1Left … Y4Left rows in the first test.
    auto leftY = [](Integer pos) { return TLayoutAxis{true, slLeft, pos, 0, -23, taRightJustify, uaSclTopLft}; };
    // The second bottom X axis of qxl_X2Bottom_Y2Left sits 30 further out, matching its bottom
    // margin of 70 against the usual 40.
    auto bottomX = [](Integer pos) { return TLayoutAxis{true, slBottom, pos, -20, 7, taRightJustify, uaSclTopLft}; };
    using Axes = std::array<std::array<TLayoutAxis, 2>, 4>;
    // Each case starts from all four layers hidden and overwrites only the axes its layout lists.
    auto allHidden = [&] { return Axes{{{hiddenX, hiddenY}, {hiddenX, hiddenY}, {hiddenX, hiddenY}, {hiddenX, hiddenY}}}; };

    struct Case {
        TqxLayout layout;
        Axes axes;
    };
    std::vector<Case> cases;
    {
        Axes a = allHidden();
        // A single Y axis is left-justified with offset −16, unlike the right-justified −23 of the
        // stacked layouts.
        a[0] = {x1, TLayoutAxis{true, slLeft, 0, 0, -16, taLeftJustify, uaSclTopLft}};
        cases.push_back({qxl_X1Bottom_Y1Left, a});
    }
    {
        Axes a = allHidden();
        a[0] = {x1, leftY(0)};
        a[1][1] = leftY(50);
        // One array grows across these three cases. Each push stores a copy, so Y3Left is Y2Left
        // plus layer 3, and Y4Left adds layer 4.
        cases.push_back({qxl_X1Bottom_Y2Left, a});
        a[2][1] = leftY(100);
        cases.push_back({qxl_X1Bottom_Y3Left, a});
        a[3][1] = leftY(150);
        cases.push_back({qxl_X1Bottom_Y4Left, a});
    }
    {
        Axes a = allHidden();
        a[0] = {x1, leftY(0)};
        // Y2Both puts layer 2's Y axis on the right at position 0, left-justified.
        a[1][1] = {true, slRight, 0, 0, -23, taLeftJustify, uaSclTopLft};
        cases.push_back({qxl_X1Bottom_Y2Both, a});
    }
    {
        Axes a = allHidden();
        a[0] = {bottomX(0), leftY(0)};
        a[1] = {bottomX(30), leftY(50)};
        cases.push_back({qxl_X2Bottom_Y2Left, a});
    }
    {
        Axes a = allHidden();
        a[0] = {TLayoutAxis{true, slBottom, 0, 0, 20, taCenter, uaSclCenter},
                TLayoutAxis{true, slLeft, 0, 0, -40, taRightJustify, uaSclTopLft}};
        a[1] = {TLayoutAxis{true, slTop, 0, 0, -40, taCenter, uaSclCenter},
                TLayoutAxis{true, slRight, 0, 0, -40, taLeftJustify, uaSclTopLft}};
        // Layers 3 and 4 stay invisible here, but with the visible axes' numbers rather than the
        // hidden pattern.
        a[2][1] = {false, slLeft, 0, 0, -23, taRightJustify, uaSclTopLft};
        a[3][1] = {false, slLeft, 0, 0, -23, taRightJustify, uaSclTopLft};
        cases.push_back({qxl_X2Both_Y2Both, a});
    }
    // Catches a case block that was dropped. Seven matches the seven layouts of the first test.
    ASSERT_EQ(cases.size(), 7u);
    for (const Case& c : cases) {
        const TStandardLayoutRow& r = StandardLayoutRow(c.layout);
        for (int layer = 0; layer < 4; ++layer)
            for (int axis = 0; axis < 2; ++axis)
                EXPECT_EQ(r.Axes[layer][axis], c.axes[layer][axis])
                    << EnumInfo<TqxLayout>().Names[c.layout] << " layer " << layer + 1 << (axis ? " Y" : " X");
    }
}

TEST(StandardLayouts, AValueOutsideTheEnumerationGivesTheFirstRow) {
    // 7 and 255 lie outside the enumeration. Both must return the very same row object as
    // qxl_X1Bottom_Y1Left, so the addresses are compared.
    EXPECT_EQ(&StandardLayoutRow(static_cast<TqxLayout>(7)), &StandardLayoutRow(qxl_X1Bottom_Y1Left));
    EXPECT_EQ(&StandardLayoutRow(static_cast<TqxLayout>(255)), &StandardLayoutRow(qxl_X1Bottom_Y1Left));
}

// ---- axis placing -------------------------------------------------------------------------

TEST(AxisPlacing, PlacingMarginPerScaleType) {
    // 417 × 169 with margins 50, 20, 20, 40 and a shadow of 3.
    const TChartGeometry g{417, 169, 50, 20, 20, 40, 3};
    struct Case {
        TScaleType type;
        Integer pos;
        TPlacingMargin want;
    };
    // Each side measures from a different edge: XT uses H − MB − shadow, XB uses H − MT − 1, YL
    // uses W − MR − shadow, YR uses W − ML − 1. For example, sctYL at 50 gives 50 + 417 − 20 − 3 =
    // 444.
    const Case cases[] = {
        {sctXT, 0, {TScaleSide::Top, 0 + 169 - 40 - 3}},
        {sctXT, 30, {TScaleSide::Top, 30 + 169 - 40 - 3}},
        {sctXB, 0, {TScaleSide::Bottom, 0 + 169 - 20 - 1}},
        {sctXB, 30, {TScaleSide::Bottom, 30 + 169 - 20 - 1}},
        {sctYL, 0, {TScaleSide::Left, 0 + 417 - 20 - 3}},
        {sctYL, 50, {TScaleSide::Left, 50 + 417 - 20 - 3}},
        {sctYR, 0, {TScaleSide::Right, 0 + 417 - 50 - 1}},
        {sctYR, 100, {TScaleSide::Right, 100 + 417 - 50 - 1}},
        // Far out: the sums saturate instead of wrapping.
        {sctXT, 2147483647, {TScaleSide::Top, 2147483647}},
        {sctYR, -2147483647 - 1, {TScaleSide::Right, -2147483647 - 1 + 417 - 50 - 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlacingMargin(c.type, c.pos, g), c.want) << c.type << " " << c.pos;
    // With a zero-sized control and margins of 30000, kIntMin minus 30001 goes further below the
    // Integer range and must clamp to the minimum on both sides.
    const TChartGeometry tiny{0, 0, 30000, 30000, 30000, 30000, 32};
    EXPECT_EQ(PlacingMargin(sctYR, -2147483647 - 1, tiny), (TPlacingMargin{TScaleSide::Right, -2147483647 - 1}));
    EXPECT_EQ(PlacingMargin(sctXB, -2147483647 - 1, tiny), (TPlacingMargin{TScaleSide::Bottom, -2147483647 - 1}));
}

TEST(AxisPlacing, ExtentsSpanTheChartArea) {
    const TChartGeometry g{417, 169, 50, 20, 24, 40, 3};
    // Each extent runs from the near margin to the far margin plus shadow minus 1, here 20 + 3 − 1
    // = 22. The 1 is subtracted even without a shadow, giving 19 and 39.
    EXPECT_EQ(XExtentMargins(g), (TExtentMargins{50, 20 + 3 - 1}));
    EXPECT_EQ(YExtentMargins(g), (TExtentMargins{24, 40 + 3 - 1}));
    const TChartGeometry noShadow{417, 169, 50, 20, 24, 40, 0};
    EXPECT_EQ(XExtentMargins(noShadow), (TExtentMargins{50, 19}));
    EXPECT_EQ(YExtentMargins(noShadow), (TExtentMargins{24, 39}));
}

// ---- range limits -------------------------------------------------------------------------

TEST(RangeLimits, CorrectionsInOrder) {
    struct Case {
        double low, high;
        double limLow, limHigh;
        bool keepWidth;
        double wantLow, wantHigh;
    };
    // keepWidth selects panning, which shifts the range back inside and keeps its width. Without
    // it each end is clamped on its own. For 90 … 110, the 20-wide range shifted down to end at
    // 100 gives 80 … 100, while clamping gives 90 … 100.
    const Case cases[] = {
        // The examples: X 90 … 110 against 0 … 100.
        {90, 110, 0, 100, true, 80, 100},
        {90, 110, 0, 100, false, 90, 100},
        // Only X limits: Y limits 0 … 0 collapse a zoom and shift a pan to −w … 0.
        {2, 5, 0, 0, false, 0, 0},
        {2, 5, 0, 0, true, -3, 0},
        {-8, -5, 0, 0, true, -3, 0},
        // Inside: untouched.
        {10, 20, 0, 100, true, 10, 20},
        // Below: pulled up, width kept or not.
        {-30, -10, 0, 100, true, 0, 20},
        {-30, -10, 0, 100, false, 0, 0},
        // Wider than the limits while panning: the last correction wins.
        {-10, 120, 0, 100, true, -30, 100},
        // Reversed requests are corrected end by end.
        {110, 90, 0, 100, false, 100, 90},
    };
    for (const Case& c : cases) {
        double low = c.low, high = c.high;
        // LimitRange corrects both ends in place, so the cases copy them first.
        LimitRange(low, high, c.limLow, c.limHigh, c.keepWidth);
        EXPECT_EQ(low, c.wantLow) << c.low << " … " << c.high << " keep " << c.keepWidth;
        EXPECT_EQ(high, c.wantHigh) << c.low << " … " << c.high << " keep " << c.keepWidth;
    }
}

TEST(RangeLimits, AnyOfTheFour) {
    // A default TRangeLimits counts as having no limits. Any one of the four fields being nonzero
    // makes Any true, including a negative one.
    EXPECT_FALSE(TRangeLimits{}.Any());
    EXPECT_TRUE((TRangeLimits{0, 0, 0, 1}).Any());
    EXPECT_TRUE((TRangeLimits{0, -1, 0, 0}).Any());
}

// ---- isometric factor ---------------------------------------------------------------------

TEST(Isometric, FactorFromAreaAndResolution) {
    // A = 347, B = 109.
    const TChartGeometry g{417, 169, 50, 20, 20, 40, 0};
    // A is width minus the side margins (417 − 50 − 20) and B is height minus top and bottom (169
    // − 20 − 40). The factor is (B + 1)/(A + 1), and the second resolution scales it by 120/96.
    EXPECT_DOUBLE_EQ(static_cast<double>(IsometricFactor(g, 96, 96)), 110.0 / 348.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(IsometricFactor(g, 96, 120)), 110.0 / 348.0 * 120.0 / 96.0);
    // No width: A + 1 = 0.
    const TChartGeometry flat{69, 169, 50, 20, 20, 40, 0};
    // 69 − 50 − 20 = −1. The division by A + 1 is left to yield a non-finite value instead of
    // being trapped.
    EXPECT_FALSE(std::isfinite(IsometricFactor(flat, 96, 96)));
}

// ---- zoom history -------------------------------------------------------------------------

TAllLayerRanges Marked(double v) {
    TAllLayerRanges r;
    // Every field of every layer depends on v, so slots from different pushes compare unequal and
    // each slot can be traced back to its push.
    for (auto& l : r) l = {v, v + 1, -v, -v + 1};
    return r;
}

TEST(ZoomHistory, RingOfSixteen) {
    TZoomHistory h;
    // Index starts at 1 and names the slot the next Push writes. Slots are numbered 1 … 16.
    EXPECT_EQ(h.Index(), 1);
    h.Push(Marked(1));
    EXPECT_EQ(h.Index(), 2);
    EXPECT_EQ(h.Slot(1), Marked(1));
    for (int i = 2; i <= 16; ++i) h.Push(Marked(i));
    // After sixteen pushes the index has passed slot 16 and returned to 1, so the ring holds no
    // more than sixteen entries.
    EXPECT_EQ(h.Index(), 1) << "wraps from 16 to 1";
    EXPECT_EQ(h.Slot(16), Marked(16));
    h.Push(Marked(17));
    EXPECT_EQ(h.Slot(1), Marked(17)) << "the 17th push overwrites slot 1";
    EXPECT_EQ(h.Slot(2), Marked(2));
    h.Clear();
    EXPECT_EQ(h.Index(), 1);
    // Clear both resets the index and zeroes every slot.
    for (Integer i = 1; i <= TZoomHistory::SlotCount; ++i) EXPECT_EQ(h.Slot(i), TAllLayerRanges{});
}

// ---- mouse state --------------------------------------------------------------------------

TEST(MouseState, ClearingKeepsTheLayerFlags) {
    TMouseState m;
    m.DragActive = m.BandActive = m.DblClickPending = true;
    m.BandEndX = 7;
    m.MouseBoxState = 2;
    m.DragStart[3].XLow0 = 5;
    m.LayerMouseEnabled[0] = m.LayerMouseEnabled[5] = true;
    // ClearInteraction resets the drag, band, double-click, mouse-box and drag-start state, but
    // the per-layer mouse enable flags must survive it.
    m.ClearInteraction();
    EXPECT_FALSE(m.DragActive);
    EXPECT_FALSE(m.BandActive);
    EXPECT_FALSE(m.DblClickPending);
    EXPECT_EQ(m.BandEndX, 0);
    EXPECT_EQ(m.MouseBoxState, 0);
    EXPECT_EQ(m.DragStart[3].XLow0, 0);
    EXPECT_TRUE(m.LayerMouseEnabled[0]);
    EXPECT_TRUE(m.LayerMouseEnabled[5]);
    m.DragStart[2].StartX = 9;
    // ClearDragStarts zeroes the per-layer drag snapshots on its own, without the rest of the
    // interaction state.
    m.ClearDragStarts();
    EXPECT_EQ(m.DragStart[2].StartX, 0);
}

TEST(MouseTrace, FiveThousandPointsAtOnce) {
    TMouseTrace t;
    EXPECT_EQ(t.Count, 0);
    // Points is a pointer that must be set up by the default constructor, which this test relies
    // on before writing the last of its Capacity entries.
    ASSERT_NE(t.Points, nullptr);
    t.Points[TMouseTrace::Capacity - 1].X = 1;  // the last point is there (ASan checks the bound)
    EXPECT_EQ(TMouseTrace::Capacity, 5000);
}

}  // namespace
}  // namespace kvb
