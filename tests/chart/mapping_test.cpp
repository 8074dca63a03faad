// Layers of a chart: the mapping, the axis scales along the chart area, ranges with limits and
// joints, the zoom history, the isometric mode and the standard layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ChartTestUtil.h"
#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// Non-finite world values, fed to WorldToPixel and SetLayerRange to see where the mapping sends
// them and whether range requests that hold them are refused.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The demo's chart: 417 × 169 with margins 50, 20, 20, 40, so the chart area spans x 50 … 397
// (A = 347) and y 20 … 129 (B = 109).
class Layers : public ::testing::Test {
protected:
    // Only the bounds are set here, so the margins 50, 20, 20, 40 are the chart's own. Every
    // figure below, such as A = 417 − 50 − 20 = 347, rests on them.
    Layers() { chart.SetBounds(0, 0, 417, 169); }
    // Low is set before high through the public setters, so whatever reacts to a setter (joined
    // layers, remapping) runs after each end. A reversed pair such as 10, 0 is kept in the order
    // given.
    void SetX(Integer layer, double low, double high) {
        chart.LayerScaleX(layer)->SetRangeLow(low);
        chart.LayerScaleX(layer)->SetRangeHigh(high);
    }
    void SetY(Integer layer, double low, double high) {
        chart.LayerScaleY(layer)->SetRangeLow(low);
        chart.LayerScaleY(layer)->SetRangeHigh(high);
    }
    // Packs the four ends in TLayerRanges order XLow, XHigh, YLow, YHigh, which is the order the
    // brace lists in the expectations use.
    TLayerRanges Ranges(Integer layer) const {
        return {chart.LayerScaleX(layer)->RangeLow(), chart.LayerScaleX(layer)->RangeHigh(),
                chart.LayerScaleY(layer)->RangeLow(), chart.LayerScaleY(layer)->RangeHigh()};
    }
    // Passes 0 for the other world coordinate and keeps only one pixel coordinate, so each helper
    // checks a single axis.
    Integer PX(Integer layer, double x) const { return chart.WorldToPixel(layer, x, 0).X; }
    Integer PY(Integer layer, double y) const { return chart.WorldToPixel(layer, 0, y).Y; }
    // No owner and no parent is enough for the mapping; painting is tested in BatchedChanges, on a
    // form.
    TPlotix chart{nullptr};
};

TEST_F(Layers, DemoChartArea) {
    SetX(1, 0, 512);
    SetY(1, -7, 7);
    EXPECT_EQ(chart.Geometry().A(), 347);
    EXPECT_EQ(chart.Geometry().B(), 109);
    EXPECT_EQ(PX(1, 0), 50);
    EXPECT_EQ(PX(1, 512), 397);
    EXPECT_EQ(PX(1, 256), 224);  // 50 + 173.5, a half: to the even neighbour
    EXPECT_EQ(PY(1, 7), 20);
    EXPECT_EQ(PY(1, -7), 129);
    EXPECT_EQ(PY(1, 0), 74);  // 74.5 to the even neighbour
    const TLayerMapping& m = chart.LayerMapping(1);
    // The mapping is pixel = K · x + D, held in long double. K = A / (512 − 0) = 347/512 and D is
    // the pixel of the low end, so 512 gives 347 + 50 = 397.
    EXPECT_EQ(m.X.K, 347.0L / 512);
    EXPECT_EQ(m.X.D, 50.0L);
    // Negative because world Y rises while pixel Y falls. With D = 20 + 7 · 109/14 = 74.5, world 0
    // lands on the 74.5 that is rounded above.
    EXPECT_EQ(m.Y.K, -109.0L / 14);
    // The inverse mapping takes the top right corner of the area back to both high ends.
    const TWorldPoint w = chart.PixelToWorld(1, 397, 20);
    EXPECT_DOUBLE_EQ(w.X, 512);
    EXPECT_DOUBLE_EQ(w.Y, 7);
}

TEST_F(Layers, ReversedRangeRunsTheOtherWay) {
    // K becomes 347 / (0 − 10), which is negative, so the low end 10 sits on the left edge and 0
    // on the right.
    SetX(1, 10, 0);
    ASSERT_EQ(chart.LayerScaleX(1)->RangeLow(), 10.0);
    EXPECT_EQ(PX(1, 10), 50);
    EXPECT_EQ(PX(1, 0), 397);
    // On Y the low end stays at the area's bottom, 129, even when it is the larger value.
    SetY(1, 5, -5);
    EXPECT_EQ(PY(1, 5), 129);
    EXPECT_EQ(PY(1, -5), 20);
}

