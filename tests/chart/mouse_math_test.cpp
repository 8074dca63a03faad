// The chart's mouse arithmetic with hand-worked tables: axes under the pointer and their drag
// bands, axis drags, the pan modes with their grid, zoom-drag, band corners and their order,
// the cursor, the crosshair and text label choice and drag positions, the wheel zoom and the
// zoom-history ring with undo and redo.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "chart/MouseMath.h"

namespace kvb {
namespace {

constexpr Integer kIntMax = 2147483647;
constexpr Integer kIntMin = -2147483647 - 1;

TChartGeometry Geometry(Integer W, Integer H, Integer ML, Integer MR, Integer MT, Integer MB, Integer SW) {
    TChartGeometry g;
    g.Width = W;
    g.Height = H;
    g.MarginLeft = ML;
    g.MarginRight = MR;
    g.MarginTop = MT;
    g.MarginBottom = MB;
    g.ShadowWidth = SW;
    return g;
}

// A chart area 100 pixels wide (x 50 … 150) and 80 high (y 20 … 100), with a shadow.
TChartGeometry SmallArea() { return Geometry(200, 150, 50, 40, 20, 40, 10); }

TLayerMapping Mapping(const TChartGeometry& g, double xl, double xh, double yl, double yh, bool xlog = false,
                      bool ylog = false) {
    TLayerMapping m;
    EXPECT_TRUE(ComputeXMapping(g, xl, xh, xlog, m.X));
    EXPECT_TRUE(ComputeYMapping(g, yl, yh, ylog, m.Y));
    return m;
}

// An axis mapping without extent: every pixel maps back to a non-finite world value.
TLayerMapping FlatMapping() {
    TLayerMapping m;
    m.X.K = 0;
    m.X.D = 100;
    m.Y.K = 0;
    m.Y.D = 75;
    return m;
}

// ---------------------------------------------------------------------------------------
// Axes under the pointer

TEST(ScaleAtPos, AxesAndTheirEdges) {
    // Width 400, height 300, margins 50 / 20 / 20 / 40, shadow 5: the bands are measured from
    // W − MR = 380 and H − MB = 260, not from the shadowed area edge.
    const TChartGeometry g = Geometry(400, 300, 50, 20, 20, 40, 5);
    TAxisPlaces axes{};
    auto y = [&](int layer) -> TAxisPlace& { return axes[static_cast<std::size_t>(layer - 1)].Y; };
    auto x = [&](int layer) -> TAxisPlace& { return axes[static_cast<std::size_t>(layer - 1)].X; };
    y(1) = {sctYR, 0, true};    // left: 0 < X < 50
    y(2) = {sctYR, 50, true};   // left, further out: −50 < X < 0
    y(4) = {sctYL, 0, true};    // right: 380 < X < 430
    y(6) = {sctYR, 100, false}; // hidden: −100 < X < −50
    y(8) = {sctYR, 0, true};    // same place as layer 1's
    y(9) = {sctXT, 100, true};  // an X type on a Y axis never counts
    x(1) = {sctXT, 0, true};    // below: 260 < Y < 300
    x(3) = {sctXB, 0, true};    // above: −20 < Y < 20
    x(5) = {sctXT, 0, false};   // hidden
    x(8) = {sctXT, 0, true};    // same place as layer 1's
    x(9) = {sctYL, -300, true}; // a Y type on an X axis never counts

    struct Case { Integer X, Y, expected; } cases[] = {
        {1, 100, 1},    {49, 100, 1},   {50, 100, 0},  {0, 100, 0},      // layer 1 Y, its X edges
        {25, 21, 1},    {25, 20, 0},    {25, 259, 1},  {25, 260, 0},     // and its Y edges
        {-1, 100, 2},   {-49, 100, 2},  {-50, 100, 0},                   // layer 2 Y
        {381, 100, 4},  {429, 100, 4},  {380, 100, 0}, {430, 100, 0},    // layer 4 Y
        {-75, 100, 0},                                                   // layer 6 Y is hidden
        {100, 261, -1}, {100, 299, -1}, {100, 260, 0}, {100, 300, 0},    // layer 1 X: 40 pixels
        {51, 270, -1},  {50, 270, 0},   {379, 270, -1}, {380, 270, 0},   // along the X axis
        {100, 19, -3},  {100, -19, -3}, {100, 20, 0},  {100, -20, 0},    // layer 3 X
        {100, 370, 0},                                                   // layer 9's Y with type sctXT
        {200, 100, 0},                                                   // inside the chart area
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleAtPos(g, axes, c.X, c.Y), c.expected) << c.X << ", " << c.Y;
}

TEST(ScaleAtPos, YAxesBeforeXAxesAndLowerLayersFirst) {
    const TChartGeometry g = Geometry(400, 300, 50, 20, 20, 40, 0);
    TAxisPlaces axes{};
    // A Y axis pulled into the area (right band at 280 … 330) crosses an X axis pulled up
    // (band at 210 … 250); at (300, 230) both are hit and the Y axis wins, though its layer is
    // higher.
    axes[11].Y = {sctYL, -100, true};
    axes[2].X = {sctXT, -50, true};
    EXPECT_EQ(ScaleAtPos(g, axes, 300, 230), 12);
    EXPECT_EQ(ScaleAtPos(g, axes, 200, 230), -3);
    // Two X axes on the same place: the lower layer.
    axes[6].X = {sctXT, -50, true};
    EXPECT_EQ(ScaleAtPos(g, axes, 200, 230), -3);
    axes[2].X.Visible = false;
    EXPECT_EQ(ScaleAtPos(g, axes, 200, 230), -7);
}

TEST(ScaleAtPos, FarAxisPositionsDoNotWrap) {
    // Edge plus ScalePos lies beyond the Integer range: no pixel can be in the band. In 32 bits
    // the sums would wrap to large negative numbers, 380 + 2147483647 to −2147483269 and
    // 260 + 2147483647 to −2147483389, and the bands would lie just above them.
    const TChartGeometry g = Geometry(400, 300, 50, 20, 20, 40, 0);
    TAxisPlaces axes{};
    axes[0].Y = {sctYL, kIntMax, true};
    axes[0].X = {sctXT, kIntMax, true};
    for (Integer X : {kIntMin, -2147483240, -1, 100, 381, kIntMax}) {
        EXPECT_EQ(ScaleAtPos(g, axes, X, 100), 0) << X;
        EXPECT_FALSE(InYAxisBand(g, axes[0].Y, X)) << X;
    }
    for (Integer Y : {kIntMin, -2147483360, -100, 0, 280, kIntMax}) {
        EXPECT_EQ(ScaleAtPos(g, axes, 100, Y), 0) << Y;
        EXPECT_FALSE(InXAxisBand(g, axes[0].X, Y)) << Y;
    }
    // Far out the other way the band is where the arithmetic puts it: 50 + 2147483647 on the
    // left side of an sctYR axis with ScalePos −2147483647 is beyond every pixel too.
    const TAxisPlace left{sctYR, -kIntMax, true};
    EXPECT_FALSE(InYAxisBand(g, left, kIntMax));
    EXPECT_FALSE(InYAxisBand(g, left, kIntMin));
}

TEST(AxisBands, FiftyPixelsForBothDirections) {
    const TChartGeometry g = Geometry(400, 300, 50, 20, 20, 40, 5);
    struct Case { TAxisPlace axis; Integer v; bool inX, inY; } cases[] = {
        // sctXT with ScalePos 10: 270 < Y < 320.
        {{sctXT, 10, true}, 271, true, false}, {{sctXT, 10, true}, 319, true, false},
        {{sctXT, 10, true}, 270, false, false}, {{sctXT, 10, true}, 320, false, false},
        // sctXB with ScalePos 10: −40 < Y < 10; hidden axes count while dragging.
        {{sctXB, 10, false}, -39, true, false}, {{sctXB, 10, false}, 9, true, false},
        {{sctXB, 10, false}, -40, false, false}, {{sctXB, 10, false}, 10, false, false},
        // sctYL: 380 < X < 430; sctYR: 0 < X < 50.
        {{sctYL, 0, true}, 381, false, true}, {{sctYL, 0, true}, 429, false, true},
        {{sctYL, 0, true}, 380, false, false}, {{sctYL, 0, true}, 430, false, false},
        {{sctYR, 0, true}, 1, false, true}, {{sctYR, 0, true}, 49, false, true},
        {{sctYR, 0, true}, 0, false, false}, {{sctYR, 0, true}, 50, false, false},
        // The X test with a Y type and the Y test with an X type never match, even where the
        // band of the other direction does.
        {{sctYL, 0, true}, 385, false, true}, {{sctXT, 0, true}, 270, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InXAxisBand(g, c.axis, c.v), c.inX) << int(c.axis.ScaleType) << " " << c.v;
        EXPECT_EQ(InYAxisBand(g, c.axis, c.v), c.inY) << int(c.axis.ScaleType) << " " << c.v;
    }
}

TEST(AxisDrag, PansAndZoomsInTheBandOnly) {
    // Width 400, margins 20 / 20 / 20 / 40: X axis length 360, Y axis length 240.
    const TChartGeometry g = Geometry(400, 300, 20, 20, 20, 40, 0);
    TAxisDrag x;
    x.Place = {sctXT, 0, true};  // band 260 < Y < 310
    x.MouseAction = maPan;
    x.Low0 = 0, x.High0 = 100, x.RangeLow = 0, x.RangeHigh = 100;
    // 36 pixels to the right shift a 100-wide range by 100 · 36 / 360 = 10.
    EXPECT_EQ(AxisDragX(g, x, 136, 270, 100, 270), (TAxisRange{-10, 90}));
    EXPECT_EQ(AxisDragX(g, x, 136, 309, 100, 270), (TAxisRange{-10, 90}));
    EXPECT_EQ(AxisDragX(g, x, 136, 310, 100, 270), std::nullopt);  // below the band
    EXPECT_EQ(AxisDragX(g, x, 136, 260, 100, 270), std::nullopt);  // on the area's edge
    EXPECT_EQ(AxisDragX(g, x, 380, 270, 100, 270), std::nullopt);  // X at W − MR
    EXPECT_EQ(AxisDragX(g, x, 20, 270, 100, 270), std::nullopt);   // X at ML
    // One pixel inside the area's left edge: 79 pixels to the left shift the range by 79 / 3.6.
    const auto inside = AxisDragX(g, x, 21, 270, 100, 270);
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->Low, 79 / 3.6, 1e-12);
    EXPECT_NEAR(inside->High, 100 + 79 / 3.6, 1e-12);
    x.MouseAction = maNone;
    EXPECT_EQ(AxisDragX(g, x, 136, 270, 100, 270), std::nullopt);
    x.MouseAction = maZoomWind;  // an action ComputeZoomPan does not handle
    EXPECT_EQ(AxisDragX(g, x, 136, 270, 100, 270), std::nullopt);

