// The chart's model rules that need no control: standard layouts, axis placing, range limits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/ChartModel.h"

namespace kvb {

// =======================================================================================
// [SECTION] Standard layouts

namespace {

// Short aliases for the four scale sides, so that the layout tables below stay narrow.
constexpr std::uint8_t kBottom = slBottom, kTop = slTop, kLeft = slLeft, kRight = slRight;

// An axis of layers 1 … 4 that a layout does not list: hidden, in its default place, with the
// caption put out of the way.
constexpr TLayoutAxis HiddenX{false, kBottom, 0, 10, 100, taCenter, uaSclCenter};
constexpr TLayoutAxis HiddenY{false, kLeft, 0, 10, 100, taRightJustify, uaSclTopLft};

// The one X axis that most layouts share: visible, at the bottom, with its scale at position 0.
constexpr TLayoutAxis X1Standard{true, kBottom, 0, 0, 22, taCenter, uaSclCenter};
// Each further left Y axis is placed 50 further out, and its layout widens MarginLeft by 50 to
// make room. For example, a layout with three left axes uses scale positions 0, 50 and 100 with a
// MarginLeft of 150.
constexpr TLayoutAxis LeftY(Integer scalePos) {
    return {true, kLeft, scalePos, 0, -23, taRightJustify, uaSclTopLft};
}
// The second bottom X axis sits at scale position 30, and its layout raises MarginBottom from 40
// to 70 to fit it.
constexpr TLayoutAxis BottomX(Integer scalePos) {
    return {true, kBottom, scalePos, -20, 7, taRightJustify, uaSclTopLft};
}

// Sets the margins and caption, anchors the caption to the chart top and hides the X and Y axis of
// every layer. Each row then switches on only the axes it lists.
TStandardLayoutRow Row(Integer left, Integer right, Integer top, Integer bottom, Integer capX, Integer capY,
                       TAlignment capAlign, TCaptionAnchorHoriz capHoriz) {
    TStandardLayoutRow r;
    r.MarginLeft = left;
    r.MarginRight = right;
    r.MarginTop = top;
    r.MarginBottom = bottom;
    r.CaptionPosX = capX;
    r.CaptionPosY = capY;
    r.CaptionAlignment = capAlign;
    r.CaptionAnchorHoriz = capHoriz;
    r.CaptionAnchorVert = cavChartTop;
    for (auto& layer : r.Axes) layer = {HiddenX, HiddenY};
    return r;
}

// Rows are filled in by their layout constant. Some rows copy an earlier one, so that earlier row
// must already be built when it is copied.
std::array<TStandardLayoutRow, 7> BuildRows() {
    std::array<TStandardLayoutRow, 7> rows;

    TStandardLayoutRow& y1 = rows[qxl_X1Bottom_Y1Left];
    y1 = Row(50, 20, 20, 40, 0, -16, taRightJustify, cahChartRight);
    y1.Axes[0] = {X1Standard, TLayoutAxis{true, kLeft, 0, 0, -16, taLeftJustify, uaSclTopLft}};

    TStandardLayoutRow& y2 = rows[qxl_X1Bottom_Y2Left];
    y2 = Row(100, 20, 24, 40, 0, -16, taRightJustify, cahChartRight);
    y2.Axes[0] = {X1Standard, LeftY(0)};
    y2.Axes[1][1] = LeftY(50);

    TStandardLayoutRow& y3 = rows[qxl_X1Bottom_Y3Left];
    // Starts from the finished two-axis row and adds the third left axis, so y2 has to be complete
    // at this point; y4 builds on y3 in the same way.
    y3 = y2;
    y3.MarginLeft = 150;
    y3.Axes[2][1] = LeftY(100);

    TStandardLayoutRow& y4 = rows[qxl_X1Bottom_Y4Left];
    y4 = y3;
    y4.MarginLeft = 200;
    y4.Axes[3][1] = LeftY(150);

    TStandardLayoutRow& both = rows[qxl_X1Bottom_Y2Both];
    both = Row(50, 50, 24, 40, 0, -20, taCenter, cahChartCenter);
    both.Axes[0] = {X1Standard, LeftY(0)};
    // The second Y axis goes on the right, with its caption justified toward the left.
    both.Axes[1][1] = {true, kRight, 0, 0, -23, taLeftJustify, uaSclTopLft};

    TStandardLayoutRow& x2 = rows[qxl_X2Bottom_Y2Left];
    x2 = Row(100, 20, 24, 70, 0, -16, taRightJustify, cahChartRight);
    x2.Axes[0] = {BottomX(0), LeftY(0)};
    x2.Axes[1] = {BottomX(30), LeftY(50)};

    TStandardLayoutRow& all = rows[qxl_X2Both_Y2Both];
    all = Row(50, 50, 64, 40, 0, -60, taCenter, cahChartCenter);
    all.Axes[0] = {TLayoutAxis{true, kBottom, 0, 0, 20, taCenter, uaSclCenter},
                   TLayoutAxis{true, kLeft, 0, 0, -40, taRightJustify, uaSclTopLft}};
    all.Axes[1] = {TLayoutAxis{true, kTop, 0, 0, -40, taCenter, uaSclCenter},
                   TLayoutAxis{true, kRight, 0, 0, -40, taLeftJustify, uaSclTopLft}};
    // The hidden Y axes of layers 3 and 4 keep their captions near the others here.
    for (std::size_t layer : {2u, 3u}) {
        all.Axes[layer][1].CaptionPosX = 0;
        all.Axes[layer][1].CaptionPosY = -23;
    }
    return rows;
}

}  // namespace

// The table is built once, on the first call. Any layout value outside the table falls back to row
// 0.
const TStandardLayoutRow& StandardLayoutRow(TqxLayout layout) noexcept {
    static const std::array<TStandardLayoutRow, 7> rows = BuildRows();
    return rows[layout < rows.size() ? layout : 0];
}

// =======================================================================================
// [SECTION] Placing the axis scales

namespace {
// Clamps a 64-bit sum of geometry values into Integer range, so that large positions or sizes
// cannot wrap around.
Integer Saturate(Int64 v) noexcept {
    return static_cast<Integer>(std::clamp<Int64>(v, std::numeric_limits<Integer>::min(),
                                                  std::numeric_limits<Integer>::max()));
}
}  // namespace

// Gives the side the scale is measured from and its distance in pixels. For example, with sctXB,
// scalePos 0, Height 300 and MarginTop 20, the distance is 279. Any type other than the first
// three is treated as sctYR.
TPlacingMargin PlacingMargin(TScaleType type, Integer scalePos, const TChartGeometry& g) noexcept {
    const Int64 pos = scalePos;
    switch (type) {
    case sctXT: return {TScaleSide::Top, Saturate(pos + g.Height - g.MarginBottom - g.ShadowWidth)};
    case sctXB: return {TScaleSide::Bottom, Saturate(pos + g.Height - g.MarginTop - 1)};
    case sctYL: return {TScaleSide::Left, Saturate(pos + g.Width - g.MarginRight - g.ShadowWidth)};
    case sctYR:
    default: return {TScaleSide::Right, Saturate(pos + g.Width - g.MarginLeft - 1)};
    }
}

// The far margin counts the shadow less one pixel. For example, MarginRight 20 with ShadowWidth 3
// gives 22.
TExtentMargins XExtentMargins(const TChartGeometry& g) noexcept {
    return {g.MarginLeft, Saturate(Int64{g.MarginRight} + g.ShadowWidth - 1)};
}

TExtentMargins YExtentMargins(const TChartGeometry& g) noexcept {
    return {g.MarginTop, Saturate(Int64{g.MarginBottom} + g.ShadowWidth - 1)};
}

// =======================================================================================
// [SECTION] Ranges

void LimitRange(double& Low, double& High, Extended LimitLow, Extended LimitHigh, bool KeepWidth) noexcept {
    // The width is taken before any clamp, so KeepWidth moves the other end by the original width.
    // For example, with limits 0…100, Low -10 and High 50 become 0 and 60. The checks on High run
    // last, so they decide the result when both ends move.
    const double width = High - Low;
    if (Low < LimitLow) {
        Low = static_cast<double>(LimitLow);
        if (KeepWidth) High = Low + width;
    }
    if (Low > LimitHigh) {
        Low = static_cast<double>(LimitHigh);
        if (KeepWidth) High = Low + width;
    }
    if (High < LimitLow) {
        High = static_cast<double>(LimitLow);
        if (KeepWidth) Low = High - width;
    }
    if (High > LimitHigh) {
        High = static_cast<double>(LimitHigh);
        if (KeepWidth) Low = High - width;
    }
}

// Compares the area's height to its width in pixels, scaled by the device resolutions. For
// example, A 399, B 199 and 96 pixels per inch on both axes give 0.5.
Extended IsometricFactor(const TChartGeometry& g, Integer pixelsPerInchX, Integer pixelsPerInchY) noexcept {
    return static_cast<Extended>(g.B() + 1) / static_cast<Extended>(g.A() + 1) *
           static_cast<Extended>(pixelsPerInchY) / static_cast<Extended>(pixelsPerInchX);
}

}  // namespace kvb