TEST_F(Layers, LogarithmicAxes) {
    SetX(1, 1, 1000);
    // Scale1X is layer 1's X scale, since LayerScaleX(0) falls back to layer 1 and equals it in
    // OutOfRangeLayersTakeTheNearest. This call therefore makes the range set above logarithmic.
    chart.Scale1X()->SetLogarithmic(true);
    ASSERT_TRUE(chart.Scale1X()->Logarithmic());
    // A logarithmic X goes to 50 + 347 · log(x / 1) / log(1000 / 1), so the decades 1, 10, 100 and
    // 1000 are evenly spaced.
    EXPECT_EQ(PX(1, 1), 50);
    EXPECT_EQ(PX(1, 1000), 397);
    EXPECT_EQ(PX(1, 10), 166);  // one third across: 50 + 115.67
    EXPECT_EQ(PX(1, 0), 0) << "the low end, just outside the chart area";
    // Every non-positive value goes where 0 goes: to the control edge beyond the end with the
    // smaller value.
    EXPECT_EQ(PX(1, -5), 0);
    EXPECT_EQ(PX(1, std::nextafter(1e-100, 0.0)), 0) << "up to 1e-100, compared in extended precision";
    SetX(1, 1000, 1);
    EXPECT_EQ(PX(1, 1000), 50);
    EXPECT_EQ(PX(1, 0), 417) << "a reversed axis has its low end at the right";

    // Layer 2's Y made logarithmic puts 100 at the area's top, 20, and the non-positive 0 on the
    // bottom control edge, 169, the control's height.
    SetY(2, 1, 100);
    chart.LayerScaleY(2)->SetLogarithmic(true);
    EXPECT_EQ(PY(2, 100), 20);
    EXPECT_EQ(PY(2, 0), 169);
    // Reversed, the smaller end 1 is at the top, so 0 moves to the top control edge, 0.
    SetY(2, 100, 1);
    EXPECT_EQ(PY(2, 0), 0);
    // Pixel y 20 is the top of the area, which is the high end 1 here. The logarithmic inverse
    // returns it only to within rounding.
    const TWorldPoint w = chart.PixelToWorld(2, 0, 20);
    EXPECT_NEAR(w.Y, 1, 1e-12);
}

// What values an axis cannot place map to: NaN to the control edge at the axis' low end,
// infinities to the far ends, limited like every other value.
TEST_F(Layers, NonFiniteAndHugeWorldValues) {
    SetX(1, 0, 512);
    SetY(1, -7, 7);
    // The clamp bound is symmetric: infinities and huge values end at ±2147483647, never at the
    // lowest 32-bit value.
    const Integer maxInt = 2147483647;
    EXPECT_EQ(PX(1, kNaN), 0);
    // A NaN goes to the low end's control edge: the left edge 0 on X, the bottom edge 169 on Y.
    EXPECT_EQ(PY(1, kNaN), 169);
    EXPECT_EQ(PX(1, kInf), maxInt);
    EXPECT_EQ(PX(1, -kInf), -maxInt);
    // On Y the signs flip because K is negative, so +∞ goes up, past the top.
    EXPECT_EQ(PY(1, kInf), -maxInt);
    EXPECT_EQ(PY(1, -kInf), maxInt);
    // 1e300 · 347/512 is finite yet far outside an Integer, so it is clamped like an infinity.
    EXPECT_EQ(PX(1, 1e300), maxInt);
    EXPECT_EQ(PX(1, -1e300), -maxInt);
    // 1e-300 is too small to move off the low end's pixel, 50.
    EXPECT_EQ(PX(1, 1e-300), 50);
    // StoreRange sets both ends in one call; 1 … 10 gives the logarithmic axis a positive range.
    chart.Scale1X()->StoreRange(1, 10);
    chart.Scale1X()->SetLogarithmic(true);
    EXPECT_EQ(PX(1, kNaN), 0);
    EXPECT_EQ(PX(1, kInf), maxInt);
    // On a logarithmic axis −∞ is just another non-positive value, so it goes to the left edge 0
    // rather than to −2147483647 as on a linear axis.
    EXPECT_EQ(PX(1, -kInf), 0);
    // The smallest positive double lies below the 1e-100 bound from LogarithmicAxes, so it is
    // treated like 0.
    EXPECT_EQ(PX(1, std::numeric_limits<double>::denorm_min()), 0);
}

TEST_F(Layers, AChartAreaWithoutExtentMapsToTheMiddle) {
    chart.SetBounds(0, 0, 150, 80);
    chart.SetMarginLeft(200);  // A = 150 − 200 − 20 < 0
    // 75 is 150 / 2, the middle of the control's width. The range no longer matters, not even for
    // −1e300.
    EXPECT_EQ(PX(1, 0), 75);
    EXPECT_EQ(PX(1, 123), 75);
    EXPECT_EQ(PX(1, -1e300), 75);
    chart.SetMarginTop(100);   // B < 0
    // Likewise, 40 = 80 / 2 on Y once B < 0.
    EXPECT_EQ(PY(1, 0.5), 40);
}

TEST_F(Layers, OutOfRangeLayersTakeTheNearest) {
    SetX(1, 0, 10);
    // Layer 16 gets a range of its own, so the comparison for layer 17 can tell it apart from
    // layer 1.
    SetX(16, 0, 20);
    // Layers below 1 map as layer 1 and layers above 16 map as layer 16.
    EXPECT_EQ(chart.WorldToPixel(0, 5, 0), chart.WorldToPixel(1, 5, 0));
    EXPECT_EQ(chart.WorldToPixel(-100, 5, 0), chart.WorldToPixel(1, 5, 0));
    EXPECT_EQ(chart.WorldToPixel(17, 5, 0), chart.WorldToPixel(16, 5, 0));
    EXPECT_EQ(chart.LayerScaleX(0), chart.Scale1X());
    // The scale accessor answers Scale1Y for 17 as well, not layer 16's scale, which is the layer
    // WorldToPixel uses for 17.
    EXPECT_EQ(chart.LayerScaleY(17), chart.Scale1Y());
}