    TAxisDrag y;
    y.Place = {sctYR, 0, true};  // band −30 < X < 20
    y.MouseAction = maPan;
    y.Low0 = 0, y.High0 = 100, y.RangeLow = 0, y.RangeHigh = 100;
    // 24 pixels down shift it by 100 · 24 / 240 = 10 upwards.
    EXPECT_EQ(AxisDragY(g, y, 0, 124, 0, 100), (TAxisRange{10, 110}));
    EXPECT_EQ(AxisDragY(g, y, 20, 124, 0, 100), std::nullopt);   // on the area's edge
    EXPECT_EQ(AxisDragY(g, y, 0, 260, 0, 100), std::nullopt);    // Y at H − MB
    EXPECT_EQ(AxisDragX(g, y, 0, 124, 0, 100), std::nullopt);    // a Y axis is no X axis
}

TEST(AxisDrag, LogarithmicEndBelowTheFloorLeavesTheAxis) {
    const TChartGeometry g = Geometry(400, 300, 20, 20, 20, 40, 0);
    TAxisDrag x;
    x.Place = {sctXT, 0, true};
    x.MouseAction = maZoomDrag;
    x.Logarithmic = true;
    x.Low0 = 1e-80, x.High0 = 1e80, x.RangeLow = 1e-80, x.RangeHigh = 1e80;
    // 200 pixels to the left on a 400-pixel control: exponent 1.5 about the geometric mean 1,
    // so 1e-120 … 1e120. The drag computation gives it; the chart would keep only the upper
    // end, so the axis stays.
    double low = 0, high = 0;
    ASSERT_TRUE(ComputeZoomPan(100, 270, 300, 270, 400, 300, 20, 20, 20, 40, 1e-80, 1e80, maZoomDrag, sctXT,
                               true, 1e-80, 1e80, low, high));
    ASSERT_GT(low, 0);
    ASSERT_LT(low, 1e-100);
    EXPECT_EQ(AxisDragX(g, x, 100, 270, 300, 270), std::nullopt);
    // 40 pixels: exponent 1.1, 1e-88 … 1e88.
    const auto mild = AxisDragX(g, x, 260, 270, 300, 270);
    ASSERT_TRUE(mild);
    EXPECT_NEAR(std::log10(mild->Low), -88, 1e-9);
    EXPECT_NEAR(std::log10(mild->High), 88, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Pan and zoom-drag

TEST(SnapPan, TruncatesTowardZeroThenAddsTheOffset) {
    const TPanGrid grid{0.5, 2.0, 0.0, 0.1};
    struct Case { double v, x; } xs[] = {{0.7, 0.5}, {-0.7, -0.5}, {1.0, 1.0}, {-1.2, -1.0}, {0.49, 0.0}, {3.9, 3.5}};
    for (const Case& c : xs) EXPECT_DOUBLE_EQ(SnapPanX(grid, c.v), c.x) << c.v;
    // Y has its own step and offset: 3.9 / 2 → 1, so 2 + 0.1.
    EXPECT_DOUBLE_EQ(SnapPanY(grid, 3.9), 2.1);
    EXPECT_DOUBLE_EQ(SnapPanY(grid, -3.9), -1.9);
    const TPanGrid offset{0.5, 1.0, 0.25, 0.0};
    EXPECT_DOUBLE_EQ(SnapPanX(offset, 0.7), 0.75);
    // A step of 0 or less: no snapping, and no offset either.
    for (double step : {0.0, -1.0}) {
        const TPanGrid off{step, step, 5.0, 5.0};
        EXPECT_EQ(SnapPanX(off, 0.7), 0.7);
        EXPECT_EQ(SnapPanY(off, -0.7), -0.7);
    }
}

TLayerDrag Drag(Integer dx, Integer dy, TLayerRanges start, TLayerRanges current, bool xlog = false, bool ylog = false) {
    TLayerDrag d;
    d.StartX = 100;
    d.StartY = 60;
    d.X = 100 + dx;
    d.Y = 60 + dy;
    d.Start = start;
    d.Current = current;
    d.XLogarithmic = xlog;
    d.YLogarithmic = ylog;
    return d;
}

void ExpectRanges(const std::optional<TLayerRanges>& r, double xl, double xh, double yl, double yh, double rel = 0) {
    ASSERT_TRUE(r);
    auto near = [rel](double got, double want, const char* what) {
        if (rel == 0)
            EXPECT_DOUBLE_EQ(got, want) << what;
        else
            EXPECT_NEAR(got, want, std::fabs(want) * rel) << what;
    };
    near(r->XLow, xl, "XLow");
    near(r->XHigh, xh, "XHigh");
    near(r->YLow, yl, "YLow");
    near(r->YHigh, yh, "YHigh");
}

TEST(PanLayer, LinearAndLogarithmicShifts) {
    const TChartGeometry g = SmallArea();  // AreaW 100, AreaH 80
    const TPanGrid grid;
    const TLayerRanges lin{0, 10, 0, 8};
    // Ten pixels to the right on 0 … 10: −1 … 9. Eight pixels down on 0 … 8: the range moves up by 0.8.
    ExpectRanges(PanLayer(maPan, g, Drag(10, 0, lin, lin), grid), -1, 9, 0, 8);
    ExpectRanges(PanLayer(maPan, g, Drag(0, 8, lin, lin), grid), 0, 10, 0.8, 8.8);
    // Logarithmic 1 … 100, ten pixels right: the factor 100^−0.1, so 10^−0.2 … 10^1.8; eight
    // pixels down on a logarithmic Y: 10^0.2 … 10^2.2.
    const TLayerRanges log{1, 100, 1, 100};
    ExpectRanges(PanLayer(maPan, g, Drag(10, 8, log, log, true, true), grid), std::pow(10, -0.2), std::pow(10, 1.8),
                 std::pow(10, 0.2), std::pow(10, 2.2), 1e-14);
    EXPECT_NEAR(std::pow(10, -0.2), 0.631, 5e-4);
    EXPECT_NEAR(std::pow(10, 1.8), 63.1, 5e-2);
}

TEST(PanLayer, SpanFromTheCurrentRangeShiftOfTheSnapshot) {
    const TChartGeometry g = SmallArea();
    const TPanGrid grid;
    // The snapshot is 0 … 10, the axis now shows 5 … 25 (span 20): ten pixels shift by 2.
    ExpectRanges(PanLayer(maPan, g, Drag(10, 0, {0, 10, 0, 8}, {5, 25, 3, 7}), grid), -2, 8, 0, 8);
    // Logarithmic: now 10 … 10000 (three decades per 100 pixels), so the factor is 10^−0.3.
    ExpectRanges(PanLayer(maPan, g, Drag(10, 0, {1, 100, 1, 100}, {10, 10000, 1, 100}, true, true), grid),
                 std::pow(10, -0.3), std::pow(10, 1.7), 1, 100, 1e-14);
    // maPanHoriz keeps the current Y range, maPanVert the current X range, whatever the drag.
    ExpectRanges(PanLayer(maPanHoriz, g, Drag(10, 8, {0, 10, 0, 8}, {0, 10, 3, 7}), grid), -1, 9, 3, 7);
    ExpectRanges(PanLayer(maPanVert, g, Drag(10, 8, {0, 10, 0, 8}, {2, 12, 0, 8}), grid), 2, 12, 0.8, 8.8);
    // Only the pan modes pan.
    for (TMouseActMode m : {maNone, maZoom, maZoomDrag, maZoomWind, maRubberBand, maDragCrossH})
        EXPECT_EQ(PanLayer(m, g, Drag(10, 8, {0, 10, 0, 8}, {0, 10, 0, 8}), grid), std::nullopt) << int(m);
}

TEST(PanLayer, GridSnapsTheLowEndsAndKeepsTheWidths) {
    const TChartGeometry g = SmallArea();
    const TPanGrid grid{0.5, 1.0, 0.0, 0.25};
    // X: 1.7 − 1 = 0.7 snaps to 0.5, the high end follows: 11.7 − 1.2 = 10.5.
    // Y: twelve pixels down shift by 8 · 12 / 80 = 1.2, which snaps to 1, plus the offset 0.25.
    ExpectRanges(PanLayer(maPanGrid, g, Drag(10, 12, {1.7, 11.7, 0, 8}, {1.7, 11.7, 0, 8}), grid), 0.5, 10.5, 1.25,
                 9.25);
    // 0.3 − 1 = −0.7 snaps towards zero to −0.5.
    ExpectRanges(PanLayer(maPanGrid, g, Drag(10, 0, {0.3, 10.3, 0, 8}, {0.3, 10.3, 0, 8}), grid), -0.5, 9.5, 0.25,
                 8.25);
    // A logarithmic axis on either side: the layer does not move, where maPan would.
    const TLayerRanges mixed{1, 100, 0, 8};
    EXPECT_EQ(PanLayer(maPanGrid, g, Drag(10, 12, mixed, mixed, true, false), grid), std::nullopt);
    EXPECT_EQ(PanLayer(maPanGrid, g, Drag(10, 12, {0, 10, 1, 100}, {0, 10, 1, 100}, false, true), grid), std::nullopt);
    EXPECT_TRUE(PanLayer(maPan, g, Drag(10, 12, mixed, mixed, true, false), grid));
}

TEST(PanLayer, UnusableResultLeavesTheLayer) {
    const TChartGeometry g = SmallArea();
    const TPanGrid grid;
    // 50 pixels left on −1.7e308 … 1.7e308: the high end would pass the double's largest value.
    const TLayerRanges huge{-1.7e308, 1.7e308, 0, 8};
    EXPECT_EQ(PanLayer(maPan, g, Drag(-50, 0, huge, huge), grid), std::nullopt);
    EXPECT_EQ(PanLayer(maPanHoriz, g, Drag(-50, 0, huge, huge), grid), std::nullopt);
    // maPanVert does not touch X, so the same layer pans vertically.
    ExpectRanges(PanLayer(maPanVert, g, Drag(-50, 8, huge, huge), grid), -1.7e308, 1.7e308, 0.8, 8.8);
    // Logarithmic 1e-300 … 1e300, a whole area to the right: the factor e^−1381.55 is 0 as a
    // double, and a logarithmic end of 0 cannot be shown.
    const TLayerRanges wide{1e-300, 1e300, 1, 10};
    EXPECT_EQ(PanLayer(maPan, g, Drag(100, 0, wide, wide, true, true), grid), std::nullopt);
    // A positive end below the floor of 1e-100 neither: the chart would keep only the other end.
    // Ten decades per 100 pixels, 110 pixels: 1e-90 becomes 1e-101.
    EXPECT_EQ(PanLayer(maPanHoriz, g, Drag(110, 0, {1e-90, 1, 1, 10}, {1, 1e10, 1, 10}, true, true), grid),
              std::nullopt);
    EXPECT_TRUE(PanLayer(maPanHoriz, g, Drag(80, 0, {1e-90, 1, 1, 10}, {1, 1e10, 1, 10}, true, true), grid));
    // An area without width: the shift divides by zero.
    const TChartGeometry flat = Geometry(200, 150, 50, 140, 20, 40, 10);
    ASSERT_EQ(flat.A(), 0);
    const TLayerRanges lin{0, 10, 0, 8};
    EXPECT_EQ(PanLayer(maPan, flat, Drag(0, 8, lin, lin), grid), std::nullopt);
    EXPECT_EQ(PanLayer(maPanHoriz, flat, Drag(3, 8, lin, lin), grid), std::nullopt);
    ExpectRanges(PanLayer(maPanVert, flat, Drag(0, 8, lin, lin), grid), 0, 10, 0.8, 8.8);
}

TEST(ZoomDragLayer, HalvesAboutTheSnapshotCentre) {
    const TChartGeometry g = SmallArea();  // Width 200, Height 150
    const TLayerRanges start{0, 10, 0, 8};
    const TLayerRanges current{3, 4, 5, 6};  // not used
    // W / 2 to the right halves the X span around 5; Y stays, or follows X when isometric.
    ExpectRanges(ZoomDragLayer(g, Drag(100, 0, start, current), false), 2.5, 7.5, 0, 8);
    ExpectRanges(ZoomDragLayer(g, Drag(100, 0, start, current), true), 2.5, 7.5, 2, 6);
    // H / 2 down widens Y by half; isometric Y ignores the vertical move.
    ExpectRanges(ZoomDragLayer(g, Drag(0, 75, start, current), false), 0, 10, -2, 10);
    ExpectRanges(ZoomDragLayer(g, Drag(0, 75, start, current), true), 0, 10, 0, 8);
    // Logarithmic axes take the same linear formula: centre 505, half span 247.5.
    ExpectRanges(ZoomDragLayer(g, Drag(100, 0, {10, 1000, 1, 100}, current, true, true), false), 257.5, 752.5, 1, 100);
}

TEST(ZoomDragLayer, UnusableResultLeavesTheLayer) {
    const TChartGeometry g = SmallArea();
    const TLayerRanges logStart{10, 1000, 1, 100};
    // 100 pixels to the left widen 10 … 1000 to −237.5 … 1247.5: no logarithmic axis can show
    // that, so the layer stays (Y too, so the picture keeps its proportions).
    EXPECT_EQ(ZoomDragLayer(g, Drag(-100, 0, logStart, logStart, true, true), false), std::nullopt);
    // The same on linear axes is fine.
    ExpectRanges(ZoomDragLayer(g, Drag(-100, 0, {10, 1000, 1, 100}, logStart), false), -237.5, 1247.5, 1, 100);
    // A whole control width to the right collapses the X range onto its centre.
    EXPECT_EQ(ZoomDragLayer(g, Drag(200, 0, {0, 10, 0, 8}, {0, 10, 0, 8}), false), std::nullopt);
    // Overflow.
    EXPECT_EQ(ZoomDragLayer(g, Drag(-300, 0, {-1e308, 1e308, 0, 8}, {0, 1, 0, 1}), false), std::nullopt);
    // A control without width or height.
    EXPECT_EQ(ZoomDragLayer(Geometry(0, 150, 0, 0, 0, 0, 0), Drag(0, 0, {0, 10, 0, 8}, {0, 10, 0, 8}), false),
              std::nullopt);
    EXPECT_EQ(ZoomDragLayer(Geometry(200, 0, 0, 0, 0, 0, 0), Drag(0, 0, {0, 10, 0, 8}, {0, 10, 0, 8}), false),
              std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Bands

TEST(BandMovingCorner, ClampsAndSquares) {
    const TChartGeometry g = SmallArea();  // x 50 … 150, y 20 … 100
    const TPoint s{60, 30};
    struct Case { TMouseActMode mode; bool iso; Integer X, Y; TPoint want; } cases[] = {
        {maRubberBand, false, 170, 120, {150, 100}},
        {maRubberBand, false, 0, 0, {50, 20}},
        {maRubberBand, true, 80, 35, {80, 35}},      // only the zoom windows are squared
        {maSelectRect, true, 80, 35, {80, 35}},
        {maZoomWind, false, 80, 35, {80, 35}},
        {maZoomWind, true, 80, 35, {80, 50}},        // right and down: down by as much as right
        {maZoomWindPos, true, 80, 35, {80, 50}},
        {maZoomWind, true, 80, 25, {80, 20}},        // right and up: 30 − 20 = 10, clamped to 20
        {maZoomWind, true, 55, 40, {55, 35}},        // left and down: down by as much as left
        {maZoomWind, true, 40, 90, {50, 40}},        // X clamped to 50 first, then squared
        {maZoomWind, true, 70, 30, {70, 20}},        // no height: the product is 0, so upwards
        {maZoomWind, true, 50, 26, {50, 20}},        // left and up: up by as much as left
        {maZoomWind, true, kIntMax, kIntMin, {150, 20}},
        {maZoomWind, true, kIntMin, kIntMax, {50, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandMovingCorner(g, c.mode, c.iso, s, c.X, c.Y), c.want) << int(c.mode) << " " << c.X << "," << c.Y;
}

TEST(BandWorldCorners, OrderFollowsTheAxisForZoomWindPosAndSelectRect) {
    const TChartGeometry g = SmallArea();
    // X descends from 10 at pixel 50 to 0 at pixel 150; Y ascends from 0 at pixel 100 to 8 at 20.
    const TLayerRanges current{10, 0, 0, 8};
    const TLayerMapping m = Mapping(g, 10, 0, 0, 8);
    const TPoint a{60, 30}, b{110, 70};  // world (9, 7) and (4, 3)
    // Literal: the start corner gives the first values.
    EXPECT_EQ(BandWorldCorners(maZoomWind, m, current, a, b), (TWorldRect{9, 7, 4, 3}));
    EXPECT_EQ(BandWorldCorners(maRubberBand, m, current, b, a), (TWorldRect{4, 3, 9, 7}));
    // Ordered: X descending keeps X1 ≥ X2, Y ascending Y1 ≤ Y2, from either corner.
    for (TMouseActMode mode : {maSelectRect, maZoomWindPos}) {
        EXPECT_EQ(BandWorldCorners(mode, m, current, a, b), (TWorldRect{9, 3, 4, 7})) << int(mode);
        EXPECT_EQ(BandWorldCorners(mode, m, current, b, a), (TWorldRect{9, 3, 4, 7})) << int(mode);
    }
    // A range whose ends are equal orders nothing.
    double v1 = 2, v2 = 1;
    OrderLikeAxis(v1, v2, 5, 5);
    EXPECT_EQ(v1, 2);
    EXPECT_EQ(v2, 1);
    OrderLikeAxis(v1, v2, 0, 5);
    EXPECT_EQ(v1, 1);
    EXPECT_EQ(v2, 2);
}

TEST(ZoomWindowRanges, UsableWindowsOnly) {
    EXPECT_EQ(ZoomWindowRanges({9, 7, 4, 3}, false, false), (TLayerRanges{9, 4, 7, 3}));
    EXPECT_EQ(ZoomWindowRanges({1, 2, 10, 20}, true, true), (TLayerRanges{1, 10, 2, 20}));
    EXPECT_EQ(ZoomWindowRanges({0, 2, 10, 20}, true, false), std::nullopt);  // logarithmic end 0
    EXPECT_EQ(ZoomWindowRanges({1, 0, 10, 20}, false, true), std::nullopt);
    EXPECT_EQ(ZoomWindowRanges({1, 2, 1, 20}, false, false), std::nullopt);  // no width
    // The corners through a mapping without extent are not finite.
    const TWorldRect flat = BandWorldCorners(maZoomWind, FlatMapping(), {0, 1, 0, 1}, {60, 30}, {110, 70});
    EXPECT_EQ(ZoomWindowRanges(flat, false, false), std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Cursor

TEST(ChartCursor, ByModeInsideTheAreaOnly) {
    constexpr std::optional<TCursor> kSame = std::nullopt;
    struct Case { TMouseActMode mode; std::optional<TCursor> cursor; } cases[] = {
        {maNone, crCross},          {maPan, 1},          {maPanHoriz, 1},      {maPanVert, 1},
        {maPanGrid, 1},             {maRubberBand, crDefault}, {maZoom, kSame}, {maZoomWind, 2},
        {maZoomWindPos, 4},         {maZoomDrag, 3},     {maDragCrossH, crDefault}, {maDragLabel, crDefault},
        {maRotate, kSame},          {maRotAndZoom, kSame}, {maRotXOnly, kSame}, {maRotZOnly, kSame},
        {maSelectRect, crDefault},  {maDrawMTrace, kSame}, {maZoomPanColors, kSame},
    };
    static_assert(std::size(cases) == std::size_t{maZoomPanColors} + 1);
    for (const Case& c : cases) {
        EXPECT_EQ(ChartCursor(c.mode, false, true), c.cursor) << int(c.mode);
        // In the margins, or with MouseCursorFixed, always the default cursor.
        EXPECT_EQ(ChartCursor(c.mode, false, false), std::optional<TCursor>(crDefault)) << int(c.mode);
        EXPECT_EQ(ChartCursor(c.mode, true, true), std::optional<TCursor>(crDefault)) << int(c.mode);
        EXPECT_EQ(ChartCursor(c.mode, true, false), std::optional<TCursor>(crDefault)) << int(c.mode);
    }
}

TEST(DblClickAxisAction, PanAndZoomSwap) {
    EXPECT_EQ(DblClickAxisAction(maPan), maZoom);
    EXPECT_EQ(DblClickAxisAction(maZoom), maPan);
    for (TMouseActMode m : {maNone, maZoomDrag, maPanHoriz, maZoomWind}) EXPECT_EQ(DblClickAxisAction(m), m);
}

// ---------------------------------------------------------------------------------------
// Crosshairs and text labels

TEST(ChooseCrossHair, NearestLineStrictlySmallerWins) {
    const Integer X = 100, Y = 80;
    using H = std::array<TCrossHairPlace, 4>;
    struct Case { const char* what; H hairs; Integer want; } cases[] = {
        {"all off", H{}, 1},
        {"off ones are never taken", H{{{chOff, {X, Y}}, {chBox, {X + 50, Y + 50}}, {}, {}}}, 2},
        // A horizontal line 5 pixels above and a vertical one 5 pixels to the left: equal
        // distances, the lower number wins whichever kind it is.
        {"tie, horizontal lower", H{{{}, {chHoriz, {0, Y - 5}}, {chVert, {X - 5, 0}}, {}}}, 2},
        {"tie, vertical lower", H{{{}, {chVert, {X - 5, 0}}, {chHoriz, {0, Y - 5}}, {}}}, 2},
        {"strictly nearer", H{{{chVert, {X + 3, 0}}, {}, {}, {chHoriz, {0, Y - 2}}}}, 4},
        // A vertical line's row and a horizontal line's column do not count.
        {"vertical by column only", H{{{chVert, {X + 9, Y}}, {chHoriz, {X, Y + 8}}, {}, {}}}, 2},
        {"horizontal by row only", H{{{chHoriz, {X, Y + 9}}, {chVert, {X + 8, Y}}, {}, {}}}, 2},
        // chBoth, chCrossBox and chBox have both lines.
        {"cross box row", H{{{}, {chVert, {X + 2, 0}}, {chCrossBox, {X + 60, Y - 1}}, {}}}, 3},
        {"box column", H{{{}, {chVert, {X + 2, 0}}, {chBox, {X + 1, Y + 60}}, {}}}, 3},
        {"both row", H{{{chHoriz, {0, Y + 2}}, {}, {}, {chBoth, {X - 70, Y}}}}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseCrossHair(c.hairs, X, Y), c.want) << c.what;
    // Differences of nearly 2^32: squares beyond 64-bit signed integers.
    const H far{{{chVert, {kIntMax, 0}}, {chHoriz, {0, -kIntMax}}, {}, {}}};
    EXPECT_EQ(ChooseCrossHair(far, kIntMin, kIntMax), 2);
}

TEST(CrossHairDragPos, PixelToWorldOfTheLayer) {
    const TLayerMapping m = Mapping(SmallArea(), 0, 10, 0, 8);
    EXPECT_EQ(CrossHairDragPos(m, 120, 40, {1, 2}), (TWorldPos{7, 6}));
    // An axis without extent gives no finite value: the old position stays.
    EXPECT_EQ(CrossHairDragPos(FlatMapping(), 120, 40, {1, 2}), (TWorldPos{1, 2}));
}

TEST(TextLabelPixel, ByAttachment) {
    // X 0 … 10 over pixels 50 … 150, Y 0 … 8 over pixels 100 … 20.
    const TLayerMapping m = Mapping(SmallArea(), 0, 10, 0, 8);
    struct Case { TTxtLblAttachMode attach; double x, y; TPoint want; } cases[] = {
        {tlamNone, 120.5, 40.5, {120, 40}},  // halves to even
        {tlamNone, 121.5, 41.5, {122, 42}},
        {tlamNone, -0.5, 1e300, {0, kIntMax}},
        {tlamXOnly, 2, 40, {70, 40}},
        {tlamYOnly, 33, 2, {33, 80}},
        {tlamBoth, 5, 4, {100, 60}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLabelPixel(c.attach, m, c.x, c.y), c.want) << int(c.attach);
}

TEST(ChooseTextLabel, NearestShownLabelTiesToTheLowerNumber) {
    const Integer X = 100, Y = 80;
    std::vector<TTextLabelPlace> labels(50);
    EXPECT_EQ(ChooseTextLabel(labels, X, Y), 1) << "none qualifies";
    labels[1] = {tlOff, true, {X, Y}};        // label 2: off
    labels[4] = {tlsimple, false, {X, Y}};    // label 5: hidden
    EXPECT_EQ(ChooseTextLabel(labels, X, Y), 1) << "still none qualifies";
    labels[49] = {tlShadow, true, {X + 300, Y - 400}};
    EXPECT_EQ(ChooseTextLabel(labels, X, Y), 50);
    labels[6] = {tlsimple, true, {X + 3, Y + 4}};  // label 7: 25
    EXPECT_EQ(ChooseTextLabel(labels, X, Y), 7);
    labels[2] = {tlBox, true, {X, Y - 5}};         // label 3: 25 as well
    EXPECT_EQ(ChooseTextLabel(labels, X, Y), 3);
    labels[20] = {tlUnderline, true, {X - 4, Y + 2}};  // label 21: 20
    EXPECT_EQ(ChooseTextLabel(labels, X, Y), 21);
    // Sums of two squares of nearly 2^32 each.
    std::vector<TTextLabelPlace> far(3);
    far[0] = {tlsimple, true, {kIntMax, kIntMax}};
    far[1] = {tlsimple, true, {kIntMax, kIntMax - 1}};
    far[2] = {tlsimple, true, {kIntMax - 1, kIntMax}};
    EXPECT_EQ(ChooseTextLabel(far, kIntMin, kIntMin), 2);
    // A sum just past 2^64 (two squares of 3037000500, a little over 2^63 each) against one of
    // 10^12: kept in 64 bits, the first would wrap to about 2.9e8 and win.
    std::vector<TTextLabelPlace> wrap(2);
    static_assert(Int64{kIntMin} + 3037000500LL == 889516852);
    wrap[0] = {tlsimple, true, {889516852, 889516852}};
    wrap[1] = {tlsimple, true, {kIntMin + 1000000, kIntMin}};
    EXPECT_EQ(ChooseTextLabel(wrap, kIntMin, kIntMin), 2);
}

TEST(TextLabelDragPos, ByAttachment) {
    const TLayerMapping m = Mapping(SmallArea(), 0, 10, 0, 8);
    // Pixel 120 is X 7, pixel 40 is Y 6.
    EXPECT_EQ(TextLabelDragPos(tlamXOnly, m, 120, 40, {0, 0}), (TWorldPos{7, 40}));
    EXPECT_EQ(TextLabelDragPos(tlamNone, m, 120, 40, {0, 0}), (TWorldPos{120, 40}));
    EXPECT_EQ(TextLabelDragPos(tlamYOnly, m, 120, 40, {0, 0}), (TWorldPos{120, 6}));
    EXPECT_EQ(TextLabelDragPos(tlamBoth, m, 120, 40, {0, 0}), (TWorldPos{7, 6}));
    // Over the margins too: pixel 0 is X −5.
    EXPECT_EQ(TextLabelDragPos(tlamBoth, m, 0, 140, {0, 0}), (TWorldPos{-5, -4}));
    // World coordinates that are not finite keep the old ones; pixel ones are always there.
    EXPECT_EQ(TextLabelDragPos(tlamBoth, FlatMapping(), 120, 40, {1, 2}), (TWorldPos{1, 2}));
    EXPECT_EQ(TextLabelDragPos(tlamXOnly, FlatMapping(), 120, 40, {1, 2}), (TWorldPos{1, 40}));
}

// ---------------------------------------------------------------------------------------
// Wheel zoom

TEST(WheelZoomAxis, HandWorkedNotches) {
    auto expect = [](std::optional<TAxisRange> r, double lo, double hi) {
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->Low, lo, 1e-12 * (1 + std::fabs(lo)));
        EXPECT_NEAR(r->High, hi, 1e-12 * (1 + std::fabs(hi)));
    };
    // About 5 on 0 … 10: in, the halves shrink to 4; out, they grow to 6.25; two notches in, 3.2.
    expect(WheelZoomAxis(0, 10, false, 5, 1), 1, 9);
    expect(WheelZoomAxis(0, 10, false, 5, -1), -1.25, 11.25);
    expect(WheelZoomAxis(0, 10, false, 5, 2), 1.8, 8.2);
    // About an end, that end stays.
    expect(WheelZoomAxis(0, 10, false, 0, 1), 0, 8);
    // Reversed axes zoom alike.
    expect(WheelZoomAxis(10, 0, false, 5, 1), 9, 1);
    // Logarithmic 1 … 100 about 10: one decade on each side becomes 0.8 of one.
    expect(WheelZoomAxis(1, 100, true, 10, 1), std::pow(10, 0.2), std::pow(10, 1.8));
    // Nothing to do, or nothing usable.
    EXPECT_EQ(WheelZoomAxis(0, 10, false, 5, 0), std::nullopt);
    EXPECT_EQ(WheelZoomAxis(1, 100, true, 0, 1), std::nullopt);
    EXPECT_EQ(WheelZoomAxis(0, 100, true, 10, 1), std::nullopt);
    EXPECT_EQ(WheelZoomAxis(0, 10, false, std::nan(""), 1), std::nullopt);
    EXPECT_EQ(WheelZoomAxis(0, 10, false, 5, 100000), std::nullopt);   // span below resolution
    EXPECT_EQ(WheelZoomAxis(0, 10, false, 5, -100000), std::nullopt);  // overflow
    EXPECT_EQ(WheelZoomAxis(1, 100, true, 10, -100000), std::nullopt);
}

TEST(WheelZoomLayer, ThePointerKeepsItsPixel) {
    // The demo's chart size: 417 × 169, margins 50 / 20 / 20 / 40.
    const TChartGeometry g = Geometry(417, 169, 50, 20, 20, 40, 0);
    struct Axes { TLayerRanges r; bool xlog, ylog; } charts[] = {
        {{0, 512, -1, 1}, false, false},
        {{1, 1000, 1e-3, 1e3}, true, true},
        {{10, 0, 5, -5}, false, false},  // both reversed
        {{1e6, 1e6 + 3, 0.001, 0.002}, false, false},
    };
    for (const Axes& c : charts) {
        const TLayerMapping m = Mapping(g, c.r.XLow, c.r.XHigh, c.r.YLow, c.r.YHigh, c.xlog, c.ylog);
        for (Integer notches : {1, -1, 3, -3}) {
            for (TPoint p : {TPoint{50, 20}, TPoint{123, 77}, TPoint{397, 129}, TPoint{10, 160}, TPoint{300, 45}}) {
                const auto z = WheelZoomLayer(m, c.r, c.xlog, c.ylog, p.X, p.Y, notches);
                ASSERT_TRUE(z) << notches;
                double wx, wy;
                m.PixelToWorld(p.X, p.Y, wx, wy);
                const TLayerMapping after = Mapping(g, z->XLow, z->XHigh, z->YLow, z->YHigh, c.xlog, c.ylog);
                const TPoint q = after.WorldToPixel(wx, wy);
                EXPECT_LE(std::abs(q.X - p.X), 1) << notches << " at " << p.X << "," << p.Y;
                EXPECT_LE(std::abs(q.Y - p.Y), 1) << notches << " at " << p.X << "," << p.Y;
                // And the spans changed by the factor per notch: in narrows, out widens.
                auto span = [](double lo, double hi, bool log) { return log ? std::log(hi / lo) : hi - lo; };
                const double want = std::pow(1.25, -notches);
                EXPECT_NEAR(span(z->XLow, z->XHigh, c.xlog) / span(c.r.XLow, c.r.XHigh, c.xlog), want, 1e-9);
                EXPECT_NEAR(span(z->YLow, z->YHigh, c.ylog) / span(c.r.YLow, c.r.YHigh, c.ylog), want, 1e-9);
            }
        }
    }
    // Either axis unusable: the layer stays.
    const TLayerMapping m = Mapping(g, 0, 512, -1, 1);
    EXPECT_EQ(WheelZoomLayer(m, {0, 512, -1, 1}, false, true, 100, 50, 1), std::nullopt);
    EXPECT_EQ(WheelZoomLayer(FlatMapping(), {0, 512, -1, 1}, false, false, 100, 50, 1), std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Zoom history

// Ranges of all layers that differ for every k: each layer's four ends depend on k.
TAllLayerRanges R(int k) {
    TAllLayerRanges r{};
    for (int n = 0; n < 16; ++n) r[static_cast<std::size_t>(n)] = {k * 1.0 + n, k + n + 10.0, -k - n * 0.5, k + 1.0};
    return r;
}

// A chart's ranges as the undo sees them: Apply sets them and reports what the layers have.
struct FakeChart {
    TAllLayerRanges ranges = R(0);
    int applies = 0;
    // Layer 2's X axis follows layer 1's, as with joined layers.
    bool joined = false;
    TZoomHistory::TApply Apply() {
        return [this](const TAllLayerRanges& r) {
            ++applies;
            ranges = r;
            if (joined) {
                ranges[1].XLow = ranges[0].XLow;
                ranges[1].XHigh = ranges[0].XHigh;
            }
            return ranges;
        };
    }
    // A recorded change: the chart's ranges change and it pushes them.
    void Change(TZoomHistory& h, const TAllLayerRanges& r) {
        ranges = r;
        h.Push(ranges);
    }
    // The ranges handed in are the ones Apply changes: the history must not be misled by that.
    bool Undo(TZoomHistory& h) { return h.Undo(ranges, Apply()); }
    bool Redo(TZoomHistory& h) { return h.Redo(ranges, Apply()); }
};

TEST(TZoomHistory, PushAndClearKeepTheRing) {
    TZoomHistory h;
    EXPECT_EQ(h.Index(), 1);
    for (Integer s = 1; s <= 16; ++s) EXPECT_EQ(h.Slot(s), TAllLayerRanges{}) << s;
    // ClearZoomHistory: clear, then push the current ranges into slot 1.
    h.Clear();
    h.Push(R(0));
    EXPECT_EQ(h.Index(), 2);
    EXPECT_EQ(h.Slot(1), R(0));
    for (int k = 1; k <= 15; ++k) {
        h.Push(R(k));
        EXPECT_EQ(h.Slot(k + 1), R(k));
        EXPECT_EQ(h.Index(), (k + 1) % 16 + 1);
    }
    EXPECT_EQ(h.Index(), 1);
    EXPECT_EQ(h.Slot(1), R(0));
    // The 16th push after the clear overwrites slot 1.
    h.Push(R(16));
    EXPECT_EQ(h.Slot(1), R(16));
    EXPECT_EQ(h.Slot(2), R(1));
    EXPECT_EQ(h.Index(), 2);
    // Slot numbers outside 1 … 16 read zeroes.
    EXPECT_EQ(h.Slot(0), TAllLayerRanges{});
    EXPECT_EQ(h.Slot(17), TAllLayerRanges{});
    h.Clear();
    EXPECT_EQ(h.Index(), 1);
    for (Integer s = 1; s <= 16; ++s) EXPECT_EQ(h.Slot(s), TAllLayerRanges{}) << s;
    EXPECT_EQ(h, TZoomHistory{});
}

TEST(TZoomHistory, ThreeUndosThenTwoRedos) {
    TZoomHistory h;
    FakeChart c;
    h.Clear();
    h.Push(c.ranges);
    EXPECT_FALSE(h.CanUndo(c.ranges));
    for (int k = 1; k <= 3; ++k) c.Change(h, R(k));  // three zoom windows
    EXPECT_TRUE(h.CanUndo(c.ranges));
    EXPECT_FALSE(h.CanRedo(c.ranges));
    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(c.Undo(h)) << k;
        EXPECT_EQ(c.ranges, R(k));
        EXPECT_TRUE(h.CanRedo(c.ranges));
    }
    // At the oldest slot: nothing happens, nothing is applied.
    EXPECT_FALSE(h.CanUndo(c.ranges));
    const int applies = c.applies;
    EXPECT_FALSE(c.Undo(h));
    EXPECT_EQ(c.applies, applies);
    EXPECT_EQ(c.ranges, R(0));
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(c.Redo(h)) << k;
        EXPECT_EQ(c.ranges, R(k));
    }
    ASSERT_TRUE(c.Redo(h));
    EXPECT_EQ(c.ranges, R(3));
    // At the newest slot: nothing.
    EXPECT_FALSE(h.CanRedo(c.ranges));
    EXPECT_FALSE(c.Redo(h));
    EXPECT_EQ(c.ranges, R(3));
    EXPECT_TRUE(h.CanUndo(c.ranges));
}

TEST(TZoomHistory, PushAfterUndoDropsTheRedoSteps) {
    TZoomHistory h;
    FakeChart c;
    h.Clear();
    h.Push(c.ranges);
    for (int k = 1; k <= 3; ++k) c.Change(h, R(k));  // slots 1 … 4, index 5
    ASSERT_TRUE(c.Undo(h));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(1));
    // The slot shown is 2, so the next push writes slot 3.
    EXPECT_EQ(h.Index(), 3);
    c.Change(h, R(4));
    EXPECT_EQ(h.Slot(3), R(4));
    EXPECT_EQ(h.Index(), 4);
    EXPECT_FALSE(h.CanRedo(c.ranges));
    EXPECT_FALSE(c.Redo(h));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(1));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(0));
    EXPECT_FALSE(c.Undo(h));
    ASSERT_TRUE(c.Redo(h));
    ASSERT_TRUE(c.Redo(h));
    EXPECT_EQ(c.ranges, R(4));
    EXPECT_FALSE(c.Redo(h));
}

TEST(TZoomHistory, WrapKeepsTheLastSixteen) {
    TZoomHistory h;
    FakeChart c;
    h.Clear();
    h.Push(c.ranges);
    for (int k = 1; k <= 20; ++k) c.Change(h, R(k));
    // Slots hold R(5) … R(20): fifteen steps back, the oldest one cannot be passed.
    for (int k = 19; k >= 5; --k) {
        ASSERT_TRUE(c.Undo(h)) << k;
        EXPECT_EQ(c.ranges, R(k));
    }
    EXPECT_FALSE(h.CanUndo(c.ranges));
    EXPECT_FALSE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(5));
    for (int k = 6; k <= 20; ++k) {
        ASSERT_TRUE(c.Redo(h)) << k;
        EXPECT_EQ(c.ranges, R(k));
    }
    EXPECT_FALSE(c.Redo(h));
    // Three steps back to R(17), two pushes over R(18) and R(19): back from R(22) the walk
    // passes R(21), then R(17) down to the oldest, R(5).
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(17));
    c.Change(h, R(21));
    c.Change(h, R(22));
    std::vector<int> seen;
    while (c.Undo(h)) seen.push_back(static_cast<int>(c.ranges[0].XLow));
    const std::vector<int> want = {21, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5};
    EXPECT_EQ(seen, want);
}

TEST(TZoomHistory, RepeatedRangesAreStepsOfNothing) {
    TZoomHistory h;
    FakeChart c;
    h.Clear();
    h.Push(c.ranges);
    c.Change(h, R(1));
    c.Change(h, R(1));  // a click without a drag in a pan mode pushes again
    c.Change(h, R(1));
    c.Change(h, R(2));
    c.Change(h, R(2));
    // Each step applies one slot: those equal to what is shown are passed over unapplied.
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(1));
    EXPECT_EQ(c.applies, 1);
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(0));
    EXPECT_EQ(c.applies, 2);
    ASSERT_TRUE(c.Redo(h));
    EXPECT_EQ(c.ranges, R(1));
    ASSERT_TRUE(c.Redo(h));
    EXPECT_EQ(c.ranges, R(2));
    EXPECT_EQ(c.applies, 4);
    EXPECT_FALSE(c.Redo(h));
    EXPECT_EQ(c.applies, 4);
}

TEST(TZoomHistory, StepsThatComeBackUnchangedAreWalkedThrough) {
    // A zoom window on layer 1 with layer 2 joined to it pushes twice: once with only layer 1
    // changed, once with both. Restoring the first brings back both, because layer 2 follows.
    TZoomHistory h;
    FakeChart c;
    c.joined = true;
    c.Apply()(R(0));
    h.Clear();
    h.Push(c.ranges);
    const TAllLayerRanges before = c.ranges;
    TAllLayerRanges half = before;
    half[0].XLow = 100, half[0].XHigh = 200;
    TAllLayerRanges both = half;
    both[1].XLow = 100, both[1].XHigh = 200;
    c.Change(h, half);
    c.ranges = both;
    h.Push(both);
    c.applies = 0;
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, before);
    EXPECT_EQ(c.applies, 2);  // the half step, then the one before
    ASSERT_TRUE(c.Redo(h));
    EXPECT_EQ(c.ranges, both);
    EXPECT_FALSE(h.CanRedo(c.ranges));
    EXPECT_FALSE(c.Redo(h));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, before);
}

TEST(TZoomHistory, UnrecordedChangeGoesBackToTheLastPush) {
    TZoomHistory h;
    FakeChart c;
    h.Clear();
    h.Push(c.ranges);
    c.Change(h, R(1));
    c.ranges = R(7);  // an axis drag: no push
    EXPECT_TRUE(h.CanUndo(c.ranges));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(1));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(0));
    ASSERT_TRUE(c.Redo(h));
    EXPECT_EQ(c.ranges, R(1));
    EXPECT_FALSE(c.Redo(h));
    // Right after the clear, too: the only slot is a step back.
    TZoomHistory fresh;
    fresh.Clear();
    fresh.Push(R(0));
    EXPECT_TRUE(fresh.CanUndo(R(3)));
    EXPECT_FALSE(fresh.CanUndo(R(0)));
}