// A logarithmic axis with an end ≤ 0 stops the mapping there: what came before it is new.
TEST_F(Layers, LogarithmicErrorKeepsTheEarlierLayersNew) {
    // Computes every layer once, so the coefficients kept below are settled values.
    chart.UpdateMapping();
    const TLayerMapping before3 = chart.LayerMapping(3);
    const TLayerMapping before4 = chart.LayerMapping(4);
    // A vertical scale outside the chart, whose logarithmic flag is set on a range that runs
    // through zero.
    TScalePropsVert bad;
    bad.StoreRange(-5, 5);
    bad.SetLogarithmic(true);  // accepted while LoadPhase
    ASSERT_TRUE(bad.Logarithmic());
    chart.LayerScaleY(3)->Assign(&bad);  // Assign tells nobody
    // StoreRange does not remap by itself. The new X widths 100, 200, 300 and 400 show which
    // layers the next UpdateMapping reached before it raised.
    for (Integer layer : {1, 2, 3, 4}) chart.LayerScaleX(layer)->StoreRange(0, 100 * layer);
    try {
        // Layers are mapped in order, X before Y, so layers 1 and 2 and layer 3's X are done when
        // layer 3's Y raises.
        chart.UpdateMapping();
        FAIL() << "nothing raised";
    } catch (const EKVBPlotixError& e) {
        EXPECT_EQ(e.Message(), "Logarithmic axis must not be negative.");
    }
    // The new high ends, 100 · layer, sit on the area's right edge, 397.
    EXPECT_EQ(PX(1, 100), 397);
    EXPECT_EQ(PX(2, 200), 397);
    EXPECT_EQ(PX(3, 300), 397) << "layer 3's X axis came before its Y axis";
    EXPECT_EQ(chart.LayerMapping(3).Y.K, before3.Y.K);
    EXPECT_EQ(chart.LayerMapping(3).Y.D, before3.Y.D);
    EXPECT_EQ(chart.LayerMapping(4).X.K, before4.X.K) << "layer 4 keeps its old coefficients";
}

// ---- SetLayerRange ------------------------------------------------------------------------

TEST_F(Layers, SetLayerRangeRefusesANarrowRequestPerAxis) {
    SetX(1, 0, 10);
    SetY(1, 0, 10);
    const Integer index = chart.ZoomHistoryIndex();
    // After the layer come: push to the zoom history, apply the range limits, then XLow, YLow,
    // XHigh, YHigh. The X width 0.5e-10 is below the refusal bound (the 0.995e-10 case below is
    // still taken), so only Y is stored.
    chart.SetLayerRange(1, true, false, 1, -3, 1 + 0.5e-10, 3);
    EXPECT_EQ(chart.LayerScaleX(1)->RangeLow(), 0.0);
    EXPECT_EQ(chart.LayerScaleX(1)->RangeHigh(), 10.0);
    EXPECT_EQ(chart.LayerScaleY(1)->RangeLow(), -3.0);
    EXPECT_EQ(chart.LayerScaleY(1)->RangeHigh(), 3.0);
    EXPECT_EQ(PY(1, 3), 20) << "mapped at once";
    // The history index runs 1 … 16 and wraps from 16 back to 1, which index % 16 + 1 gives for
    // any start.
    EXPECT_EQ(chart.ZoomHistoryIndex(), index % 16 + 1) << "pushed: the Y range was stored";

    // Both axes have zero widths, so nothing is stored and the push flag is not acted on.
    chart.SetLayerRange(1, true, false, 5, 5, 5, 5);  // both refused: no push
    EXPECT_EQ(chart.ZoomHistoryIndex(), index % 16 + 1);
    // 0.99 × MinRange is still accepted.
    chart.SetLayerRange(1, false, false, 1, -3, 1 + 0.995e-10, 3);
    EXPECT_EQ(chart.LayerScaleX(1)->RangeHigh(), 1 + 0.995e-10);
    // Not finite: refused.
    chart.SetLayerRange(1, false, false, kNaN, -kInf, 4, kInf);
    EXPECT_EQ(chart.LayerScaleX(1)->RangeLow(), 1.0);
    EXPECT_EQ(chart.LayerScaleY(1)->RangeHigh(), 3.0);
    // A layer outside 1 … 16 is ignored.
    chart.SetLayerRange(17, false, false, 0, 0, 9, 9);
    chart.SetLayerRange(0, false, false, 0, 0, 9, 9);
    EXPECT_EQ(chart.LayerScaleX(1)->RangeLow(), 1.0);
}

TEST_F(Layers, SetLayerRangeLeavesOutLogarithmicEndsBelowEpsilon) {
    SetX(1, 1, 10);
    chart.Scale1X()->SetLogarithmic(true);
    // XLow 0 is not a usable logarithmic end, so it is left out and only XHigh 100 is taken, which
    // makes the axis 1 … 100.
    chart.SetLayerRange(1, false, false, 0, 0, 100, 1);
    EXPECT_EQ(chart.Scale1X()->RangeLow(), 1.0);
    EXPECT_EQ(chart.Scale1X()->RangeHigh(), 100.0);
    // Now XHigh −1 is left out and XLow 5 is taken, giving 5 … 100.
    chart.SetLayerRange(1, false, false, 5, 0, -1, 1);
    EXPECT_EQ(chart.Scale1X()->RangeLow(), 5.0);
    EXPECT_EQ(chart.Scale1X()->RangeHigh(), 100.0);
    // An end left out must not meet the one kept: 100 … 100 is no range, the axis stays.
    const Integer index = chart.ZoomHistoryIndex();
    // Keeping XLow 100 while XHigh 0 is left out would give 100 … 100, so X is refused. The linear
    // Y request 0 … 1 is stored and pushed.
    chart.SetLayerRange(1, true, false, 100, 0, 0, 1);
    EXPECT_EQ(chart.Scale1X()->RangeLow(), 5.0);
    EXPECT_EQ(chart.Scale1X()->RangeHigh(), 100.0);
    EXPECT_EQ(chart.ZoomHistoryIndex(), index % 16 + 1) << "the Y range was stored";
    // The left-out low keeps 5, and 5 … 5 + 1e-11 is narrower than MinRange.
    chart.SetLayerRange(1, false, false, 0, 0, 5 + 1e-11, 1);
    EXPECT_EQ(chart.Scale1X()->RangeHigh(), 100.0) << "narrower than MinRange";
}

TEST_F(Layers, RangeLimitsForPanAndZoom) {
    // The arguments come in the order XLow, YLow, XHigh, YHigh, as the read-back shows.
    chart.SetRangeLimits(0, -100, 100, 100);
    const TRangeLimits r = chart.RangeLimits();
    EXPECT_EQ(r.LimitXLow, 0);
    EXPECT_EQ(r.LimitYLow, -100);
    EXPECT_EQ(r.LimitXHigh, 100);
    EXPECT_EQ(r.LimitYHigh, 100);
    chart.SetMouseAction(maPan);
    // Panning keeps the request's width. 90 … 110 is 20 wide and runs past the X limit 100, so it
    // is shifted to 80 … 100; Y −1 … 1 lies inside −100 … 100.
    chart.SetLayerRange(1, false, true, 90, -1, 110, 1);
    EXPECT_EQ(Ranges(1), (TLayerRanges{80, 100, -1, 1}));
    chart.SetMouseAction(maZoom);
    // Zooming clips instead, cutting 90 … 110 to 90 … 100.
    chart.SetLayerRange(1, false, true, 90, -1, 110, 1);
    EXPECT_EQ(Ranges(1), (TLayerRanges{90, 100, -1, 1}));
    // Without ApplyLimits they do nothing.
    chart.SetLayerRange(1, false, false, 90, -1, 110, 1);
    EXPECT_EQ(Ranges(1), (TLayerRanges{90, 110, -1, 1}));

    // Only X limits: zooming collapses Y to 0 … 0, which MinRange refuses; panning gives −w … 0.
    chart.SetRangeLimits(0, 0, 100, 0);
    // Y 2 … 5 clipped to 0 … 0 has no width and is refused, so Y keeps −1 … 1. X 10 … 20 lies
    // inside the limits.
    chart.SetLayerRange(1, false, true, 10, 2, 20, 5);
    EXPECT_EQ(Ranges(1), (TLayerRanges{10, 20, -1, 1}));
    chart.SetMouseAction(maPan);
    // Panned, Y keeps its width 3 and is shifted to end at the limit 0.
    chart.SetLayerRange(1, false, true, 10, 2, 20, 5);
    EXPECT_EQ(Ranges(1), (TLayerRanges{10, 20, -3, 0}));
    // maPanHoriz keeps the X width only, maPanVert the Y width only.
    chart.SetRangeLimits(0, 0, 100, 10);
    chart.SetMouseAction(maPanHoriz);
    // X 90 … 110 is shifted to 80 … 100, and Y 8 … 12 is clipped to 8 … 10.
    chart.SetLayerRange(1, false, true, 90, 8, 110, 12);
    EXPECT_EQ(Ranges(1), (TLayerRanges{80, 100, 8, 10}));
    chart.SetMouseAction(maPanVert);
    // X is clipped to 90 … 100, while Y keeps its width 4 and is shifted to 6 … 10.
    chart.SetLayerRange(1, false, true, 90, 8, 110, 12);
    EXPECT_EQ(Ranges(1), (TLayerRanges{90, 100, 6, 10}));

    // Limits that are not finite are refused whole.
    chart.SetRangeLimits(kNaN, 0, 1, 1);
    chart.SetRangeLimits(0, 0, kInf, 1);
    EXPECT_EQ(chart.RangeLimits(), (TRangeLimits{0, 0, 100, 10}));
}

// ---- joints -------------------------------------------------------------------------------

TEST_F(Layers, JoinedLayersFollowTheirController) {
    SetX(1, 0, 10);
    SetX(2, 20, 30);
    SetY(2, 5, 6);
    // Joining copies layer 1's X range to layer 2 at once, while layer 2's own Y stays 5 … 6.
    chart.JointLayers()->SetXControlledBy(2, 1);
    ASSERT_EQ(Ranges(2), (TLayerRanges{0, 10, 5, 6}));

    // A request for layer 2 keeps its X range, its own Y range follows the request.
    chart.SetRangeWithJoints(2, false, false, 100, 1, 200, 2);
    EXPECT_EQ(Ranges(2), (TLayerRanges{0, 10, 1, 2}));

    // A change of layer 1 moves layer 2 along and pushes the history for it.
    chart.ClearZoomHistory();
    const Integer index = chart.ZoomHistoryIndex();
    chart.SetRangeWithJoints(1, false, false, -50, -1, 50, 1);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-50, 50, -1, 1}));
    EXPECT_EQ(Ranges(2), (TLayerRanges{-50, 50, 1, 2}));
    EXPECT_EQ(chart.ZoomHistoryIndex(), index + 1);
    // The slot at the old index holds the state after the change. Element [1] is layer 2, just as
    // [0] is layer 1 in ZoomHistoryRing.
    EXPECT_EQ(chart.ZoomHistory().Slot(index)[1], Ranges(2));
    chart.SetRangeWithJoints(1, true, false, -5, -1, 5, 1);
    EXPECT_EQ(chart.ZoomHistoryIndex(), index + 3) << "one push for layer 1, one for layer 2";
    // The X ranges are now equal, and y 2 and y 1 are the high ends of layers 2 and 1, so both
    // points sit at the area's top, y 20.
    EXPECT_EQ(chart.WorldToPixel(2, 5, 2), chart.WorldToPixel(1, 5, 1));
}