TEST(TZoomHistory, ApplyThatThrowsIsTriedAgain) {
    TZoomHistory h;
    FakeChart c;
    h.Clear();
    h.Push(c.ranges);
    c.Change(h, R(1));
    c.Change(h, R(2));
    // The restore stops half-way: layer 1 is set, then the chart fails.
    const TZoomHistory::TApply failing = [&c](const TAllLayerRanges& r) -> TAllLayerRanges {
        c.ranges[0] = r[0];
        throw std::runtime_error("failed");
    };
    EXPECT_THROW(h.Undo(c.ranges, failing), std::runtime_error);
    // The next undo brings the same slot back completely, not the one before it.
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(1));
    ASSERT_TRUE(c.Undo(h));
    EXPECT_EQ(c.ranges, R(0));
}

TEST(TZoomHistory, NothingPushedNothingToStep) {
    TZoomHistory h;
    FakeChart c;
    c.ranges = R(3);
    EXPECT_FALSE(h.CanUndo(c.ranges));
    EXPECT_FALSE(h.CanRedo(c.ranges));
    EXPECT_FALSE(c.Undo(h));
    EXPECT_FALSE(c.Redo(h));
    EXPECT_EQ(c.applies, 0);
    // A clear forgets every step.
    h.Push(R(0));
    h.Push(R(1));
    h.Push(R(2));
    ASSERT_TRUE(c.Undo(h));
    h.Clear();
    EXPECT_FALSE(h.CanUndo(c.ranges));
    EXPECT_FALSE(h.CanRedo(c.ranges));
    EXPECT_FALSE(c.Undo(h));
    EXPECT_FALSE(c.Redo(h));
}

}  // namespace
}  // namespace kvb