TEST_F(Layers, SettingsChangesKeepJoinedLayersInStep) {
    chart.JointLayers()->SetYControlledBy(3, 1);
    SetY(1, -40, 40);
    // The setters on layer 1 reach the follower at once, without any SetRangeWithJoints call.
    EXPECT_EQ(chart.LayerScaleY(3)->RangeLow(), -40.0);
    EXPECT_EQ(chart.LayerScaleY(3)->RangeHigh(), 40.0);
    EXPECT_EQ(PY(3, 40), 20);
}

// ---- zoom history -------------------------------------------------------------------------

TEST_F(Layers, ZoomHistoryRing) {
    SetX(1, 0, 1);
    // Clearing stores the current ranges in slot 1 and moves the index to 2; the other slots go
    // back to the empty default.
    chart.ClearZoomHistory();
    EXPECT_EQ(chart.ZoomHistoryIndex(), 2);
    EXPECT_EQ(chart.ZoomHistory().Slot(1)[0], Ranges(1));
    EXPECT_EQ(chart.ZoomHistory().Slot(2)[0], TLayerRanges{});
    // Fifteen pushes fill slots 2 … 16 with X widths 2 … 16, and after the last one the index
    // wraps from 16 to 1.
    for (int i = 1; i <= 15; ++i) {
        SetX(1, 0, i + 1);
        chart.PushZoomHistory();
    }
    EXPECT_EQ(chart.ZoomHistoryIndex(), 1);
    SetX(1, 0, 100);
    chart.PushZoomHistory();
    EXPECT_EQ(chart.ZoomHistory().Slot(1)[0], Ranges(1)) << "the 16th push after the clear overwrites slot 1";
    // Slot 2 still holds the first push, 0 … 2.
    EXPECT_EQ(chart.ZoomHistory().Slot(2)[0].XHigh, 2.0);
    EXPECT_EQ(chart.ZoomHistoryIndex(), 2);
}

// ---- the axis scales ----------------------------------------------------------------------

TEST_F(Layers, AxisScalesTakeEverySettingAndStandAlongTheArea) {
    // Every setting goes to layer 1's X scale, and the axis scale read below must carry each one
    // over.
    TScalePropsHoriz& s = *chart.Scale1X();
    s.SetCaption("time");
    s.SetCaptionPosX(3);
    s.SetCaptionPosY(4);
    s.SetCaptionAlignment(taLeftJustify);
    s.SetCaptionAnchor(uaSclBotRgt);
    s.SetColorScale(clRed);
    s.SetDecPlaces(2);
    s.SetShortTicks(false);
    s.SetMinTicks(5);
    s.SetScaleInscript("s");
    s.SetUserTickText("a|b");
    s.Font()->SetHeight(-17);
    s.Font()->SetColor(clGreen);
    s.DateFormat()->SetTimeFormat(tfAMPM);
    s.DateFormat()->SetDateSeparator('/');
    s.DateFormat()->SetTimeSeparator('.');
    s.DateFormat()->SetYearLength(ylYY);
    s.DateFormat()->SetMonthName(false);
    s.DateFormat()->SetDateForTime(dtAllTicks);
    s.DateFormat()->SetDateOrder(doYYMMDD);
    SetX(1, 2, 20);
    s.SetLogarithmic(true);
    s.SetLabelType(ftUserText);
    const TScale& a = *chart.AxisScaleX(1);
    // The names carry the axis letter and the layer number.
    EXPECT_EQ(a.Name(), "QX_FScale_X_1");
    EXPECT_EQ(chart.AxisScaleY(16)->Name(), "QX_FScale_Y_16");
    EXPECT_EQ(a.Caption(), "time");
    EXPECT_EQ(a.CaptionPosX(), 3);
    EXPECT_EQ(a.CaptionPosY(), 4);
    EXPECT_EQ(a.CaptionAlignment(), taLeftJustify);
    EXPECT_EQ(a.CaptionAnchor(), uaSclBotRgt);
    EXPECT_EQ(a.ColorScale(), clRed);
    EXPECT_EQ(a.DecPlaces(), 2);
    EXPECT_FALSE(a.ShortTicks());
    EXPECT_EQ(a.MinTicks(), 5);
    EXPECT_EQ(a.ScaleInscript(), "s");
    EXPECT_EQ(a.UserTickText(), "a|b");
    EXPECT_EQ(a.Font()->Height(), -17);
    EXPECT_EQ(a.Font()->Color(), clGreen);
    EXPECT_EQ(a.DateFormat()->TimeFormat(), tfAMPM);
    EXPECT_EQ(a.DateFormat()->DateSeparator(), '/');
    EXPECT_EQ(a.DateFormat()->TimeSeparator(), '.');
    EXPECT_EQ(a.DateFormat()->YearLength(), ylYY);
    EXPECT_FALSE(a.DateFormat()->MonthName());
    EXPECT_EQ(a.DateFormat()->DateForTime(), dtAllTicks);
    EXPECT_EQ(a.DateFormat()->DateOrder(), doYYMMDD);
    EXPECT_EQ(a.RangeLow(), 2.0);
    EXPECT_EQ(a.RangeHigh(), 20.0);
    EXPECT_TRUE(a.Logarithmic());
    EXPECT_EQ(a.LabelType(), ftUserText);
    EXPECT_TRUE(a.Visible());
    EXPECT_EQ(a.ScaleType(), sctXT);
    // As large as the control, spanning the chart area, the axis line on its bottom edge.
    EXPECT_EQ(a.Width(), 417);
    EXPECT_EQ(a.Height(), 169);
    // Left 50 is the chart's left margin, right 19 = 20 − 1, and top 129 = 169 − 40, so the axis
    // line falls on the area's bottom edge.
    EXPECT_EQ(a.MarginLeft(), 50);
    EXPECT_EQ(a.MarginRight(), 19);
    EXPECT_EQ(a.MarginTop(), 169 - 40);
    const TScale& y = *chart.AxisScaleY(1);
    // Top 20, bottom 39 = 40 − 1 and right 366 = 417 − 50 − 1, so Width − MarginRight − 1 puts the
    // Y line at x 50, the area's left edge.
    EXPECT_EQ(y.MarginTop(), 20);
    EXPECT_EQ(y.MarginBottom(), 39);
    EXPECT_EQ(y.MarginRight(), 417 - 50 - 1);
    // Each axis scale maps the range onto the chart area as the chart does.
    EXPECT_EQ(chart.AxisScaleX(1)->ValueToPixel(2), PX(1, 2));
    EXPECT_EQ(chart.AxisScaleX(1)->ValueToPixel(20), PX(1, 20));
}

TEST_F(Layers, ShadowAndMarginsMoveTheExtents) {
    // The shadow adds to the right and bottom margins of the axes and takes its width from A: 417
    // − 50 − 20 − 5 = 342.
    chart.SetShadowWidth(5);
    EXPECT_EQ(chart.AxisScaleX(7)->MarginRight(), 20 + 5 - 1);
    EXPECT_EQ(chart.AxisScaleY(7)->MarginBottom(), 40 + 5 - 1);
    EXPECT_EQ(chart.Geometry().A(), 417 - 50 - 20 - 5);
    chart.SetMarginTop(33);
    EXPECT_EQ(chart.AxisScaleY(7)->MarginTop(), 33);
    // The shadow width is held to 0 … 32, so 33 gives 32 and −1 gives 0.
    chart.SetShadowWidth(33);
    EXPECT_EQ(chart.ShadowWidth(), 32);
    chart.SetShadowWidth(-1);
    EXPECT_EQ(chart.ShadowWidth(), 0);
}

TEST_F(Layers, StandardLayoutThreeLeftAxes) {
    chart.SetStandardLayout(qxl_X1Bottom_Y3Left);
    EXPECT_EQ(chart.StandardLayout(), qxl_X1Bottom_Y3Left);
    // The left margin grows to 150 to make room for three axes, 50 pixels apart.
    EXPECT_EQ(chart.MarginLeft(), 150);
    EXPECT_EQ(chart.MarginTop(), 24);
    const Integer pos[] = {0, 50, 100};
    for (Integer layer = 1; layer <= 3; ++layer) {
        const TScale& y = *chart.AxisScaleY(layer);
        EXPECT_TRUE(y.Visible()) << layer;
        EXPECT_EQ(y.ScaleType(), sctYR);
        // The axis line of an sctYR scale stands at Width − MarginRight − 1.
        EXPECT_EQ(y.Width() - y.MarginRight() - 1, 150 - pos[layer - 1]) << layer;
        EXPECT_EQ(chart.LayerScaleY(layer)->CaptionPosY(), -23);
    }
    EXPECT_FALSE(chart.AxisScaleY(4)->Visible());
    EXPECT_FALSE(chart.AxisScaleX(2)->Visible());
    // Layers 5 … 16 are hidden on both axes; layer 4's Y and layer 2's X are checked above.
    for (Integer layer = 5; layer <= 16; ++layer) {
        EXPECT_FALSE(chart.LayerScaleX(layer)->Visible());
        EXPECT_FALSE(chart.LayerScaleY(layer)->Visible());
    }
    chart.SetStandardLayout(static_cast<TqxLayout>(9));
    EXPECT_EQ(chart.StandardLayout(), qxl_X1Bottom_Y3Left) << "not a layout: ignored";
}

TEST_F(Layers, StandardLayoutAxesAboveAndRight) {
    chart.SetStandardLayout(qxl_X2Both_Y2Both);
    // Layer 2's X axis moves above the area, and its axis scale changes type with it.
    EXPECT_EQ(chart.LayerScaleX(2)->ScaleLocation(), slTop);
    EXPECT_EQ(chart.AxisScaleX(2)->ScaleType(), sctXB);
    // An sctXB scale draws its line at Height − MarginBottom − 1: the chart area's top edge.
    const TScale& top = *chart.AxisScaleX(2);
    EXPECT_EQ(top.Height() - top.MarginBottom() - 1, chart.MarginTop());
    EXPECT_EQ(chart.AxisScaleY(2)->ScaleType(), sctYL);
    const TScale& right = *chart.AxisScaleY(2);
    // The right Y axis starts where the right margin begins, at 417 − MarginRight.
    EXPECT_EQ(right.MarginLeft(), 417 - chart.MarginRight());
    // The chart's own caption offset moves to make room for the top axis.
    EXPECT_EQ(chart.CaptionPosY(), -60);
    EXPECT_EQ(chart.LayerScaleY(3)->CaptionPosY(), -23);
}

// ---- isometric ----------------------------------------------------------------------------

TEST_F(Layers, IsometricMakesYFollowX) {
    SetX(1, 0, 348);
    SetY(1, -7, 7);
    SetX(2, 100, 0);  // reversed X gives a reversed Y
    SetY(2, 10, 20);
    const Integer index = chart.ZoomHistoryIndex();
    chart.SetIsometric(true);
    // Q = (109 + 1) / (347 + 1): Y spans 348 · Q = 110 about its old centre.
    EXPECT_DOUBLE_EQ(chart.Scale1Y()->RangeLow(), -55);
    EXPECT_DOUBLE_EQ(chart.Scale1Y()->RangeHigh(), 55);
    // Layer 2 gets the same Q. Its X span of 100 gives a Y span of 100 · 110 / 348 ≈ 31.6 about
    // the centre 15, with the ends swapped because its X runs backwards.
    EXPECT_NEAR(chart.LayerScaleY(2)->RangeLow(), 15 + 100 * 110.0 / 348 / 2, 1e-12);
    EXPECT_NEAR(chart.LayerScaleY(2)->RangeHigh(), 15 - 100 * 110.0 / 348 / 2, 1e-12);
    // Turning isometric on stores the adjusted ranges and pushes once.
    EXPECT_EQ(chart.ZoomHistoryIndex(), index % 16 + 1);
    // A world unit is as long on Y as on X now.
    const TPoint p0 = chart.WorldToPixel(1, 0, 0), p1 = chart.WorldToPixel(1, 100, 100);
    // 100 world units span 100 · 347/348 pixels on both axes, and the allowance of 1 covers
    // rounding.
    EXPECT_NEAR(p1.X - p0.X, p0.Y - p1.Y, 1);

    // While isometric, a margin change adjusts again with the new area.
    chart.SetMarginRight(120);  // A = 247
    // With A = 247 the factor becomes 110 / 248, so Y spans 348 · 110 / 248 ≈ 154.4.
    EXPECT_NEAR(chart.Scale1Y()->RangeHigh() - chart.Scale1Y()->RangeLow(), 348.0 * 110 / 248, 1e-9);
    chart.SetIsometric(false);
    EXPECT_FALSE(chart.Isometric());
    const double high = chart.Scale1Y()->RangeHigh();
    chart.SetMarginRight(20);
    EXPECT_EQ(chart.Scale1Y()->RangeHigh(), high) << "switched off: margins leave Y alone";
}

// ---- batched changes ----------------------------------------------------------------------

// Two axis scales draw alike: the same settings, size and the margins their type uses (a margin
// the type does not use keeps whatever an earlier type left in it).
void ExpectSameAxis(const TScale& a, const TScale& b) {
    EXPECT_EQ(a.ScaleType(), b.ScaleType());
    EXPECT_EQ(a.RangeLow(), b.RangeLow());
    EXPECT_EQ(a.RangeHigh(), b.RangeHigh());
    EXPECT_EQ(a.Logarithmic(), b.Logarithmic());
    EXPECT_EQ(a.LabelType(), b.LabelType());
    EXPECT_EQ(a.DecPlaces(), b.DecPlaces());
    EXPECT_EQ(a.Visible(), b.Visible());
    EXPECT_EQ(a.Caption(), b.Caption());
    EXPECT_EQ(a.CaptionPosX(), b.CaptionPosX());
    EXPECT_EQ(a.CaptionPosY(), b.CaptionPosY());
    EXPECT_EQ(a.ColorScale(), b.ColorScale());
    EXPECT_EQ(a.Font()->Height(), b.Font()->Height());
    EXPECT_EQ(a.DateFormat()->TimeFormat(), b.DateFormat()->TimeFormat());
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    // Horizontal types compare left and right, plus the one margin that places their line: top for
    // sctXT, bottom for sctXB. Vertical types compare top and bottom, plus left for sctYL and
    // right otherwise.
    const bool horizontal = a.ScaleType() == sctXB || a.ScaleType() == sctXT;
    if (horizontal) {
        EXPECT_EQ(a.MarginLeft(), b.MarginLeft());
        EXPECT_EQ(a.MarginRight(), b.MarginRight());
        if (a.ScaleType() == sctXT) EXPECT_EQ(a.MarginTop(), b.MarginTop());
        else EXPECT_EQ(a.MarginBottom(), b.MarginBottom());
    } else {
        EXPECT_EQ(a.MarginTop(), b.MarginTop());
        EXPECT_EQ(a.MarginBottom(), b.MarginBottom());
        if (a.ScaleType() == sctYL) EXPECT_EQ(a.MarginLeft(), b.MarginLeft());
        else EXPECT_EQ(a.MarginRight(), b.MarginRight());
    }
    // Both ends must land on the same pixels, which also checks each scale's own mapping.
    EXPECT_EQ(a.ValueToPixel(a.RangeLow()), b.ValueToPixel(b.RangeLow()));
    EXPECT_EQ(a.ValueToPixel(a.RangeHigh()), b.ValueToPixel(b.RangeHigh()));
}

// The same changes, one by one on one chart and between BeginUpdate and EndUpdate on another:
// the same settings, axes and mapping, and one paint instead of many.
TEST(BatchedChanges, EndAsStepwiseOnes) {
    THeadlessHost host;
    // Both charts share one form, so they differ only in how the changes reach them.
    auto* form = new TForm(Application());
    form->SetBounds(0, 0, 900, 400);
    auto* stepwise = new TPlotix(form);
    auto* batched = new TPlotix(form);
    // The charts are parented and shown so they can paint and PaintCount can move.
    for (TPlotix* c : {stepwise, batched}) c->SetParent(form);
    form->Show();
    // Covers joints, bounds, margins, shadow, ranges on joined and logarithmic layers, MinRange,
    // axis location, isometric mode, a layout, fonts, date formats and a range request. The order
    // lets later steps act on the results of earlier ones.
    auto changes = [](TPlotix& c) {
        c.JointLayers()->SetXControlledBy(2, 1);
        c.JointLayers()->SetYControlledBy(6, 5);
        c.SetBounds(5, 5, 430, 190);
        c.SetMarginLeft(66);
        c.SetShadowWidth(3);
        c.Scale1X()->SetRangeLow(-20);
        c.Scale1X()->SetRangeHigh(300);
        c.LayerScaleY(5)->SetRangeHigh(1000);
        c.LayerScaleY(5)->SetRangeLow(10);
        c.LayerScaleY(5)->SetLogarithmic(true);
        c.LayerScaleX(2)->SetRangeHigh(5);  // joined: follows layer 1 all the same
        c.Scale3Y()->SetMinRange(50);
        c.Scale2X()->SetScaleLocation(slTop);
        c.Scale2X()->SetScalePos(12);
        // Isometric is turned on before the layout and the margin change, so those changes adjust
        // Y again.
        c.SetIsometric(true);
        c.SetStandardLayout(qxl_X2Bottom_Y2Left);
        c.Scale4X()->Font()->SetHeight(-20);
        c.LayerScaleX(9)->DateFormat()->SetTimeFormat(tfAMPM);
        c.SetMarginBottom(55);
        c.SetRangeWithJoints(1, true, false, 3, -1, 9, 1);
    };
    changes(*stepwise);
    // Only the batched chart's paints are counted; the stepwise chart may paint any number of
    // times.
    const Integer before = batched->PaintCount();
    batched->BeginUpdate();
    batched->BeginUpdate();  // nested
    changes(*batched);
    batched->EndUpdate();
    EXPECT_EQ(batched->PaintCount(), before) << "only the outermost EndUpdate paints";
    batched->EndUpdate();
    EXPECT_EQ(batched->PaintCount(), before + 1);
    // The extra EndUpdate must not paint again or leave painting held.
    batched->EndUpdate();  // unmatched: nothing
    EXPECT_FALSE(batched->SuppressPaint());

    // Compares the charts' own settings, then each layer's scales, axis scales and mapping.
    test::ExpectSameSettings(stepwise, batched);
    for (Integer layer = 1; layer <= 16; ++layer) {
        SCOPED_TRACE(layer);
        test::ExpectSameSettings(stepwise->LayerScaleX(layer), batched->LayerScaleX(layer));
        test::ExpectSameSettings(stepwise->LayerScaleY(layer), batched->LayerScaleY(layer));
        for (const bool x : {true, false}) {
            const TScale& a = x ? *stepwise->AxisScaleX(layer) : *stepwise->AxisScaleY(layer);
            const TScale& b = x ? *batched->AxisScaleX(layer) : *batched->AxisScaleY(layer);
            ExpectSameAxis(a, b);
        }
        const TLayerMapping& ma = stepwise->LayerMapping(layer);
        const TLayerMapping& mb = batched->LayerMapping(layer);
        EXPECT_EQ(ma.X.K, mb.X.K);
        EXPECT_EQ(ma.X.D, mb.X.D);
        EXPECT_EQ(ma.Y.K, mb.Y.K);
        EXPECT_EQ(ma.Y.D, mb.Y.D);
        // Besides the coefficients, the mapping carries the logarithmic flag, set on layer 5's Y.
        EXPECT_EQ(ma.Y.Logarithmic, mb.Y.Logarithmic);
    }
    EXPECT_EQ(stepwise->ZoomHistoryIndex(), batched->ZoomHistoryIndex());
    // An equal history means the batched chart made the same pushes in the same order.
    EXPECT_EQ(stepwise->ZoomHistory(), batched->ZoomHistory()) << "the same pushes, in order";
}

TEST(BatchedChanges, ALogarithmicErrorComesFromEndUpdate) {
    TPlotix c(nullptr);
    // Painting is allowed here, so the check after the failure shows that EndUpdate released it
    // again.
    c.SetSuppressPaint(false);
    TScalePropsVert bad;
    bad.StoreRange(-1, 1);
    bad.SetLogarithmic(true);
    c.BeginUpdate();
    // Inside a batch the scale is taken but the mapping waits, so the bad range raises nothing
    // here.
    c.SetLayerScaleY(2, &bad);  // waits for EndUpdate
    c.SetMarginTop(30);
    try {
        c.EndUpdate();
        FAIL() << "nothing raised";
    } catch (const EKVBPlotixError& e) {
        EXPECT_EQ(e.Message(), "Logarithmic axis must not be negative.");
    }
    EXPECT_FALSE(c.SuppressPaint()) << "painting is not left held";
    EXPECT_EQ(c.AxisScaleY(2)->RangeLow(), -1.0) << "the axes took their settings before the mapping failed";
}

}  // namespace
}  // namespace kvb
